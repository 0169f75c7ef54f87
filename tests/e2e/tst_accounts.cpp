// One listener account used from two computers (two profiles of the real program) on the dev
// service: registration and its confirmation mail, sign-in, favourites and settings going both ways,
// and a session restored from the keyring at the next start.
#include "build_config.h"
#include "services/api/api_client.h"
#include "services/api/listener_api.h"
#include "services/credentials/keychain_credential_store.h"
#include "state/session/pref_keys.h"
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

class TestAccounts : public QObject {
    Q_OBJECT
private slots:
    void oneAccountOnTwoComputers();
};

namespace {

const QString email = QStringLiteral("ada@example.org");
const QString password = QString::fromLatin1(ListenerAccounts::password);

bool holds(const QJsonObject& state, const QString& key, const QJsonValue& value)
{
    return state.value(key) == value;
}

// Whether any file of the profile holds the text.
bool profileContains(const QTemporaryDir& profile, const QByteArray& text)
{
    QDirIterator files(profile.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// A profile of the program whose output the test reads, with every log category on.
QProcessEnvironment environment(const QTemporaryDir& profile, const QString& origin, bool keyring)
{
    QProcessEnvironment env = AutomationClient::profileEnvironment(profile, origin);
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vellora.*=true"));
    // The second computer has no keyring of its own: its session lasts for the run.
    if (!keyring)
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    return env;
}

// The settings that the service holds for the account of the session `token`; empty ones when it
// cannot be asked.
ListenerSettings accountSettings(const QString& origin, const QString& token)
{
    ApiClient client(origin, QString::fromUtf8(BuildConfig::apiKey));
    client.setListenerToken(token);
    ListenerApi api(&client);
    const ApiResult<ListenerSettings> settings = QCoro::waitFor(api.fetchListenerSettings());
    return settings ? settings.value() : ListenerSettings();
}

} // namespace

void TestAccounts::oneAccountOnTwoComputers()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir first;
    QTemporaryDir second;
    QByteArray output;

    // The first computer registers; the service mails a confirmation link, which the listener follows.
    auto a = std::make_unique<AutomationClient>(environment(first, service.origin(), true));
    a->process().setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(a->start());
    QVERIFY(a->waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("launchTracked")).toBool(); }));
    QJsonObject answer = a->call(QStringLiteral("register"), {QStringLiteral("Ada"), email, password});
    QVERIFY(answer.value(QStringLiteral("result")).toString().isEmpty());
    QVERIFY(!a->state().value(QStringLiteral("listenerNotice")).toString().isEmpty());
    QVERIFY(!a->state().value(QStringLiteral("listenerSignedIn")).toBool());
    answer = a->call(QStringLiteral("signIn"), {email, password});
    QVERIFY(answer.value(QStringLiteral("result")).toString().startsWith(QStringLiteral("[VL-A11]")));
    const QJsonArray mails = ListenerAccounts::mails(service.origin());
    QVERIFY(!mails.isEmpty());
    QCOMPARE(mails.last().toObject().value(QStringLiteral("to")).toString(), email);
    QCOMPARE(ListenerAccounts::follow(mails.last().toObject().value(QStringLiteral("link")).toString()), 200);

    // A reset for an unknown address reads like one for a known address.
    const QJsonValue known = a->call(QStringLiteral("requestPasswordReset"), {email}).value(QStringLiteral("result"));
    const QJsonValue unknown = a->call(QStringLiteral("requestPasswordReset"), {QStringLiteral("nobody@example.org")})
                                   .value(QStringLiteral("result"));
    QVERIFY(known.isString());
    QCOMPARE(unknown, known);

    QVERIFY(a->call(QStringLiteral("signIn"), {email, password}).value(QStringLiteral("result")).toString().isEmpty());
    QJsonObject state = a->state();
    QVERIFY(state.value(QStringLiteral("listenerSignedIn")).toBool());
    QCOMPARE(state.value(QStringLiteral("listenerEmail")).toString(), email);
    QVERIFY(a->call(QStringLiteral("toggleFavorite"), {3}).value(QStringLiteral("result")).toBool());
    QVERIFY(a->call(QStringLiteral("toggleFavorite"), {5}).value(QStringLiteral("result")).toBool());
    QVERIFY(a->call(QStringLiteral("setVolume"), {0.35}).value(QStringLiteral("ok")).toBool());
    QVERIFY(a->call(QStringLiteral("setLocale"), {QStringLiteral("en")}).value(QStringLiteral("ok")).toBool());
    QVERIFY(a->call(QStringLiteral("addSchedule"), {5, QStringLiteral("07:30")}).value(QStringLiteral("ok")).toBool());
    // The settings go out a second after the last change, all of them in one push.
    const QString session = QCoro::waitFor(KeychainCredentialStore().read(CredentialKeys::listenerToken)).value;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const ListenerSettings held = accountSettings(service.origin(), session);
            return held.volume() == 0.35 && held.localeCode() == QStringLiteral("en") && held.schedule().size() == 1;
        }(),
        10000);
    output += a->process().readAll();
    QCOMPARE(a->quit(), 0);
    output += a->process().readAll();

    // The token is only in the keyring: not in the profile's files, the output or the snapshot.
    KeychainCredentialStore keyring;
    const CredentialStore::ReadResult stored = QCoro::waitFor(keyring.read(CredentialKeys::listenerToken));
    QCOMPARE(stored.status, CredentialStore::Status::Ok);
    const QByteArray token = stored.value.toUtf8();
    QVERIFY(token.size() >= 32);
    QVERIFY(!profileContains(first, token));
    QVERIFY(!output.contains(token));
    QVERIFY(!QJsonDocument(state).toJson().contains(token));

    // The second computer had a favourite of its own; signing in brings the account's.
    auto b = std::make_unique<AutomationClient>(environment(second, service.origin(), false));
    QVERIFY(b->start());
    QVERIFY(b->waitForState([](const QJsonObject& s) { return s.value(QStringLiteral("launchTracked")).toBool(); }));
    QVERIFY(!b->state().value(QStringLiteral("listenerSignedIn")).toBool());
    QVERIFY(b->call(QStringLiteral("toggleFavorite"), {9}).value(QStringLiteral("result")).toBool());
    QVERIFY(b->call(QStringLiteral("signIn"), {email, password}).value(QStringLiteral("result")).toString().isEmpty());
    state = b->state();
    QVERIFY(state.value(QStringLiteral("listenerSignedIn")).toBool());
    QCOMPARE(state.value(QStringLiteral("favoriteIds")).toArray(), (QJsonArray{3, 5}));
    QCOMPARE(state.value(QStringLiteral("volume")).toDouble(), 0.35);
    QCOMPARE(state.value(QStringLiteral("locale")).toString(), QStringLiteral("en"));
    const QJsonArray timers = state.value(QStringLiteral("schedule")).toArray();
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.first().toObject().value(QStringLiteral("time")).toString(), QStringLiteral("07:30"));
    QCOMPARE(timers.first().toObject().value(QStringLiteral("stationId")).toInt(), 5);

    // Changes made there come back to the first computer.
    QVERIFY(!b->call(QStringLiteral("toggleFavorite"), {3}).value(QStringLiteral("result")).toBool());
    QVERIFY(b->call(QStringLiteral("setVolume"), {0.6}).value(QStringLiteral("ok")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const ListenerSettings held = accountSettings(service.origin(), session);
            return held.volume() == 0.6 && held.favoriteIds() == QList<qint64>{5};
        }(),
        10000);
    QCOMPARE(b->quit(), 0);

    // The first computer's session comes back from the keyring and takes the account's copy.
    a = std::make_unique<AutomationClient>(environment(first, service.origin(), true));
    QVERIFY(a->start());
    QVERIFY(a->waitForState([](const QJsonObject& s) {
        return holds(s, QStringLiteral("favoriteIds"), QJsonArray{5}) && holds(s, QStringLiteral("volume"), 0.6);
    }));
    state = a->state();
    QVERIFY(state.value(QStringLiteral("listenerSignedIn")).toBool());
    QCOMPARE(state.value(QStringLiteral("listenerEmail")).toString(), email);
    QVERIFY(a->call(QStringLiteral("signOut")).value(QStringLiteral("ok")).toBool());
    QVERIFY(!a->state().value(QStringLiteral("listenerSignedIn")).toBool());
    QCOMPARE(a->state().value(QStringLiteral("favoriteIds")).toArray(), QJsonArray{5});
    QCOMPARE(QCoro::waitFor(keyring.read(CredentialKeys::listenerToken)).status, CredentialStore::Status::NotFound);
    QCOMPARE(a->quit(), 0);
}

QTEST_GUILESS_MAIN(TestAccounts)
#include "tst_accounts.moc"
