/*
 * Starts the application state over a real SQLite preference file and checks what it makes of the
 * stored values. A typical test writes preferences with store(), builds a Start, which returns
 * after init has finished, and then reads the state, the preferences, the API client or the
 * credential store. TestProfile supplies the path of the file, so two starts over one profile show
 * what survives a restart. The writer or the earlier Start goes out of scope before the next Start
 * opens the file. The timer test stands apart and drives StateTimers directly.
 */
#include "build_config.h"
#include "services/api/api_client.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "support/test_profile.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Value = PreferenceStore::Value;
using Stored = QList<QPair<QString, Value>>;

// One start of the application state over a preference file.
struct Start {
    // The client begins with an origin and a key that init is expected to replace;
    // obsoleteKeysAreRemovedAndNeverUsed compares them with the build's values afterwards. The
    // last constructor argument, the player, is null, so init has to work without one.
    explicit Start(const QString& prefsPath, MemoryCredentialStore* credentials)
        : prefs(prefsPath)
        , api(QStringLiteral("https://stale.example"), QStringLiteral("stale-key"))
        , state(&api, &prefs, credentials, nullptr)
    {
        // Blocks until the coroutine ends, so a test can read the state right after construction.
        // The Progress passed here is default-constructed; progressStepsInOrder passes a real one.
        QCoro::waitFor(state.init(AppState::Progress()));
    }
    // The destructor's body runs before the members are destroyed, so dispose() still finds the
    // store and the client alive.
    ~Start() { state.dispose(); }

    // The order of these members matters. The state receives pointers to the other two, so it is
    // built last and, as C++ destroys members in reverse, goes first.
    SqlitePreferenceStore prefs;
    ApiClient api;
    AppState state;
};

// Writes the values as an earlier run of the program would have left them. Call it before
// constructing Start, because init reads the preferences during that construction.
void store(const QString& path, const Stored& values)
{
    // A local store, destroyed on return, so the writer is gone before the test opens the same
    // file.
    SqlitePreferenceStore prefs(path);
    QCoro::waitFor(prefs.open());
    for (const auto& [key, value] : values)
        prefs.set(key, value);
}

} // namespace

class TestAppStateInit : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls the private slots as tests. A slot ending in _data fills a table first, and
    // the slot of the same name then runs once for each row.
    void defaultsWithNoPreferences();
    void storedPreferences_data();
    void storedPreferences();
    void obsoleteKeysAreRemovedAndNeverUsed();
    void liveChatVisibilityNeedsASignedInListener_data();
    void liveChatVisibilityNeedsASignedInListener();
    void presenceSidIsGeneratedOnce();
    void legacyTokenMovesToTheCredentialStore();
    void progressStepsInOrder();
    void setLocaleStoresAndNotifies();
    void timersStartOnlyWhenNotRunning();
    void noStoredValueStopsTheStart_data();
    void noStoredValueStopsTheStart();
};

void TestAppStateInit::defaultsWithNoPreferences()
{
    TestProfile profile;
    MemoryCredentialStore credentials;
    // Nothing was stored beforehand, so the values below are the defaults that init falls back to.
    Start start(profile.prefsPath(), &credentials);
    const AppState& s = start.state;
    QCOMPARE(s.settings()->locale(), QStringLiteral("it"));
    QCOMPARE(s.playback()->volume(), 0.8);
    QCOMPARE(s.playback()->volumeBeforeMute(), 0.8);
    QVERIFY(s.session()->favoriteIds().isEmpty());
    QVERIFY(s.schedule()->scheduleEnabled());
    QVERIFY(!s.schedule()->autoPlayEnabled());
    QVERIFY(s.updates()->autoUpdateEnabled());
    QVERIFY(s.chat()->liveChatVisible());
    QVERIFY(!s.session()->isSignedIn());
    QCOMPARE(s.session()->listenerId(), std::nullopt);
    QVERIFY(s.playback()->watchStationIds().isEmpty());
    QCOMPARE(s.recording()->recordingFolder(), QDir::homePath() + QStringLiteral("/Documents/Vellora/RecordingFile"));
    QVERIFY(!s.recording()->recordingSplitByTitle());
    QVERIFY(!s.chat()->presenceSid().isEmpty());
    // The generated id must reach the preferences as well as the state, otherwise the next start
    // would make a new one.
    QCOMPARE(start.prefs.getString(PrefKeys::presenceSid), s.chat()->presenceSid());
}

// Each row stores a single key and expects the defaults in the other columns, so a row also fails
// if one key disturbs another setting. The defaults are volume 0.8, empty lists and locale "it".
void TestAppStateInit::storedPreferences_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<double>("volume");
    QTest::addColumn<QList<qint64>>("favorites");
    QTest::addColumn<QList<qint64>>("watch");
    QTest::addColumn<QString>("locale");

    const QList<qint64> none;
    // Zero and negative levels are not clamped to 0 but replaced by the default, so a program
    // closed while muted is audible at its next start.
    QTest::newRow("muted volume starts audible")
        << Stored{{PrefKeys::volume, 0.0}} << 0.8 << none << none << QStringLiteral("it");
    QTest::newRow("negative volume starts audible")
        << Stored{{PrefKeys::volume, -0.4}} << 0.8 << none << none << QStringLiteral("it");
    // Volume runs from 0 to 1. A stored 65.0 is cut to 1.0, not read as 65 percent.
    QTest::newRow("above full: full") << Stored{{PrefKeys::volume, 65.0}} << 1.0 << none << none
                                      << QStringLiteral("it");
    QTest::newRow("stored volume kept") << Stored{{PrefKeys::volume, 0.35}} << 0.35 << none << none
                                        << QStringLiteral("it");
    // The ids are stored as text. "12" parses and is kept, "abc" is no number and "-3" is not
    // positive, which leaves {12}.
    QTest::newRow("watch ids keep positive numbers only")
        << Stored{{PrefKeys::watchStationIds, QStringList{"12", "abc", "-3"}}} << 0.8 << none << QList<qint64>{12}
        << QStringLiteral("it");
    // The numbers are deliberately unsorted: 30, 7, 1200 must come back in that order, because the
    // order decides which favourite plays first.
    QTest::newRow("favourites keep their order") << Stored{{PrefKeys::favorites, QStringList{"30", "7", "1200"}}} << 0.8
                                                 << QList<qint64>{30, 7, 1200} << none << QStringLiteral("it");
    QTest::newRow("locale") << Stored{{PrefKeys::locale, QStringLiteral("fr")}} << 0.8 << none << none
                            << QStringLiteral("fr");
}

void TestAppStateInit::storedPreferences()
{
    QFETCH(Stored, stored);
    QFETCH(double, volume);
    QFETCH(QList<qint64>, favorites);
    QFETCH(QList<qint64>, watch);
    QFETCH(QString, locale);

    TestProfile profile;
    store(profile.prefsPath(), stored);
    MemoryCredentialStore credentials;
    Start start(profile.prefsPath(), &credentials);
    QCOMPARE(start.state.playback()->volume(), volume);
    // The level to restore after a mute starts equal to the corrected volume, not to the raw
    // stored value: 0.0 in the file gives 0.8 in both.
    QCOMPARE(start.state.playback()->volumeBeforeMute(), volume);
    QCOMPARE(start.state.session()->favoriteIds(), favorites);
    // The order of the watch ids carries no meaning, so they are sorted before being compared with
    // the expected list.
    QList<qint64> watched = start.state.playback()->watchStationIds().values();
    std::sort(watched.begin(), watched.end());
    QCOMPARE(watched, watch);
    QCOMPARE(start.state.settings()->locale(), locale);
}

void TestAppStateInit::obsoleteKeysAreRemovedAndNeverUsed()
{
    TestProfile profile;
    store(profile.prefsPath(),
        {{PrefKeys::obsoleteApiBase, QStringLiteral("https://evil.example")},
            {PrefKeys::obsoleteApiKey, QStringLiteral("stolen")}});
    MemoryCredentialStore credentials;
    Start start(profile.prefsPath(), &credentials);
    QVERIFY(!start.prefs.contains(PrefKeys::obsoleteApiBase));
    QVERIFY(!start.prefs.contains(PrefKeys::obsoleteApiKey));
    // The environment variable takes precedence over the built-in origin. The test accepts either,
    // so it also passes in a shell where the variable is set.
    const QString override = qEnvironmentVariable("VELLORA_SERVICE_ORIGIN");
    QCOMPARE(start.api.baseUrl(), override.isEmpty() ? QString::fromUtf8(BuildConfig::serviceOrigin) : override);
    QCOMPARE(start.api.apiKey(), QString::fromUtf8(BuildConfig::apiKey));

    // A second store reads the file again, which shows that the removal was written to disk and
    // not just made in the memory of start.prefs.
    SqlitePreferenceStore reopened(profile.prefsPath());
    QCoro::waitFor(reopened.open());
    QVERIFY(!reopened.contains(PrefKeys::obsoleteApiBase));
    QVERIFY(!reopened.contains(PrefKeys::obsoleteApiKey));
}

void TestAppStateInit::liveChatVisibilityNeedsASignedInListener_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("visible");
    // The null token means no credential is inserted at all. The stored false is then ignored and
    // the chat stays visible, as by default.
    QTest::newRow("signed out ignores the stored false") << QString() << true;
    QTest::newRow("blank token counts as signed out") << QStringLiteral("   ") << true;
    QTest::newRow("signed in honours it") << QStringLiteral("session-1") << false;
}

void TestAppStateInit::liveChatVisibilityNeedsASignedInListener()
{
    QFETCH(QString, token);
    QFETCH(bool, visible);
    TestProfile profile;
    store(profile.prefsPath(), {{PrefKeys::liveChatVisible, false}});
    MemoryCredentialStore credentials;
    // The blank token of three spaces is not empty, so it does go into the credential store.
    // Treating it as signed out is left to init.
    if (!token.isEmpty())
        credentials.entries.insert(CredentialKeys::listenerToken, token);
    Start start(profile.prefsPath(), &credentials);
    QCOMPARE(start.state.chat()->liveChatVisible(), visible);
}

void TestAppStateInit::presenceSidIsGeneratedOnce()
{
    TestProfile profile;
    MemoryCredentialStore credentials;
    QString first;
    {
        // The inner scope ends the first start completely, so the second one can know the id just
        // from the file.
        Start start(profile.prefsPath(), &credentials);
        first = start.state.chat()->presenceSid();
        bool ok = false;
        // The conversion fails for an empty string, for a character that is not hexadecimal and
        // for a value above 64 bits. It accepts capitals, hence the separate comparison with the
        // lower-case form.
        first.toULongLong(&ok, 16);
        QVERIFY(ok);
        QCOMPARE(first, first.toLower());
    }
    Start again(profile.prefsPath(), &credentials);
    QCOMPARE(again.state.chat()->presenceSid(), first);
}

void TestAppStateInit::legacyTokenMovesToTheCredentialStore()
{
    TestProfile profile;
    store(profile.prefsPath(),
        {{PrefKeys::listenerToken, QStringLiteral("legacy")}, {PrefKeys::listenerId, qint64(77)},
            {PrefKeys::listenerName, QStringLiteral("Ada")}});
    MemoryCredentialStore credentials;
    // Both places hold a token. The one in the preferences must win and overwrite "older", and it
    // must then disappear from the preferences so that it is not moved again at the next start.
    credentials.entries.insert(CredentialKeys::listenerToken, QStringLiteral("older"));
    Start start(profile.prefsPath(), &credentials);
    QCOMPARE(start.api.listenerToken(), QStringLiteral("legacy"));
    QCOMPARE(credentials.entries.value(CredentialKeys::listenerToken), QStringLiteral("legacy"));
    QVERIFY(!start.prefs.contains(PrefKeys::listenerToken));
    QCOMPARE(start.state.session()->listenerId(), 77);
    QCOMPARE(start.state.session()->listenerName(), QStringLiteral("Ada"));
}

// Builds the parts by hand instead of using Start, because the spy and the progress callback must
// be in place before init runs.
void TestAppStateInit::progressStepsInOrder()
{
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    MemoryCredentialStore credentials;
    ApiClient api{QString(), QString()};
    AppState state(&api, &prefs, &credentials, nullptr);
    QList<QPair<double, QString>> steps;
    QSignalSpy changed(state.settings(), &SettingsState::localeChanged);
    AppState::Progress progress = [&steps](double fraction, const QString& label) { steps.append({fraction, label}); };
    QCoro::waitFor(state.init(std::move(progress)));
    // The whole list is compared, so an added, missing or reordered step fails the test. The last
    // fraction init reports is 0.72, not 1.
    const QList<QPair<double, QString>> expected{{0.08, QStringLiteral("Impostazioni…")},
        {0.28, QStringLiteral("Avvio…")}, {0.48, QStringLiteral("Catalogo…")}, {0.72, QStringLiteral("Pronto")}};
    QCOMPARE(steps, expected);
    QVERIFY(changed.count() >= 1);
    state.dispose();
}

void TestAppStateInit::setLocaleStoresAndNotifies()
{
    TestProfile profile;
    MemoryCredentialStore credentials;
    {
        // The first state is disposed at the end of this scope. The second start below then proves
        // that the locale was stored and not just held in memory.
        Start start(profile.prefsPath(), &credentials);
        QSignalSpy changed(start.state.settings(), &SettingsState::localeChanged);
        waitForQml(start.state.settings()->setLocale(QStringLiteral("es")));
        QCOMPARE(start.state.settings()->locale(), QStringLiteral("es"));
        QVERIFY(changed.count() >= 1);
    }
    Start again(profile.prefsPath(), &credentials);
    QCOMPARE(again.state.settings()->locale(), QStringLiteral("es"));
}

void TestAppStateInit::timersStartOnlyWhenNotRunning()
{
    QObject owner;
    StateTimers timers(&owner);
    int ticks = 0;
    QVERIFY(timers.startPeriodic(QStringLiteral("poll"), 10, [&ticks] { ++ticks; }));
    // A periodic timer is identified by its name. Starting a running one returns false and keeps
    // the first callback; this callback adds 100, so a single call of it would show in the count.
    QVERIFY(!timers.startPeriodic(QStringLiteral("poll"), 10, [&ticks] { ticks += 100; }));
    QTRY_VERIFY(ticks >= 2);
    QVERIFY(ticks < 100); // the second start never ran
    int fired = 0;
    timers.restartSingleShot(QStringLiteral("push"), 10, [&fired] { ++fired; });
    // Unlike startPeriodic, this replaces a pending shot of the same name, so two calls in a row
    // lead to one firing. Once it has fired, the name no longer counts as running.
    timers.restartSingleShot(QStringLiteral("push"), 10, [&fired] { ++fired; });
    QTRY_COMPARE(fired, 1);
    QVERIFY(!timers.isRunning(QStringLiteral("push")));
    timers.stopAll();
    QVERIFY(!timers.isRunning(QStringLiteral("poll")));
    timers.stopAll(); // nothing running: no error
}

// The test class is declared in a source file, so its moc output has to be included here. The
// member functions defined below belong to the class all the same.
QTEST_GUILESS_MAIN(TestAppStateInit)
#include "tst_app_state_init.moc"

void TestAppStateInit::noStoredValueStopsTheStart_data()
{
    // The rows differ in the type of the value as well as its content, so most keys meet a type
    // they do not expect.
    QTest::addColumn<Value>("value");
    QTest::newRow("text") << Value(QStringLiteral("}{ garbage"));
    QTest::newRow("integer") << Value(qint64(-5));
    QTest::newRow("number") << Value(1e300);
    QTest::newRow("switch") << Value(true);
    QTest::newRow("list") << Value(QStringList{QStringLiteral("x"), QString()});
}

// Every key the program reads holds a value of the given kind, whatever kind the key expects.
void TestAppStateInit::noStoredValueStopsTheStart()
{
    QFETCH(Value, value);
    TestProfile profile;
    Stored stored;
    // The bad values go into one file together, so init must get past every one of them in a
    // single run.
    for (const QString& key :
        {PrefKeys::locale, PrefKeys::volume, PrefKeys::favorites, PrefKeys::listenerToken, PrefKeys::listenerId,
            PrefKeys::listenerName, PrefKeys::listenerEmail, PrefKeys::schedule, PrefKeys::scheduleEnabled,
            PrefKeys::liveChatVisible, PrefKeys::presenceSid, PrefKeys::autoUpdateEnabled, PrefKeys::autoPlayEnabled,
            PrefKeys::autoPlayStationId, PrefKeys::autoPlayStationName, PrefKeys::watchStationIds,
            PrefKeys::passportStamps, PrefKeys::recordingFolder, PrefKeys::recordingSplitByTitle})
        stored.append({key, value});
    store(profile.prefsPath(), stored);
    MemoryCredentialStore credentials;
    // A start that threw or never finished would not get past this line. The checks after it ask
    // for usable values, not for particular ones.
    Start start(profile.prefsPath(), &credentials);
    const AppState& s = start.state;
    // The "number" row shows the range at work: 1e300 is above full volume and must end as 1.
    QVERIFY(s.playback()->volume() > 0 && s.playback()->volume() <= 1);
    QVERIFY(!s.settings()->locale().isEmpty());
    QVERIFY(!s.recording()->recordingFolder().trimmed().isEmpty());
    QVERIFY(!s.chat()->presenceSid().isEmpty());
    // None of the rows holds a readable schedule, so the result must be an empty one.
    QVERIFY(s.schedule()->schedule().isEmpty());
}
