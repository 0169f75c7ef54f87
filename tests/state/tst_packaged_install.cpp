// A packaged installation (here a Flatpak) is its store's to update and to start at sign-in: the
// updater and the switch do nothing.
#include "services/api/api_client.h"
#include "services/desktop/login_startup.h"
#include "services/desktop/store_package.h"
#include "services/desktop/xdg_autostart.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "support/qml_task_wait.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"

#include <QtTest>

// Whether the app is packaged is settled once per process, so tests for an ordinary installation
// cannot share this executable.
class TestPackagedInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void updatesDoNothing();
    void startAtSignInDoesNothing();
};

void TestPackagedInstall::initTestCase()
{
    // Before anything asks: the answer is kept for the rest of the run.
    qputenv("FLATPAK_ID", "app.vellora.Vellora");
    QVERIFY(StorePackage::isPackaged());
}

void TestPackagedInstall::updatesDoNothing()
{
    TestHttpServer server;
    QVERIFY(server.start());
    // Any request would be answered with a release, so an updater that did ask would find
    // something to act on and would show up in the server's record.
    server.setFallback(ScriptedResponse::json(200, R"({"version":"1.4.0","build":40,"items":[]})"));
    qputenv("VELLORA_SERVICE_ORIGIN", server.origin().toUtf8());
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    QCoro::waitFor(prefs.open());
    MemoryCredentialStore credentials;
    ApiClient api(server.origin(), QStringLiteral("key"));
    AppState state(&api, &prefs, &credentials, nullptr);
    UpdatesState& updates = *state.updates();

    waitForQml(updates.checkForUpdates());
    // Put in by hand so that applyPendingUpdate() has an update to leave alone.
    updates.setPendingUpdate(UpdateInfo({.version = QStringLiteral("1.4.0"), .build = 40}));
    waitForQml(updates.applyPendingUpdate());
    waitForQml(updates.setAutoUpdateEnabled(false));
    // The switch was just turned off, yet it still reads as on and nothing is stored. An empty
    // preference is expected here, not false.
    QVERIFY(updates.autoUpdateEnabled());
    QCOMPARE(prefs.getBool(PrefKeys::autoUpdateEnabled), std::nullopt);
    QCOMPARE(updates.updatePhase(), UpdatePhase::Idle);
    QCOMPARE(updates.updateMessage(), std::nullopt);
    // Has to come before verifyUpdates(), which does send requests.
    QVERIFY(server.requests().isEmpty());

    // The combined check still refreshes the catalog, and says why it looked for nothing.
    const VerifyUpdatesResult result = waitForQml(updates.verifyUpdates()).value<VerifyUpdatesResult>();
    QVERIFY(result.packaged());
    QVERIFY(!server.requests().isEmpty());
    // The catalog refresh stays under /api/, so a request with another path fails the test and is
    // named in the message.
    for (const RecordedRequest& request : server.requests())
        QVERIFY2(request.path().startsWith(QLatin1String("/api/")), qPrintable(request.path()));
    state.dispose();
    // The address belongs to a server that ends with this test.
    qunsetenv("VELLORA_SERVICE_ORIGIN");
}

void TestPackagedInstall::startAtSignInDoesNothing()
{
    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    MemoryCredentialStore credentials;
    ApiClient api(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("key"));
    AppState state(&api, &prefs, &credentials, nullptr);
    waitForQml(state.desktop()->setStartWithWindows(true));
    QVERIFY(!state.desktop()->startWithWindows());
    // Looks at the disk as well as the switch: an entry left there would start the app whatever
    // the page shows.
    QVERIFY(!QFile::exists(XdgAutostart::entryPath()));

    // Even an entry left from an unpackaged install does not count.
    QDir().mkpath(QFileInfo(XdgAutostart::entryPath()).absolutePath());
    QFile entry(XdgAutostart::entryPath());
    // Opening for writing creates the file, left empty, so it is there before the two checks
    // below.
    QVERIFY(entry.open(QIODevice::WriteOnly));
    entry.close();
    // Asks the platform's own check first and then, after load(), the state built on it, so that
    // neither takes the leftover entry for a yes.
    QVERIFY(!QCoro::waitFor(LoginStartup::forThisPlatform()->isEnabled()));
    state.desktop()->load();
    QVERIFY(!state.desktop()->startWithWindows());
    state.dispose();
}

QTEST_GUILESS_MAIN(TestPackagedInstall)
#include "tst_packaged_install.moc"
