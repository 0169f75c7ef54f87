// Start at sign-in on Linux: the XDG autostart entry on disk, and the state's switch over it.
#include "build_config.h"
#include "services/api/api_client.h"
#include "services/desktop/login_startup.h"
#include "services/desktop/xdg_autostart.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "support/qml_task_wait.h"
#include "support/test_profile.h"

#include <QtTest>

using OptionalText = std::optional<QString>;

namespace {

// A missing entry reads as empty text, so the checks in the tests fail rather than this helper.
QString entry()
{
    QFile file(XdgAutostart::entryPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The state over a fresh profile; nothing here talks to the service.
struct Fixture {
    Fixture()
        : prefs(profile.prefsPath())
        , api(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key"))
        , state(&api, &prefs, &credentials, nullptr)
    {
        // Only the preferences are opened; the state's init() is not run, so tests see the switch
        // before anything is loaded.
        QCoro::waitFor(prefs.open());
    }
    // Runs before the members are destroyed, while the stores and the client the state points to
    // still exist.
    ~Fixture() { state.dispose(); }

    // Returns what the state reports once the change has finished, not what was asked for. A
    // failed switch-on therefore gives false, just as a successful switch-off does.
    bool setSwitch(bool enabled)
    {
        waitForQml(state.desktop()->setStartWithWindows(enabled));
        return state.desktop()->startWithWindows();
    }

    // The order matters: prefs takes its path from profile, and state takes pointers to the three
    // before it. Destruction runs backwards, so state goes first and profile last.
    TestProfile profile;
    SqlitePreferenceStore prefs;
    MemoryCredentialStore credentials;
    ApiClient api;
    AppState state;
};

} // namespace

class TestLoginStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void switchOnTwiceLeavesOneEntry();
    void switchOffRemovesTheEntry();
    void launcherIsRegisteredWhenPresent();
    void failedRegistrationShowsTheRealState();
    void startReadsTheRegistration();
    void entryQuotesThePath_data();
    void entryQuotesThePath();
};

// QtTest calls this before each test function and each data row, so what an earlier one registered
// does not carry over.
void TestLoginStartup::init()
{
    qunsetenv("VELLORA_HOME");
    QFile::remove(XdgAutostart::entryPath());
    QDir(QFileInfo(XdgAutostart::entryPath()).absolutePath()).removeRecursively();
}

void TestLoginStartup::switchOnTwiceLeavesOneEntry()
{
    Fixture f;
    // Planted so that the check further down can show that a successful switch clears an old
    // error.
    f.state.catalog()->setError(QStringLiteral("old error"));
    QVERIFY(f.setSwitch(true));
    const QString first = entry();
    QVERIFY(f.setSwitch(true));
    // Lists the whole folder, so a second entry under another name would be noticed.
    QCOMPARE(QDir(QFileInfo(XdgAutostart::entryPath()).absolutePath()).entryList(QDir::Files),
        QStringList{QStringLiteral("vellora.desktop")});
    QCOMPARE(entry(), first);
    // The line breaks on both sides make this a whole-line match. With VELLORA_HOME unset, the
    // running executable itself is registered.
    QVERIFY(first.contains(QStringLiteral("\nExec=\"%1\"\n").arg(QCoreApplication::applicationFilePath())));
    QCOMPARE(f.state.catalog()->error(), std::nullopt);
    QVERIFY(QCoro::waitFor(LoginStartup::forThisPlatform()->isEnabled()));
}

void TestLoginStartup::switchOffRemovesTheEntry()
{
    Fixture f;
    QVERIFY(f.setSwitch(true));
    // Attached after the switch-on, so it counts one change for the first switch-off and none for
    // the second, which alters nothing.
    QSignalSpy changes(f.state.desktop(), &DesktopState::startWithWindowsChanged);
    QVERIFY(!f.setSwitch(false));
    QVERIFY(!QFile::exists(XdgAutostart::entryPath()));
    QCOMPARE(changes.size(), 1);
    QVERIFY(!f.setSwitch(false));
    QCOMPARE(changes.size(), 1);
    QVERIFY(!QCoro::waitFor(LoginStartup::forThisPlatform()->isEnabled()));
}

void TestLoginStartup::launcherIsRegisteredWhenPresent()
{
    QTemporaryDir home;
    QFile launcher(home.filePath(QString::fromUtf8(BuildConfig::launcherFile)));
    // An empty file is enough: it has to exist under the right name, not to run.
    QVERIFY(launcher.open(QIODevice::WriteOnly));
    launcher.close();
    qputenv("VELLORA_HOME", home.path().toUtf8());
    QCOMPARE(LoginStartup::resolveStartupExecutable(), launcher.fileName());
    Fixture f;
    QVERIFY(f.setSwitch(true));
    QVERIFY(entry().contains(QStringLiteral("\nExec=\"%1\"\n").arg(launcher.fileName())));

    // A value of blanks counts as unset, so the path falls back to the running executable.
    qputenv("VELLORA_HOME", "  ");
    QCOMPARE(LoginStartup::resolveStartupExecutable(), QCoreApplication::applicationFilePath());
}

void TestLoginStartup::failedRegistrationShowsTheRealState()
{
    // A file where the autostart folder should be: the entry cannot be written.
    const QString folder = QFileInfo(XdgAutostart::entryPath()).absolutePath();
    // Makes only the parent, leaving the folder's own name free for the blocking file.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Fixture f;
    QVERIFY(!f.setSwitch(true));
    // Compared word for word, so rewording the message in the application means changing it here.
    QCOMPARE(f.state.catalog()->error(), QStringLiteral("Impossibile registrare l'avvio automatico"));
    // A later test needs a real folder at this path.
    QVERIFY(QFile::remove(folder));
}

void TestLoginStartup::startReadsTheRegistration()
{
    {
        // Each fixture has its own profile, so what the second one finds can only come from the
        // entry on disk.
        Fixture first;
        QVERIFY(first.setSwitch(true));
    }
    Fixture f;
    QVERIFY(!f.state.desktop()->startWithWindows());
    f.state.desktop()->load();
    // load() returns before the answer is in, so the value is polled.
    QTRY_VERIFY(f.state.desktop()->startWithWindows());
}

void TestLoginStartup::entryQuotesThePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<OptionalText>("exec");
    // Expected lines carry two layers of escaping: quote, dollar, backquote and backslash each get
    // a backslash inside the quoted argument, then each backslash is doubled as desktop entry
    // text. A dollar thus ends up behind two backslashes, and one backslash in the path becomes
    // four.
    QTest::newRow("spaces") << "/opt/My Apps/vellora" << OptionalText(R"(Exec="/opt/My Apps/vellora")");
    QTest::newRow("quote, dollar, backquote")
        << R"(/opt/a"$(x)`y`/vellora)" << OptionalText(R"(Exec="/opt/a\\"\\$(x)\\`y\\`/vellora")");
    QTest::newRow("backslash") << R"(/opt/a\b/vellora)" << OptionalText(R"(Exec="/opt/a\\\\b/vellora")");
    QTest::newRow("percent is no field code") << "/opt/100%u/vellora" << OptionalText(R"(Exec="/opt/100%%u/vellora")");
    // No value means the path is refused outright, neither stripped nor escaped.
    QTest::newRow("line break cannot add a key") << "/opt/a\nHidden=true/vellora" << OptionalText();
}

void TestLoginStartup::entryQuotesThePath()
{
    QFETCH(QString, path);
    QFETCH(OptionalText, exec);
    const OptionalText text = XdgAutostart::entryText(path);
    // A mismatch leaves the test here, so below this line text has a value whenever exec has one.
    QCOMPARE(text.has_value(), exec.has_value());
    if (exec)
        QVERIFY2(text->split(QLatin1Char('\n')).contains(*exec), qPrintable(*text));
}

QTEST_GUILESS_MAIN(TestLoginStartup)
#include "tst_login_startup.moc"
