// The listener endpoints of the real vellora-devservice through the client: registration with its
// confirmation mail, sign-in, favourites, cloud settings, history, password reset, sign-out, and the
// token that every listener request must carry.
#include "services/api/catalog_api.h"
#include "services/api/listener_api.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"

#include <QFile>
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

using IdList = QList<qint64>;
using OptionalText = std::optional<QString>;

namespace {

// Null when the error is not a listener failure, which codeOf() and statusOf() check before they
// read from it.
const ListenerApiException* listenerFailure(const ApiError& error)
{
    return error.listenerFailure();
}

// Reduces a result of any type to one text, so that a failed comparison prints the code that came
// back. An error without a listener failure gives its own description, which matches no expected
// code.
template <typename T> QString codeOf(const ApiResult<T>& result)
{
    if (result.ok())
        return QStringLiteral("success");
    const ListenerApiException* failure = listenerFailure(result.error());
    return failure ? failure->code : result.error().toString();
}

// Gives 0 both for a success and for an error without a listener failure. The status therefore
// says something only together with codeOf().
template <typename T> qint64 statusOf(const ApiResult<T>& result)
{
    const ListenerApiException* failure = result.ok() ? nullptr : listenerFailure(result.error());
    return failure ? failure->httpStatus : 0;
}

// Registers with station 3 as the only favourite, which the first sign-in later expects to find in
// the account.
ListenerApi::Registration registration(const QString& email, const QString& password)
{
    return {email, QStringLiteral("Ada"), password, {3}, ListenerSettings()};
}

// Sends no favourites and default settings, so whatever an account shows after sign-in was already
// kept by the service.
ListenerApi::Login login(const QString& email, const QString& password)
{
    return {email, password, {}, ListenerSettings()};
}

using TokenCall = std::function<QString(ListenerApi&)>;

} // namespace

// All tests share one service process, and the accounts they create stay in it. Each test
// therefore keeps to its own addresses, and m_secrets grows from test to test until the last slot
// searches for its contents. A new test belongs before that slot.
class TestListenerContract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fromRegistrationToSignOut();
    void refusedRegistrations_data();
    void refusedRegistrations();
    void resetDoesNotTellWhoIsRegistered();
    void requestsWithoutAValidToken_data();
    void requestsWithoutAValidToken();
    void secretsStayOutOfLogsAndFiles();

private:
    // Declared before the client and the api, so it is destroyed after them and the process
    // outlives what talks to it.
    std::unique_ptr<DevServiceProcess> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ListenerApi> m_api;
    // Collects the password and the tokens that the tests come across, for
    // secretsStayOutOfLogsAndFiles().
    QStringList m_secrets;
};

// Qt Test calls this once before the other slots and runs none of them if it fails, so they can
// use the three pointers without checking them.
void TestListenerContract::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    // Must succeed before origin() is used to build the client.
    QVERIFY(m_service->waitForPort());
    m_client = std::make_unique<ApiClient>(m_service->origin(), QStringLiteral("vd-test"));
    m_api = std::make_unique<ListenerApi>(m_client.get());
    m_secrets.append(QLatin1String(ListenerAccounts::password));
    // Leaves bea with an account, which the "already registered" row of
    // refusedRegistrations_data() depends on.
    QVERIFY(!ListenerAccounts::signedInToken(m_service->origin(), QStringLiteral("bea@example.it")).isEmpty());
}

// One long test, because each step builds on what the previous ones left in the service: the
// account, its confirmation, the token, the favourites and the settings.
void TestListenerContract::fromRegistrationToSignOut()
{
    const QString email = QStringLiteral("ada@example.it");
    const QString password = QLatin1String(ListenerAccounts::password);

    const ApiResult<ListenerAuthResult> registered
        = QCoro::waitFor(m_api->registerListener(registration(email, password)));
    QCOMPARE(codeOf(registered), QStringLiteral("success"));
    QVERIFY(registered.value().requiresEmailConfirmation());
    QCOMPARE(registered.value().messageCode(), OptionalText(QStringLiteral("VL-A10")));

    // Not confirmed yet.
    const ApiResult<ListenerAccount> early = QCoro::waitFor(m_api->loginListener(login(email, password)));
    QCOMPARE(codeOf(early), QStringLiteral("VL-A11"));
    // The flag lets a caller tell an unconfirmed address from other refusals without comparing
    // codes.
    QVERIFY(listenerFailure(early.error())->requiresEmailConfirmation);

    const QJsonArray mails = ListenerAccounts::mails(m_service->origin());
    QVERIFY(!mails.isEmpty());
    // Takes the newest mail, and the check of the recipient below makes sure that it is the one
    // for this registration.
    const QJsonObject mail = mails.last().toObject();
    QCOMPARE(mail.value("to").toString(), email);
    const QString link = mail.value("link").toString();
    QVERIFY2(link.startsWith(m_service->origin() + QStringLiteral("/listener/confirm?token=")), qPrintable(link));
    QVERIFY(mail.value("text").toString().contains(link));
    // Takes everything after the first equals sign, so a link ending in ?token=abc gives abc. The
    // token is recorded because it must not appear in the service's files.
    m_secrets.append(link.section(QLatin1Char('='), 1));
    QCOMPARE(ListenerAccounts::follow(link), 200);
    // The link works once: following it again is refused.
    QCOMPARE(ListenerAccounts::follow(link), 400);

    // Tried only after the confirmation, so that the refusal is about the password and not about
    // the unconfirmed address.
    const ApiResult<ListenerAccount> wrong
        = QCoro::waitFor(m_api->loginListener(login(email, QStringLiteral("Abcdefg1?"))));
    QCOMPARE(codeOf(wrong), QStringLiteral("VL-A13"));
    QCOMPARE(statusOf(wrong), 401);

    // The address is found whatever its letter case and spaces.
    const ApiResult<ListenerAccount> account
        = QCoro::waitFor(m_api->loginListener(login(QStringLiteral(" ADA@example.it"), password)));
    QCOMPARE(codeOf(account), QStringLiteral("success"));
    QVERIFY(account.value().id() > 0);
    // The service answers with the address as registered, not as typed at this sign-in.
    QCOMPARE(account.value().email(), email);
    QCOMPARE(account.value().name(), QStringLiteral("Ada"));
    QCOMPARE(account.value().favoriteIds(), IdList{3});
    const QString token = account.value().token();
    QVERIFY(token.size() >= 40);
    m_secrets.append(token);
    // The calls below carry this token because it is handed to the client here.
    m_client->setListenerToken(token);

    const ApiResult<ListenerAccount> me = QCoro::waitFor(m_api->fetchListenerMe());
    QCOMPARE(codeOf(me), QStringLiteral("success"));
    QCOMPARE(me.value().id(), account.value().id());
    QCOMPARE(me.value().token(), token);

    // The account starts with station 3 alone. Toggling 5 adds it and answers true, toggling 3
    // removes it and answers false, and so only 5 is left before the sync.
    QCOMPARE(QCoro::waitFor(m_api->toggleListenerFavorite(5)).value(), true);
    QCOMPARE(QCoro::waitFor(m_api->toggleListenerFavorite(3)).value(), false);
    const ApiResult<IdList> synced = QCoro::waitFor(m_api->syncListenerFavorites({7, 5}));
    QCOMPARE(codeOf(synced), QStringLiteral("success"));
    // The ids went out as 7, 5 and come back as 5, 7, so callers cannot rely on the order they
    // sent.
    QCOMPARE(synced.value(), IdList({5, 7}));

    ListenerSettings::Fields f;
    f.updatedAt = Timestamp::parseIso8601(u"2026-03-05T12:00:00.000Z");
    // Station 9 is new compared with the sync above. It lets the check after the loop see that
    // saving settings also changes the account's favourites.
    f.favoriteIds = {5, 7, 9};
    // Set to false because true is what a missing value reads as, so a lost field would be
    // noticed.
    f.scheduleEnabled = false;
    f.schedule = {ScheduleItem({QStringLiteral("1700000000000"), QStringLiteral("07:30"), 4, QStringLiteral("Quattro"),
        QStringLiteral("/s/4"), true})};
    f.autoPlayEnabled = true;
    f.autoPlayStationId = 12;
    f.localeCode = QStringLiteral("en");
    f.volume = 0.65;
    const ApiResult<ListenerSettings> stored = QCoro::waitFor(m_api->putListenerSettings(ListenerSettings(f)));
    QCOMPARE(codeOf(stored), QStringLiteral("success"));
    const ApiResult<ListenerSettings> fetched = QCoro::waitFor(m_api->fetchListenerSettings());
    QCOMPARE(codeOf(fetched), QStringLiteral("success"));
    // The answer to the PUT and a later GET must agree, which shows that the settings were stored
    // and not just echoed.
    for (const ListenerSettings& s : {stored.value(), fetched.value()}) {
        QCOMPARE(s.updatedAt(), f.updatedAt);
        QCOMPARE(s.favoriteIds(), f.favoriteIds);
        QCOMPARE(s.scheduleEnabled(), false);
        QCOMPARE(s.schedule().size(), 1);
        QCOMPARE(s.schedule().constFirst().time(), QStringLiteral("07:30"));
        QCOMPARE(s.schedule().constFirst().stationId(), 4);
        QCOMPARE(s.autoPlayEnabled(), std::optional<bool>(true));
        QCOMPARE(s.autoPlayStationId(), std::optional<qint64>(12));
        QCOMPARE(s.localeCode(), OptionalText(QStringLiteral("en")));
        QCOMPARE(s.volume(), std::optional<double>(0.65));
        // The field was never set above and must come back unset, not as false.
        QCOMPARE(s.liveChatVisible(), std::nullopt);
    }
    // The settings' favourites are the account's.
    QCOMPARE(QCoro::waitFor(m_api->fetchListenerMe()).value().favoriteIds(), IdList({5, 7, 9}));
    QCOMPARE(QCoro::waitFor(m_api->fetchListenerMe()).value().settings()->localeCode(), OptionalText("en"));

    // Shares the client, so its play reports carry the same listener token and count for this
    // account.
    CatalogApi catalog(m_client.get());
    QCoro::waitFor(catalog.trackListenerPlay(3, 0));
    QCoro::waitFor(catalog.trackListenerPlay(3, 60));
    QCoro::waitFor(catalog.trackListenerPlay(4, 0));
    const ApiResult<QList<Station>> history = QCoro::waitFor(m_api->fetchListenerHistory());
    QCOMPARE(codeOf(history), QStringLiteral("success"));
    // Three reports for stations 3, 3 and 4 give two entries: a station appears once, and the one
    // played last comes first.
    QCOMPARE(history.value().size(), 2);
    QCOMPARE(history.value().at(0).id(), 4);
    QCOMPARE(history.value().at(1).id(), 3);

    QCoro::waitFor(m_api->logoutListener());
    // The client still sends the old token here, so the 401 shows that the service itself has
    // ended the session. Clearing the token before this call would prove nothing.
    const ApiResult<ListenerAccount> after = QCoro::waitFor(m_api->fetchListenerMe());
    QCOMPARE(codeOf(after), QStringLiteral("VL-A24"));
    QCOMPARE(statusOf(after), 401);
    m_client->setListenerToken(std::nullopt);

    // A new session finds what the first one left.
    const ApiResult<ListenerAccount> again = QCoro::waitFor(m_api->loginListener(login(email, password)));
    QCOMPARE(codeOf(again), QStringLiteral("success"));
    // Each sign-in gets a token of its own, and the signed-out one does not come back.
    QVERIFY(again.value().token() != token);
    m_secrets.append(again.value().token());
    QCOMPARE(again.value().favoriteIds(), IdList({5, 7, 9}));
    QCOMPARE(again.value().settings()->volume(), std::optional<double>(0.65));
}

void TestListenerContract::refusedRegistrations_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("status");

    QTest::newRow("already registered") << "bea@example.it"
                                        << "Abcdefg1!"
                                        << "VL-A12" << qint64(409);
    QTest::newRow("no e-mail") << " "
                               << "Abcdefg1!"
                               << "VL-A15" << qint64(400);
    QTest::newRow("no password") << "cy@example.it"
                                 << ""
                                 << "VL-A14" << qint64(400);
    // Long enough, with a capital and a digit, so only the missing symbol can be the reason for
    // the refusal.
    QTest::newRow("no symbol") << "cy@example.it"
                               << "Abcdefgh1"
                               << "VL-A20" << qint64(400);
    QTest::newRow("accented letter but no capital") << "cy@example.it"
                                                    << "àbcdefg1"
                                                    << "VL-A20" << qint64(400);
    // Has a capital, a digit and a symbol, so only its four characters can be the reason.
    QTest::newRow("too short") << "cy@example.it"
                               << "Ab1!"
                               << "VL-A20" << qint64(400);
}

void TestListenerContract::refusedRegistrations()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    const ApiResult<ListenerAuthResult> refused
        = QCoro::waitFor(m_api->registerListener(registration(email, password)));
    QTEST(codeOf(refused), "code");
    QTEST(statusOf(refused), "status");
}

void TestListenerContract::resetDoesNotTellWhoIsRegistered()
{
    // An account of its own, because the test changes its password and the other tests still sign
    // in with the shared one.
    const QString known = QStringLiteral("dan@example.it");
    QVERIFY(!ListenerAccounts::signedInToken(m_service->origin(), known).isEmpty());
    // Counted after dan's account exists, so that any mail from setting it up is not taken for a
    // reset mail.
    const qsizetype before = ListenerAccounts::mails(m_service->origin()).size();

    const ApiResult<QString> forKnown
        = QCoro::waitFor(m_api->forgotListenerPassword(QStringLiteral(" dan@example.it ")));
    const ApiResult<QString> forUnknown
        = QCoro::waitFor(m_api->forgotListenerPassword(QStringLiteral("nobody@example.it")));
    QCOMPARE(codeOf(forKnown), QStringLiteral("success"));
    QCOMPARE(forKnown.value(), QStringLiteral("VL-A26"));
    // Known and unknown addresses must get the same answer, otherwise it would tell who has an
    // account. The only difference is the mail count below, which grows by one and not by two.
    QCOMPARE(forUnknown.value(), forKnown.value());

    const QJsonArray mails = ListenerAccounts::mails(m_service->origin());
    QCOMPARE(mails.size(), before + 1);
    QCOMPARE(mails.last().toObject().value("to").toString(), known);
    const QString link = mails.last().toObject().value("link").toString();
    QVERIFY(link.startsWith(m_service->origin() + QStringLiteral("/listener/reset?token=")));
    // Opening the link does not use up its token, since the password is still changed with it
    // below.
    QCOMPARE(ListenerAccounts::follow(link), 200);
    const QString resetToken = link.section(QLatin1Char('='), 1);
    m_secrets.append(resetToken);

    // The link's token sets a new password once; the old one and the used link stop working.
    const auto reset = [this](const QString& token, const QString& password) {
        // Goes through the client directly and returns the bare status. A refusal such as 400 is
        // still an answer at this level, and 0 stands for no answer at all.
        QJsonObject body{{"token", token}, {"password", password}};
        const ApiResult<ApiResponse> answer = QCoro::waitFor(m_client->sendJson(
            QByteArrayLiteral("POST"), QStringLiteral("/api/listener/reset-password"), std::move(body), 10s));
        return answer.ok() ? answer.value().status : 0;
    };
    // The order matters: a weak password is refused without using up the token, the next one
    // succeeds, and then even an acceptable password is refused because the token is spent.
    QCOMPARE(reset(resetToken, QStringLiteral("weak")), 400);
    QCOMPARE(reset(resetToken, QStringLiteral("Nuova-Pass1")), 200);
    QCOMPARE(reset(resetToken, QStringLiteral("Altra-Pass2")), 400);
    const QString oldPassword = QLatin1String(ListenerAccounts::password);
    QCOMPARE(codeOf(QCoro::waitFor(m_api->loginListener(login(known, oldPassword)))), QStringLiteral("VL-A13"));
    QCOMPARE(codeOf(QCoro::waitFor(m_api->loginListener(login(known, QStringLiteral("Nuova-Pass1"))))),
        QStringLiteral("success"));
}

// Combines each of the six calls with both tokens into twelve rows. The calls have different
// result types, so each closure reduces its result to a text with codeOf().
void TestListenerContract::requestsWithoutAValidToken_data()
{
    QTest::addColumn<TokenCall>("call");
    QTest::addColumn<OptionalText>("token");

    const QList<std::pair<const char*, TokenCall>> calls{
        {"account", [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.fetchListenerMe())); }},
        {"settings", [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.fetchListenerSettings())); }},
        {"settings update",
            [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.putListenerSettings(ListenerSettings()))); }},
        {"favourites sync", [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.syncListenerFavorites({3}))); }},
        {"favourite toggle", [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.toggleListenerFavorite(3))); }},
        {"history", [](ListenerApi& a) { return codeOf(QCoro::waitFor(a.fetchListenerHistory())); }},
    };
    const QList<std::pair<const char*, OptionalText>> tokens{
        {"no token", std::nullopt},
        {"forged token", QStringLiteral("k3J9c2VjcmV0LXRva2VuLXRoYXQtbm9ib2R5LWlzc3VlZA")},
    };
    for (const auto& [callName, call] : calls) {
        // Builds row names such as "account, no token", so a failure names both the call and the
        // token.
        for (const auto& [tokenName, token] : tokens)
            QTest::addRow("%s, %s", callName, tokenName) << call << token;
    }
}

void TestListenerContract::requestsWithoutAValidToken()
{
    QFETCH(TokenCall, call);
    QFETCH(OptionalText, token);
    // A client of its own, so the row's token never replaces the one in the shared client.
    ApiClient client(m_service->origin(), QStringLiteral("vd-test"));
    client.setListenerToken(token);
    ListenerApi api(&client);
    QCOMPARE(call(api), QStringLiteral("VL-A24"));

    // The same through the raw transport: sign-out and play reports are refused too.
    for (const char* path : {"/api/listener/logout", "/api/listener/play"}) {
        // The raw transport is used because logoutListener() gives no result to inspect. Both
        // paths get the same body.
        const ApiResult<ApiResponse> refused
            = QCoro::waitFor(client.post(QLatin1String(path), QByteArray(R"({"stationId":3,"seconds":0})"), 10s));
        // At this level a 401 is a completed exchange, so the result is ok and the refusal shows
        // only in the status.
        QVERIFY(refused.ok());
        QCOMPARE(refused.value().status, 401);
    }
}

// Depends on running last, when the earlier tests have filled m_secrets. Run on its own it would
// search for the shared password alone.
void TestListenerContract::secretsStayOutOfLogsAndFiles()
{
    for (const char* name : {"requests.log", "listeners.json", "state.json"}) {
        QFile file(m_service->dataPath(QLatin1String(name)));
        // A file that cannot be opened fails the test, since a search that read nothing would
        // otherwise pass.
        QVERIFY2(file.open(QIODevice::ReadOnly), name);
        const QByteArray text = file.readAll();
        for (const QString& secret : m_secrets) {
            QVERIFY2(!text.contains(secret.toUtf8()), name);
            // A secret can also be written as it appears in a URL, where an exclamation mark
            // becomes %21, so that form is searched for as well.
            QVERIFY2(!text.contains(QUrl::toPercentEncoding(secret)), name);
        }
    }
    // The confirmation link was followed, and its token masked in the log.
    QFile log(m_service->dataPath(QStringLiteral("requests.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Shows that the request was logged at all, so the missing token above is due to masking and
    // not to a missing line.
    QVERIFY(log.readAll().contains("GET /listener/confirm?token=*** 200"));
}

QTEST_GUILESS_MAIN(TestListenerContract)
#include "tst_listener_contract.moc"
