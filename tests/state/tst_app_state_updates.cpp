// The state's update operations over a scripted server, and one whole update against the dev service.
#include "build_config.h"
#include "services/api/api_client.h"
#include "services/desktop/process_control.h"
#include "services/prefs/sqlite_preference_store.h"
#include "services/updater/install_location.h"
#include "services/updater/relaunch_script.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"
#include "support/update_signing.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include <QCoroNetworkReply>

using OptionalText = std::optional<QString>;

namespace {

const QString manifestPath = QString::fromUtf8(BuildConfig::updatePath) + QStringLiteral("/latest.json");
// The signature is a separate request, and its path differs from the manifest's, so
// manifestRequests() does not count it.
const QString signaturePath = manifestPath + QStringLiteral(".sig");

// The manifest, signed, at its place; every other path answers `other`, or the manifest too.
TestHttpServer::Handler servingSigned(QByteArray manifest, TestHttpServer::Handler other = {})
{
    // Both values are captured by copy, because the server keeps the handler after this function
    // has returned.
    return [manifest, other](const RecordedRequest& request) {
        // Has to come before the next test: without another handler that one matches every path
        // and would answer the signature request with the manifest.
        if (request.path() == signaturePath)
            return ScriptedResponse::text(200, UpdateSigning::byThisBuildsKey(manifest));
        if (request.path() == manifestPath || !other)
            return ScriptedResponse::json(200, manifest);
        return other(request);
    };
}

// A file that cannot be opened gives an empty array, so comparing with expected content fails as
// an ordinary check.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records restarts instead of leaving the test.
class RecordingProcess final : public ProcessControl {
public:
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        // The program comes first and its arguments follow, so the last entry is the last
        // argument; the whole-update test finds the script's path there.
        started.append(QStringList{program} + arguments);
        // Reports success, so that the caller goes on as after a real start.
        return true;
    }
    // Returns to the caller, unlike a real exit, so the test can go on and look at the state
    // afterwards.
    void exit(int code) override { exits.append(code); }

    QList<QStringList> started;
    QList<int> exits;
};

// A state whose service origin is `origin`, over a fresh profile.
struct Fixture {
    explicit Fixture(const QString& origin)
        : prefs(profile.prefsPath())
        , api(origin, QStringLiteral("key"))
        , state(&api, &prefs, &credentials, nullptr)
    {
        qputenv("VELLORA_SERVICE_ORIGIN", origin.toUtf8());
        // The store has to be open before a test loads or saves a setting through the state.
        QCoro::waitFor(prefs.open());
        // Replaced before a test can apply an update; otherwise a finished update would start a
        // real process and end the test program.
        state.updates()->updater()->setProcessControl(&process);
    }
    ~Fixture()
    {
        // The state is shut down while the store, the client and the process it uses still exist.
        // The variable is then removed, so that the next test does not inherit this origin.
        state.dispose();
        qunsetenv("VELLORA_SERVICE_ORIGIN");
    }

    UpdatesState& updates() { return *state.updates(); }

    // The order of the members matters, as they are built from top to bottom and destroyed in
    // reverse. The store needs the path from the profile, and the state gets pointers to the
    // client, the store and the credentials, so it comes last and goes first.
    TestProfile profile;
    SqlitePreferenceStore prefs;
    MemoryCredentialStore credentials;
    ApiClient api;
    RecordingProcess process;
    AppState state;
};

// An installation in a temporary folder that the updater takes for its own.
class Installation {
public:
    Installation()
    {
        // Opening a file for writing does not create its folder, and the marker lies in app.
        QDir(m_dir.path()).mkpath(QStringLiteral("app"));
        // The local file hides the method of the same name, hence this->. Its known content later
        // tells whether the launcher was replaced.
        QFile launcher(this->launcher());
        launcher.open(QIODevice::WriteOnly);
        launcher.write("old launcher");
        launcher.close();
        // Left empty: the tests look only at whether it exists.
        QFile marker(this->marker());
        marker.open(QIODevice::WriteOnly);
        marker.close();
        // Has to be set before the updater looks for its installation, so a test creates this
        // object before its Fixture.
        qputenv("VELLORA_INSTALL_DIR", m_dir.path().toUtf8());
    }
    ~Installation() { qunsetenv("VELLORA_INSTALL_DIR"); }

    QString home() const { return m_dir.path(); }
    QString launcher() const { return m_dir.filePath(InstallLocation::launcherFileName()); }
    QString marker() const { return m_dir.filePath(QStringLiteral("app/.payload-hash")); }

private:
    QTemporaryDir m_dir;
};

// Adds one for each exact match of the path, as a true comparison counts as 1.
int manifestRequests(const TestHttpServer& server)
{
    int count = 0;
    for (const RecordedRequest& request : server.requests())
        count += request.path() == manifestPath;
    return count;
}

// The url is taken by value because a coroutine may outlive its caller's temporaries; a reference
// could dangle after the first suspension. The network manager and the reply live in the
// coroutine's frame, and the reply, declared later, is destroyed first.
QCoro::Task<QByteArray> fetch(QString url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url))));
    co_await reply.get();
    co_return reply->readAll();
}

} // namespace

// There is no shared set-up: each test has its own server and Fixture, since a Fixture sets the
// service origin for itself and clears it at its end.
class TestAppStateUpdates : public QObject {
    Q_OBJECT
private slots:
    void checkPublishesItsOutcome_data();
    void checkPublishesItsOutcome();
    void applyWithoutLauncherAsksForIt();
    void autoUpdateSwitch_data();
    void autoUpdateSwitch();
    void startUpChecksWhenSwitchedOn_data();
    void startUpChecksWhenSwitchedOn();
    void verifyUpdatesRefreshesAndChecks();
    void wholeUpdateAgainstTheDevService_data();
    void wholeUpdateAgainstTheDevService();
};

void TestAppStateUpdates::checkPublishesItsOutcome_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("manifest");
    QTest::addColumn<OptionalText>("pendingVersion");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<OptionalText>("message");
    // The rows treat build 39 as current and 40 as newer.
    QTest::newRow("newer release") << 200 << QByteArray(R"({"version":"1.4.0","build":40})")
                                   << OptionalText(QStringLiteral("1.4.0")) << true << OptionalText();
    // A successful check that finds nothing newer has to clear the update that was pending.
    QTest::newRow("up to date") << 200 << QByteArray(R"({"version":"1.3.14","build":39})") << OptionalText() << false
                                << OptionalText();
    // A failed check keeps the earlier find, version 0.9 and ready, and only adds a message.
    QTest::newRow("no manifest") << 404 << QByteArray("{}") << OptionalText(QStringLiteral("0.9")) << true
                                 << OptionalText(QStringLiteral("Manifest non disponibile (404)"));
}

void TestAppStateUpdates::checkPublishesItsOutcome()
{
    QFETCH(int, status);
    QFETCH(QByteArray, manifest);
    QFETCH(OptionalText, pendingVersion);
    QFETCH(bool, ready);
    QFETCH(OptionalText, message);
    TestHttpServer server;
    QVERIFY(server.start());
    // Queued answers go out in order, so the check has to ask for the manifest first and then for
    // its signature. After a 404 no signature is expected, and none is queued.
    server.enqueue(ScriptedResponse::json(status, manifest));
    if (status == 200)
        server.enqueue(ScriptedResponse::text(200, UpdateSigning::byThisBuildsKey(manifest)));
    Fixture f(server.origin());
    // An older find is put in place first, so that clearing it and keeping it can be told apart.
    f.updates().setPendingUpdate(UpdateInfo({.version = QStringLiteral("0.9")}));
    f.updates().setUpdateReady(true);
    // Created after the preparation, so it counts only what the check itself changes.
    QSignalSpy messages(&f.updates(), &UpdatesState::updateMessageChanged);

    waitForQml(f.updates().checkForUpdates());
    const std::optional<UpdateInfo> pending = f.updates().pendingUpdate();
    QCOMPARE(pending ? std::optional<QString>(pending->version()) : std::nullopt, pendingVersion);
    QCOMPARE(f.updates().updateReady(), ready);
    QCOMPARE(f.updates().updateMessage(), message);
    QCOMPARE(messages.size(), message ? 1 : 0);
    QCOMPARE(manifestRequests(server), 1);
}

void TestAppStateUpdates::applyWithoutLauncherAsksForIt()
{
    TestHttpServer server;
    QVERIFY(server.start());
    // An empty folder, so the updater finds no launcher in it.
    QTemporaryDir elsewhere;
    qputenv("VELLORA_INSTALL_DIR", elsewhere.path().toUtf8());
    Fixture f(server.origin());
    // With nothing pending, applying does nothing and leaves no message.
    waitForQml(f.updates().applyPendingUpdate());
    QCOMPARE(f.updates().updateMessage(), std::nullopt);

    f.updates().setPendingUpdate(UpdateInfo({.version = QStringLiteral("1.4.0"), .build = 40}));
    waitForQml(f.updates().applyPendingUpdate());
    // On Linux the message names the Linux launcher.
    QCOMPARE(f.updates().updateMessage(),
        QStringLiteral("Aggiornamento 1.4.0 disponibile. Riavvia da %1 per installarlo.")
            .arg(QString::fromUtf8(BuildConfig::launcherFile)));
    // The comparison above would accept whatever name launcherFile holds; this one rules out a
    // Windows name.
    QVERIFY(!f.updates().updateMessage().value_or(QString()).contains(QLatin1String(".exe")));
    // The missing launcher is noticed before anything is downloaded.
    QVERIFY(server.requests().isEmpty());
    QVERIFY(f.process.started.isEmpty());
    qunsetenv("VELLORA_INSTALL_DIR");
}

void TestAppStateUpdates::autoUpdateSwitch_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("off") << false;
    QTest::newRow("on") << true;
}

void TestAppStateUpdates::autoUpdateSwitch()
{
    QFETCH(bool, enabled);
    TestHttpServer server;
    QVERIFY(server.start());
    server.setHandler(servingSigned(R"({"build":39})"));
    Fixture f(server.origin());
    f.state.updates()->load();
    // Starting from the opposite value makes the second call a real change. Both rows pass through
    // "on" exactly once, as on then off or off then on, so one manifest request is expected in
    // either.
    waitForQml(f.updates().setAutoUpdateEnabled(!enabled));
    waitForQml(f.updates().setAutoUpdateEnabled(enabled));
    QCOMPARE(f.updates().autoUpdateEnabled(), enabled);
    QCOMPARE(f.prefs.getBool(PrefKeys::autoUpdateEnabled), enabled);
    // Switching on looks at once; the look of the first switch shows that it runs.
    QTRY_COMPARE(manifestRequests(server), 1);
    // In the row that ends with "off", the check begun by the first switch still runs to its end.
    // Build 39 is not newer, so that end is UpToDate.
    QTRY_COMPARE(f.updates().updatePhase(), UpdatePhase::UpToDate);
}

void TestAppStateUpdates::startUpChecksWhenSwitchedOn_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::newRow("automatic updates on") << true;
    QTest::newRow("automatic updates off") << false;
}

void TestAppStateUpdates::startUpChecksWhenSwitchedOn()
{
    QFETCH(bool, enabled);
    TestHttpServer server;
    QVERIFY(server.start());
    // The same body answers every path but the signature's, the catalog's included, so it has an
    // items list beside the version.
    server.setHandler(servingSigned(R"({"version":"1.4.0","build":40,"items":[]})"));
    Fixture f(server.origin());
    // Written and finished before init(), because start-up decides by the stored value.
    f.prefs.setBool(PrefKeys::autoUpdateEnabled, enabled).waitForFinished();
    QCoro::waitFor(f.state.init(AppState::Progress()));
    // The launch is reported after the update check has started.
    QTRY_VERIFY(f.state.launchTracked());
    QTRY_COMPARE(f.updates().pendingUpdate().has_value(), enabled);
    // With updates off, the reported launch marks the point by which a check would have been under
    // way, so zero requests means that none was started.
    QCOMPARE(manifestRequests(server), enabled ? 1 : 0);
}

void TestAppStateUpdates::verifyUpdatesRefreshesAndChecks()
{
    TestHttpServer server;
    QVERIFY(server.start());
    const auto station = [](int id, const QString& name) {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
            {QStringLiteral("playUrl"), QStringLiteral("/s/%1").arg(id)}};
    };
    const QJsonArray items{station(1, QStringLiteral("Uno")), station(2, QStringLiteral("Due"))};
    // The manifest and the catalog get different answers here. The handler refers to the local
    // items, which therefore has to live as long as the server may be asked, here to the end of
    // the test.
    server.setHandler(servingSigned(R"({"version":"1.4.0","build":40})", [&items](const RecordedRequest&) {
        return ScriptedResponse::json(
            200, QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson(QJsonDocument::Compact));
    }));
    Fixture f(server.origin());
    QSignalSpy verifying(&f.updates(), &UpdatesState::verifyingUpdatesChanged);
    const QVariant answer = waitForQml(f.updates().verifyUpdates());
    QVERIFY(answer.canConvert<VerifyUpdatesResult>());
    const VerifyUpdatesResult result = answer.value<VerifyUpdatesResult>();
    QVERIFY(result.catalogOk());
    QCOMPARE(result.stationCount(), 2);
    QVERIFY(result.update());
    QCOMPARE(result.update()->version(), QStringLiteral("1.4.0"));
    QVERIFY(!result.upToDate());
    QCOMPARE(result.message(), std::nullopt);
    QVERIFY(!result.packaged());
    // Once when the work begins and once when it ends, so the flag is false again afterwards.
    QCOMPARE(verifying.size(), 2);
    QVERIFY(!f.updates().verifyingUpdates());
}

void TestAppStateUpdates::wholeUpdateAgainstTheDevService_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<OptionalText>("message");
    // Two seconds of download at the service's pace, so that a slow run still reports progress on the way.
    const QStringList release{QStringLiteral("--update-version"), QStringLiteral("1.3.15+40"),
        QStringLiteral("--update-size"), QStringLiteral("6000000")};
    QTest::newRow("installed and restarted") << release << OptionalText();
    // The same release with one more option: the download runs as in the first row and fails only
    // when the digest is compared.
    QTest::newRow("wrong digest") << release + QStringList{QStringLiteral("--update-bad-digest")}
                                  << OptionalText(QStringLiteral("Hash SHA-256 non valido"));
}

void TestAppStateUpdates::wholeUpdateAgainstTheDevService()
{
    QFETCH(QStringList, options);
    QFETCH(OptionalText, message);
    DevServiceProcess service(options);
    QVERIFY(service.waitForPort());
    // Created before the Fixture, so the folder is known when the state is built and is removed
    // only after the state is gone.
    Installation installation;
    Fixture f(service.origin());

    waitForQml(f.updates().checkForUpdates());
    QVERIFY(f.updates().pendingUpdate());
    // The service was given 1.3.15+40; the part before the plus sign comes back as the version and
    // the part after it as the build.
    QCOMPARE(f.updates().pendingUpdate()->version(), QStringLiteral("1.3.15"));
    QCOMPARE(f.updates().pendingUpdate()->build(), 40);
    QCOMPARE(f.updates().updatePhase(), UpdatePhase::Available);

    QList<double> progress;
    // The signal covers each change of status, so the value is recorded only while downloading.
    connect(&f.updates(), &UpdatesState::updaterStatusChanged, this, [&progress, &f] {
        if (f.updates().updatePhase() == UpdatePhase::Downloading)
            progress.append(f.updates().updateProgress());
    });
    waitForQml(f.updates().applyPendingUpdate());
    // Values strictly between 0 and 1 show that progress was reported on the way and not just at
    // both ends.
    QVERIFY(std::any_of(progress.begin(), progress.end(), [](double p) { return p > 0 && p < 1; }));
    QCOMPARE(f.updates().updateMessage(), message);

    if (message) {
        QVERIFY(!f.updates().updateReady());
        QCOMPARE(f.updates().updatePhase(), UpdatePhase::Error);
        // A wrong digest must leave the installation as it was: old launcher, marker in place,
        // nothing restarted.
        QCOMPARE(readAll(installation.launcher()), QByteArray("old launcher"));
        QVERIFY(QFile::exists(installation.marker()));
        QVERIFY(f.process.started.isEmpty());
        return;
    }
    QVERIFY(f.updates().updateReady());
    QCOMPARE(f.updates().updatePhase(), UpdatePhase::Ready);
    QCOMPARE(f.updates().updateProgress(), 1.0);
    QString url = f.updates().pendingUpdate()->url();
    // The file is fetched again apart from the updater, so the installed launcher is compared byte
    // for byte with what the service hands out.
    const QByteArray served = QCoro::waitFor(fetch(std::move(url)));
    QCOMPARE(served.size(), 6000000);
    QCOMPARE(readAll(installation.launcher()), served);
    // The marker goes only when the launcher was replaced; the failed update above still finds it.
    QVERIFY(!QFile::exists(installation.marker()));
    // Neither the downloaded file nor a backup of the old launcher may be left over.
    QVERIFY(QDir(installation.home()).entryList({QStringLiteral("*.pending"), QStringLiteral("*.bak")}).isEmpty());

    // Restarted through the launcher: the script is written and run, and the program ends.
    QCOMPARE(f.process.exits, QList<int>{0});
    QCOMPARE(f.process.started.size(), 1);
    const QString script = f.process.started.first().last();
    // The script is generated again for the same launcher and folder and has to match the written
    // one exactly.
    QCOMPARE(QString::fromUtf8(readAll(script)),
        RelaunchScript::forThisPlatform(installation.launcher(), installation.home()));
    // The recorded start did not run the script, so the test removes the file itself.
    QVERIFY(QFile::remove(script));
}

// Runs with a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestAppStateUpdates)
#include "tst_app_state_updates.moc"
