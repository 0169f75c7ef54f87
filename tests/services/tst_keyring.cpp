/*
 * Checks that the listener's token lives in the system keyring, and that a token left in the
 * preferences is taken out of them at start-up. An environment variable decides which tests run:
 * two need a keyring, the third needs its absence, and the others are skipped. The start-up tests
 * first write a token into a fresh profile, then let AppState::init do the move and look at the
 * client, the preferences and the keyring.
 */
#include "services/api/api_client.h"
#include "services/credentials/keychain_credential_store.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "support/test_profile.h"

#include <QtTest>

// Runs twice: with a private unlocked keyring, and on a machine where no keyring answers.
class TestKeyring : public QObject {
    Q_OBJECT
private slots:
    void roundTrip();
    void legacyTokenMovesIntoKeyring();
    void withoutKeyringTokenStaysInMemoryOnly();

private:
    // An unset or non-numeric variable reads as 0, so without explicit consent the tests leave the
    // keyring alone.
    static bool keyringAvailable() { return qEnvironmentVariableIntValue("VELLORA_TEST_KEYRING") == 1; }
};

void TestKeyring::roundTrip()
{
    if (!keyringAvailable())
        QSKIP("needs a keyring");
    KeychainCredentialStore store(QStringLiteral("VelloraTest"));
    // Characters beyond ASCII show whether the value survives the way through the keyring's
    // encoding.
    const QString secret = QStringLiteral("tökén ✓ 42");
    QCOMPARE(QCoro::waitFor(store.write(QStringLiteral("listenerToken"), secret)), CredentialStore::Status::Ok);
    const auto read = QCoro::waitFor(store.read(QStringLiteral("listenerToken")));
    QCOMPARE(read.status, CredentialStore::Status::Ok);
    QCOMPARE(read.value, secret);
    QCOMPARE(QCoro::waitFor(store.remove(QStringLiteral("listenerToken"))), CredentialStore::Status::Ok);
    // A removed entry must be reported as NotFound, a status of its own.
    QCOMPARE(QCoro::waitFor(store.read(QStringLiteral("listenerToken"))).status, CredentialStore::Status::NotFound);
}

void TestKeyring::legacyTokenMovesIntoKeyring()
{
    if (!keyringAvailable())
        QSKIP("needs a keyring");
    TestProfile profile;
    {
        // The inner scope destroys the seeding store before another one opens the same file.
        SqlitePreferenceStore seed(profile.prefsPath());
        QCoro::waitFor(seed.open());
        seed.setString(PrefKeys::listenerToken, QStringLiteral("legacy-token"));
    }
    SqlitePreferenceStore prefs(profile.prefsPath());
    KeychainCredentialStore credentials;
    ApiClient api{QString(), QString()};
    AppState state(&api, &prefs, &credentials, nullptr);
    QCoro::waitFor(state.init(AppState::Progress()));

    QVERIFY(state.session()->isSignedIn());
    QCOMPARE(api.listenerToken(), QStringLiteral("legacy-token"));
    QVERIFY(!prefs.contains(PrefKeys::listenerToken));
    const auto stored = QCoro::waitFor(credentials.read(CredentialKeys::listenerToken));
    QCOMPARE(stored.status, CredentialStore::Status::Ok);
    QCOMPARE(stored.value, QStringLiteral("legacy-token"));
    state.dispose();

    // The next start restores the session from the keyring alone.
    SqlitePreferenceStore prefsAgain(profile.prefsPath());
    ApiClient apiAgain{QString(), QString()};
    AppState again(&apiAgain, &prefsAgain, &credentials, nullptr);
    QCoro::waitFor(again.init(AppState::Progress()));
    QCOMPARE(apiAgain.listenerToken(), QStringLiteral("legacy-token"));
    again.dispose();
    // The keyring outlives the test's profile, so the entry has to be removed by hand or a later
    // run would find it.
    QCoro::waitFor(credentials.remove(CredentialKeys::listenerToken));
}

void TestKeyring::withoutKeyringTokenStaysInMemoryOnly()
{
    if (keyringAvailable())
        QSKIP("needs a machine without a keyring");
    TestProfile profile;
    {
        SqlitePreferenceStore seed(profile.prefsPath());
        QCoro::waitFor(seed.open());
        seed.setString(PrefKeys::listenerToken, QStringLiteral("legacy-token"));
    }
    // Each call covers one message, so two are needed for the two failures. They must come before
    // init, and an announced message that never appears fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("failed")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept in memory for this run only")));
    QElapsedTimer clock;
    // This scope ends the whole session before the file is opened again, so the last check reads
    // what was stored and not what a live object remembers.
    clock.start();
    {
        SqlitePreferenceStore prefs(profile.prefsPath());
        KeychainCredentialStore credentials;
        ApiClient api{QString(), QString()};
        AppState state(&api, &prefs, &credentials, nullptr);
        QCoro::waitFor(state.init(AppState::Progress()));
        // Bounds the time for a keyring that does not answer.
        QVERIFY2(clock.elapsed() < 5000, "start-up waited for an absent keyring");
        QCOMPARE(api.listenerToken(), QStringLiteral("legacy-token"));
        QVERIFY(state.session()->isSignedIn());
        state.dispose();
    }
    // Never a clear-text fallback: the preference is gone even though no keyring took the token.
    SqlitePreferenceStore reopened(profile.prefsPath());
    QCoro::waitFor(reopened.open());
    QVERIFY(!reopened.contains(PrefKeys::listenerToken));
}

QTEST_GUILESS_MAIN(TestKeyring)
#include "tst_keyring.moc"
