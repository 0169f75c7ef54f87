// The listener account endpoints through real sockets: what each operation sends, how it reads the
// answers, which failures become listener failures, and the one retry of a registration.
#include "services/api/listener_api.h"
#include "services/api/raw_json_object.h"
#include "support/test_http_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

using IdList = QList<qint64>;
using OptionalText = std::optional<QString>;

namespace {

// A client and its listener endpoints against one test server.
struct Fixture {
    // The members are destroyed in reverse order, so api goes before the client it was given a raw
    // pointer to, and the client before the server it talks to. Keep this order when adding
    // members.
    TestHttpServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<ListenerApi> api;

    // Starts the server first, because the client needs its origin. On failure client and api stay
    // null, so callers wrap the call in QVERIFY, which leaves the test before either is used.
    // Without an argument the client has no listener token.
    bool start(OptionalText token = std::nullopt)
    {
        if (!server.start())
            return false;
        client = std::make_unique<ApiClient>(server.origin(), QStringLiteral("vd-key"));
        client->setListenerToken(std::move(token));
        api = std::make_unique<ListenerApi>(client.get());
        return true;
    }
};

// Sets three fields and leaves the others at their defaults. Each call builds an equal value, so a
// test can compare a stored answer with a fresh someSettings().
ListenerSettings someSettings()
{
    ListenerSettings::Fields f;
    f.updatedAt = Timestamp::parseIso8601(u"2026-03-05T12:00:00.000Z");
    f.favoriteIds = {7};
    f.volume = 0.5;
    return ListenerSettings(f);
}

// Gives the names in the order of the text, which QJsonObject would lose because it sorts its
// keys. Text that does not parse gives an empty list, so it fails against any expected list that
// has names.
QStringList memberNames(QStringView json)
{
    QStringList names;
    for (const RawJsonObject::Member& member : RawJsonObject::parse(json).value_or(QList<RawJsonObject::Member>()))
        names.append(member.name);
    return names;
}

// The result is a view that owns no text, which is why requests() keeps the body in a named local
// while it reads the nested settings. A missing name or text that does not parse gives an empty
// view.
QStringView memberText(QStringView json, QStringView name)
{
    for (const RawJsonObject::Member& member : RawJsonObject::parse(json).value_or(QList<RawJsonObject::Member>())) {
        if (member.name == name)
            return member.value;
    }
    return {};
}

// Null means that the error is not a listener failure, for example a plain timeout. Tests that
// read the code through this pointer need an error of the listener kind.
const ListenerApiException* listenerFailure(const ApiError& error)
{
    return error.listenerFailure();
}

using Call = std::function<void(ListenerApi&)>;

// Serves both the nested settings of sign-in and registration and the top level of a settings
// update. All nine names are expected although someSettings() fills only three, so unset fields
// must be sent as well, and in this order.
const QStringList kSettingsKeys{"updatedAt", "favoriteIds", "scheduleEnabled", "schedule", "autoPlayEnabled",
    "autoPlayStationId", "localeCode", "volume", "liveChatVisible"};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with a _data
// partner once for each row. Each test builds its own Fixture, so no server, client or token
// passes from one row to the next.
class TestListenerApi : public QObject {
    Q_OBJECT
private slots:
    void requests_data();
    void requests();
    void signInAnswer();
    void meKeepsTheClientsToken();
    void registration_data();
    void registration();
    void registrationRetriedOnceOnATimeout();
    void passwordReset_data();
    void passwordReset();
    void transportFailuresOfTheWrappedCalls();
    void otherCallsPassNetworkFailuresOn();
    void logout_data();
    void logout();
    void settingsBothWays();
    void favourites_data();
    void favourites();
    void history_data();
    void history();
};

// Each row carries a closure that runs one operation to its end, and the request that it must
// produce. An empty bodyKeys means that no body may be sent at all.
void TestListenerApi::requests_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("bodyKeys");

    // The closure captures the login by value because it runs in requests(), long after this
    // function has returned. The cast to void drops the result, since these rows look only at the
    // request.
    const ListenerApi::Login login{QStringLiteral(" a@b.it "), QStringLiteral("Pw1!pw1!"), {3, 4}, someSettings()};
    QTest::newRow("sign-in") << Call([login](ListenerApi& a) { (void)QCoro::waitFor(a.loginListener(login)); })
                             << QByteArray("POST") << "/api/listener/login"
                             << QStringList{"email", "password", "favoriteIds", "settings"};
    // The fields here run e-mail, name, password, while the body is expected as e-mail, password,
    // name. The two orders are independent, so changing one does not excuse changing the other.
    const ListenerApi::Registration registration{
        QStringLiteral("a@b.it"), QStringLiteral("Ada"), QStringLiteral("Pw1!pw1!"), {3}, someSettings()};
    QTest::newRow("registration") << Call([registration](ListenerApi& a) {
        (void)QCoro::waitFor(a.registerListener(registration));
    }) << QByteArray("POST") << "/api/listener/register"
                                  << QStringList{"email", "password", "name", "favoriteIds", "settings"};
    QTest::newRow("password reset") << Call(
        [](ListenerApi& a) { (void)QCoro::waitFor(a.forgotListenerPassword(QStringLiteral(" a@b.it "))); })
                                    << QByteArray("POST") << "/api/listener/forgot-password" << QStringList{"email"};
    QTest::newRow("sign-out") << Call([](ListenerApi& a) { QCoro::waitFor(a.logoutListener()); }) << QByteArray("POST")
                              << "/api/listener/logout" << QStringList{};
    QTest::newRow("account") << Call([](ListenerApi& a) { (void)QCoro::waitFor(a.fetchListenerMe()); })
                             << QByteArray("GET") << "/api/listener/me" << QStringList{};
    QTest::newRow("settings") << Call([](ListenerApi& a) { (void)QCoro::waitFor(a.fetchListenerSettings()); })
                              << QByteArray("GET") << "/api/listener/settings" << QStringList{};
    QTest::newRow("settings update") << Call(
        [](ListenerApi& a) { (void)QCoro::waitFor(a.putListenerSettings(someSettings())); })
                                     << QByteArray("PUT") << "/api/listener/settings" << kSettingsKeys;
    QTest::newRow("favourites sync") << Call([](ListenerApi& a) {
        (void)QCoro::waitFor(a.syncListenerFavorites({5, 6}));
    }) << QByteArray("POST") << "/api/listener/favorites/sync"
                                     << QStringList{"stationIds"};
    // The id does not fit in 32 bits. If it were narrowed on its way into the path, 9876543210
    // would become 1286608618 and the path comparison would fail.
    QTest::newRow("favourite toggle") << Call(
        [](ListenerApi& a) { (void)QCoro::waitFor(a.toggleListenerFavorite(9876543210)); })
                                      << QByteArray("POST") << "/api/listener/favorites/9876543210" << QStringList{};
    QTest::newRow("history") << Call([](ListenerApi& a) { (void)QCoro::waitFor(a.fetchListenerHistory()); })
                             << QByteArray("GET") << "/api/listener/history" << QStringList{};
}

// Runs the row's operation against a server that gives the same answer to everything, then
// inspects the recorded request. Whether the operation accepts "{}" as its answer does not matter
// here.
void TestListenerApi::requests()
{
    QFETCH(Call, call);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QStringList, bodyKeys);

    Fixture f;
    // The token has blanks around it while both listener headers are expected as "tok-7", so this
    // also checks that it is trimmed before it is sent.
    QVERIFY(f.start(QStringLiteral(" tok-7 ")));
    f.server.setFallback(ScriptedResponse::json(200, "{}"));
    call(*f.api);

    // Comes before constFirst(), which must not be called on an empty list. It also shows that no
    // operation repeats itself after an ordinary answer.
    QCOMPARE(f.server.requests().size(), 1);
    const RecordedRequest& request = f.server.requests().constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path(), path);
    QCOMPARE(request.header("X-Vellora-Key"), QByteArray("vd-key"));
    QCOMPARE(request.header("X-Vellora-Listener"), QByteArray("tok-7"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-7"));
    // An operation without a body must not announce a content type either. The early return is
    // needed because the checks below demand that header and a JSON object.
    if (bodyKeys.isEmpty()) {
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
        return;
    }
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    const QString body = QString::fromUtf8(request.body);
    QCOMPARE(memberNames(body), bodyKeys);
    // Only the sign-in and registration rows nest the settings under this name. The settings
    // update sends them as the whole body, which the comparison above has already covered.
    if (bodyKeys.contains(QStringLiteral("settings")))
        QCOMPARE(memberNames(memberText(body, u"settings")), kSettingsKeys);
}

void TestListenerApi::signInAnswer()
{
    Fixture f;
    QVERIFY(f.start());
    // The ids come as numbers, texts and junk: 3 and "4" are kept as 3 and 4, while 0, -2 and "x"
    // are dropped without failing the sign-in. The station id "12" is likewise read from a text.
    f.server.enqueue(ScriptedResponse::json(200,
        R"({"token":"t-1","user":{"id":5,"email":"a@b.it","name":"Ada"},"favoriteIds":[3,"4",0,-2,"x"],)"
        R"("settings":{"autoPlayStationId":"12","localeCode":"en"}})"));
    const ListenerApi::Login login{QStringLiteral(" a@b.it "), QStringLiteral("pw"), {1, 2}, ListenerSettings()};
    const ApiResult<ListenerAccount> account = QCoro::waitFor(f.api->loginListener(login));
    QVERIFY(account.ok());
    QCOMPARE(account.value().id(), 5);
    QCOMPARE(account.value().token(), QStringLiteral("t-1"));
    QCOMPARE(account.value().favoriteIds(), IdList({3, 4}));
    QCOMPARE(account.value().settings()->autoPlayStationId(), std::optional<qint64>(12));
    // The e-mail goes as given; the favourites sent are the computer's.
    const QJsonObject sent = QJsonDocument::fromJson(f.server.requests().constFirst().body).object();
    QCOMPARE(sent.value("email").toString(), QStringLiteral(" a@b.it "));
    // The request carries 1 and 2 while the answer carries 3 and 4, so the two lists cannot be
    // mistaken for each other.
    QCOMPARE(sent.value("favoriteIds").toArray(), QJsonArray({1, 2}));
}

// The answer to this call has its user fields at the top level and no token. The account must
// therefore take its token from the client, or a caller would lose the session on a refresh.
void TestListenerApi::meKeepsTheClientsToken()
{
    Fixture f;
    QVERIFY(f.start(QStringLiteral("in-use")));
    f.server.enqueue(ScriptedResponse::json(200, R"({"id":5,"email":"a@b.it","name":"Ada"})"));
    const ApiResult<ListenerAccount> account = QCoro::waitFor(f.api->fetchListenerMe());
    QVERIFY(account.ok());
    QCOMPARE(account.value().token(), QStringLiteral("in-use"));
    QCOMPARE(account.value().email(), QStringLiteral("a@b.it"));
}

// An empty code marks a row that must succeed, and only then are waiting and accountId compared.
// The httpStatus column counts only for rows with a code.
void TestListenerApi::registration_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("waiting");
    QTest::addColumn<qint64>("accountId");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("httpStatus");

    QTest::newRow("needs e-mail confirmation")
        << 200 << QByteArray(R"({"requiresEmailConfirmation":true,"message":"Ti abbiamo inviato..."})") << true
        << qint64(0) << "" << qint64(0);
    // Only a JSON true asks for confirmation. The text "true" counts as not set, so the user is
    // read and the result is account 4.
    QTest::newRow("a confirmation flag that is a text signs in")
        << 200 << QByteArray(R"({"requiresEmailConfirmation":"true","user":{"id":4},"token":"t"})") << false
        << qint64(4) << "" << qint64(0);
    QTest::newRow("signed in at once") << 201 << QByteArray(R"({"user":{"id":4},"token":"t"})") << false << qint64(4)
                                       << "" << qint64(0);
    QTest::newRow("already registered") << 409 << QByteArray(R"({"error":"Questa email è già registrata."})") << false
                                        << qint64(0) << "VL-A12" << qint64(409);
    QTest::newRow("password rules") << 400
                                    << QByteArray(R"({"error":"La password deve contenere almeno 8 caratteri."})")
                                    << false << qint64(0) << "VL-A20" << qint64(400);
    // A 200 can still end in a failure: the array cannot be read as an answer, and the failure
    // keeps the 200 as its status.
    QTest::newRow("an answer that is no object")
        << 200 << QByteArray("[]") << false << qint64(0) << "VL-A05" << qint64(200);
}

void TestListenerApi::registration()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(bool, waiting);
    QFETCH(qint64, accountId);
    QFETCH(QString, code);

    Fixture f;
    QVERIFY(f.start());
    f.server.setFallback(ScriptedResponse::json(status, answer));
    const ListenerApi::Registration registration{
        QStringLiteral("a@b.it"), QStringLiteral("Ada"), QStringLiteral("Pw1!pw1!"), {}, ListenerSettings()};
    const ApiResult<ListenerAuthResult> result = QCoro::waitFor(f.api->registerListener(registration));
    // Holds for the refused rows as well: a 409 or a 400 is an answer, and an answer is not
    // retried. Only the timeout test below expects a second request.
    QCOMPARE(f.server.requests().size(), 1);
    if (!code.isEmpty()) {
        QVERIFY(!result.ok());
        QVERIFY(listenerFailure(result.error()));
        QCOMPARE(listenerFailure(result.error())->code, code);
        // QTEST compares with the named column of the current row, so httpStatus needs no QFETCH
        // of its own.
        QTEST(listenerFailure(result.error())->httpStatus, "httpStatus");
        return;
    }
    QVERIFY(result.ok());
    QCOMPARE(result.value().requiresEmailConfirmation(), waiting);
    // The two outcomes exclude each other. Waiting for confirmation means no account but a message
    // code, and signed in means an account and no message code.
    if (waiting) {
        QVERIFY(!result.value().account());
        QCOMPARE(result.value().messageCode(), OptionalText(QStringLiteral("VL-A10")));
    } else {
        QCOMPARE(result.value().account()->id(), accountId);
        QCOMPARE(result.value().messageCode(), std::nullopt);
    }
}

// Covers three cases with one server: a timeout followed by an answer, two timeouts, and a sign-in
// that times out. The request count tells them apart.
void TestListenerApi::registrationRetriedOnceOnATimeout()
{
    Fixture f;
    QVERIFY(f.start());
    ScriptedResponse late = ScriptedResponse::json(200, R"({"requiresEmailConfirmation":true})");
    late.headDelay = 1500ms;
    // Queued answers are used in order, so the first attempt meets the late one and the retry the
    // prompt one.
    f.server.enqueue(late);
    f.server.enqueue(ScriptedResponse::json(200, R"({"requiresEmailConfirmation":true})"));
    // Shortens the limits so that the test need not wait for them: 25 s becomes 250 ms, well below
    // the 1500 ms delay of the late answer. Keep the delay above every scaled limit used here.
    f.client->setTimeLimitScale(0.01);
    const ListenerApi::Registration registration{
        QStringLiteral("a@b.it"), QStringLiteral("Ada"), QStringLiteral("Pw1!pw1!"), {}, ListenerSettings()};
    const ApiResult<ListenerAuthResult> second = QCoro::waitFor(f.api->registerListener(registration));
    QVERIFY(second.ok());
    QVERIFY(second.value().requiresEmailConfirmation());
    QCOMPARE(f.server.requests().size(), 2);
    // The retry must repeat the first body byte for byte, settings included.
    QCOMPARE(f.server.requests().at(1).body, f.server.requests().at(0).body);

    // Two timeouts: the second one is final, and named with the registration's 25 s.
    f.server.clearRequests();
    // From here on every request is answered late. The handler stays in place for the sign-in
    // below, which depends on it for its own timeout.
    f.server.setHandler([late](const RecordedRequest&) { return late; });
    const ApiResult<ListenerAuthResult> failed = QCoro::waitFor(f.api->registerListener(registration));
    QVERIFY(!failed.ok());
    QCOMPARE(listenerFailure(failed.error())->code, QStringLiteral("VL-A01"));
    // The detail names the unscaled limit, although the test waited only a fraction of it.
    QCOMPARE(listenerFailure(failed.error())->detail, OptionalText(QStringLiteral("timeout 25s")));
    QCOMPARE(f.server.requests().size(), 2);

    // Sign-in is never repeated.
    f.server.clearRequests();
    const ListenerApi::Login login{QStringLiteral("a@b.it"), QStringLiteral("pw"), {}, ListenerSettings()};
    const ApiResult<ListenerAccount> signIn = QCoro::waitFor(f.api->loginListener(login));
    QCOMPARE(listenerFailure(signIn.error())->detail, OptionalText(QStringLiteral("timeout 20s")));
    QCOMPARE(f.server.requests().size(), 1);
}

// The code column has two meanings: with fails false it is the value of the successful result, and
// with fails true it is the code of the listener failure.
void TestListenerApi::passwordReset_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("fails");

    QTest::newRow("no message") << 200 << QByteArray("{}") << "VL-A26" << false;
    QTest::newRow("a message nobody knows") << 200 << QByteArray(R"({"message":"ok"})") << "VL-A26" << false;
    QTest::newRow("the reset text") << 200 << QByteArray(R"({"message":"Ti abbiamo inviato il link per reimpostare."})")
                                    << "VL-A26" << false;
    // A recognised text replaces the default VL-A26 with its own code, yet the call still counts
    // as a success because the status is 200.
    QTest::newRow("a recognised message")
        << 200 << QByteArray(R"({"message":"Recupero temporaneamente sospeso"})") << "VL-A22" << false;
    // A message of the wrong type is not treated like a missing one: it fails the call even though
    // the status is 200.
    QTest::newRow("a message that is no text") << 200 << QByteArray(R"({"message":5})") << "VL-A04" << true;
    QTest::newRow("e-mail missing") << 400 << QByteArray(R"({"error":"Email richiesta."})") << "VL-A15" << true;
}

void TestListenerApi::passwordReset()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, code);
    QFETCH(bool, fails);

    Fixture f;
    QVERIFY(f.start());
    f.server.setFallback(ScriptedResponse::json(status, answer));
    // The blanks around the address are removed before sending, unlike at sign-in, which sends the
    // address as given.
    const ApiResult<QString> result = QCoro::waitFor(f.api->forgotListenerPassword(QStringLiteral("  a@b.it ")));
    QCOMPARE(
        QJsonDocument::fromJson(f.server.requests().constFirst().body).object(), QJsonObject({{"email", "a@b.it"}}));
    // Checked before the next line, which reads either the value or the failure depending on how
    // the call ended.
    QCOMPARE(!result.ok(), fails);
    QCOMPARE(result.ok() ? result.value() : listenerFailure(result.error())->code, code);
}

// A lost connection during a password reset is turned into a listener failure with a code and a
// kind. The next test shows the calls that leave such errors as they are.
void TestListenerApi::transportFailuresOfTheWrappedCalls()
{
    Fixture f;
    QVERIFY(f.start());
    f.server.setFallback(ScriptedResponse::resetConnection());
    const ApiResult<QString> reset = QCoro::waitFor(f.api->forgotListenerPassword(QStringLiteral("a@b.it")));
    QVERIFY(!reset.ok());
    QCOMPARE(listenerFailure(reset.error())->code, QStringLiteral("VL-A02"));
    QCOMPARE(listenerFailure(reset.error())->kind, ListenerFailureKind::Unreachable);
}

// For these calls a timeout arrives as a plain ApiError, so listenerFailure() is null and callers
// have to ask isTimeout() instead.
void TestListenerApi::otherCallsPassNetworkFailuresOn()
{
    Fixture f;
    QVERIFY(f.start(QStringLiteral("tok")));
    ScriptedResponse late = ScriptedResponse::json(200, "{}");
    late.headDelay = 1500ms;
    f.server.setFallback(late);
    f.client->setTimeLimitScale(0.01);
    const ApiResult<ListenerSettings> settings = QCoro::waitFor(f.api->fetchListenerSettings());
    QVERIFY(!settings.ok());
    QVERIFY(settings.error().isTimeout());
    QVERIFY(!listenerFailure(settings.error()));

    // An error answer is still a listener failure.
    f.server.setFallback(ScriptedResponse::json(401, R"({"error":"Accedi per continuare."})"));
    // The client keeps its shortened limits, so this call works only because the new fallback
    // answers without the delay.
    const ApiResult<bool> toggled = QCoro::waitFor(f.api->toggleListenerFavorite(3));
    QVERIFY(!toggled.ok());
    QCOMPARE(listenerFailure(toggled.error())->code, QStringLiteral("VL-A24"));
    QCOMPARE(listenerFailure(toggled.error())->httpStatus, 401);
}

// The requests column is the exact number the server must see, except that -1 means at least one.
// A reset connection leaves the exact number open.
void TestListenerApi::logout_data()
{
    QTest::addColumn<OptionalText>("token");
    QTest::addColumn<ScriptedResponse>("answer");
    QTest::addColumn<int>("requests");

    QTest::newRow("without a token") << OptionalText() << ScriptedResponse::json(200, "{}") << 0;
    // A token made only of blanks counts as no token, so nothing is sent.
    QTest::newRow("with a blank token") << OptionalText(QStringLiteral("  ")) << ScriptedResponse::json(200, "{}") << 0;
    QTest::newRow("with a token") << OptionalText(QStringLiteral("tok")) << ScriptedResponse::json(200, "{}") << 1;
    QTest::newRow("refused") << OptionalText(QStringLiteral("tok")) << ScriptedResponse::json(401, "{}") << 1;
    QTest::newRow("connection reset") << OptionalText(QStringLiteral("tok")) << ScriptedResponse::resetConnection()
                                      << -1;
}

// The call yields no result to check, so a refusal or a reset connection must simply let it
// finish. What remains to compare is the request count and the client's token.
void TestListenerApi::logout()
{
    QFETCH(OptionalText, token);
    QFETCH(ScriptedResponse, answer);
    QFETCH(int, requests);

    Fixture f;
    // The token is compared with the client's at the end, blanks included: the row with "  " shows
    // that the client stores it as given.
    QVERIFY(f.start(token));
    f.server.setFallback(answer);
    QCoro::waitFor(f.api->logoutListener());
    if (requests < 0)
        QVERIFY(!f.server.requests().isEmpty());
    else
        QCOMPARE(f.server.requests().size(), requests);
    // Signing out on the service leaves the token to the session.
    QCOMPARE(f.client->listenerToken(), token);
}

void TestListenerApi::settingsBothWays()
{
    Fixture f;
    QVERIFY(f.start(QStringLiteral("tok")));
    // Echoing the PUT body sends the settings through the client's writer and then its reader, so
    // a field that either of them loses shows up below. A GET receives an empty object.
    f.server.setHandler([](const RecordedRequest& request) {
        // The service stores what it was sent and adds nothing.
        return ScriptedResponse::json(200, request.method == "PUT" ? request.body : QByteArray("{}"));
    });
    const ApiResult<ListenerSettings> stored = QCoro::waitFor(f.api->putListenerSettings(someSettings()));
    QVERIFY(stored.ok());
    QCOMPARE(stored.value().favoriteIds(), IdList{7});
    QCOMPARE(stored.value().volume(), std::optional<double>(0.5));
    QCOMPARE(stored.value().updatedAt(), someSettings().updatedAt());

    const ApiResult<ListenerSettings> empty = QCoro::waitFor(f.api->fetchListenerSettings());
    QVERIFY(empty.ok());
    // An empty object is a valid answer and gives the defaults: the schedule is on and there is no
    // time of change.
    QVERIFY(empty.value().scheduleEnabled());
    QCOMPARE(empty.value().updatedAt(), std::nullopt);

    // The echoing handler is taken out so that the fallback can answer the next GET.
    f.server.setHandler({});
    f.server.setFallback(ScriptedResponse::json(200, R"({"volume":"high"})"));
    const ApiResult<ListenerSettings> wrong = QCoro::waitFor(f.api->fetchListenerSettings());
    QVERIFY(!wrong.ok());
    // A volume that is a text fails the whole answer, unlike a bad id in a list of favourites,
    // which is merely left out. The error is a decode failure.
    QVERIFY(wrong.error().decodeFailure());
}

// Each answer serves two operations: the toggle reads favorite, and the sync reads favoriteIds.
void TestListenerApi::favourites_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("favorite");
    QTest::addColumn<IdList>("synced");

    QTest::newRow("true") << QByteArray(R"({"favorite":true,"favoriteIds":[5,"6",0]})") << true << IdList{5, 6};
    // Neither wrong type is an error. The text "true" gives false, and the text "5" in place of a
    // list gives an empty list.
    QTest::newRow("the text true is not true")
        << QByteArray(R"({"favorite":"true","favoriteIds":"5"})") << false << IdList{};
    QTest::newRow("missing") << QByteArray("{}") << false << IdList{};
}

void TestListenerApi::favourites()
{
    QFETCH(QByteArray, answer);
    Fixture f;
    QVERIFY(f.start(QStringLiteral("tok")));
    f.server.setFallback(ScriptedResponse::json(200, answer));
    const ApiResult<bool> toggled = QCoro::waitFor(f.api->toggleListenerFavorite(5));
    QVERIFY(toggled.ok());
    QTEST(toggled.value(), "favorite");
    const ApiResult<IdList> synced = QCoro::waitFor(f.api->syncListenerFavorites({5, 6}));
    QVERIFY(synced.ok());
    // The result comes from the answer and not from the ids sent: 5 and 6 go out in each row, yet
    // two rows expect an empty list.
    QTEST(synced.value(), "synced");
    // Index 1 is the sync, because the toggle above was the first request.
    QCOMPARE(QJsonDocument::fromJson(f.server.requests().at(1).body).object(),
        QJsonObject({{"stationIds", QJsonArray({5, 6})}}));
}

// Missing or null items mean an empty history, while items of the wrong type, or a wrong element
// in the list, fail the call. The ids of a failing row are not compared.
void TestListenerApi::history_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<IdList>("ids");
    QTest::addColumn<bool>("ok");

    QTest::newRow("in the service's order")
        << QByteArray(R"({"items":[{"id":9,"name":"Nove","playUrl":"https://x.example/9.mp3"},)"
                      R"({"id":3,"name":"Tre","playUrl":"https://x.example/3.mp3"}]})")
        << IdList{9, 3} << true;
    QTest::newRow("no items") << QByteArray("{}") << IdList{} << true;
    QTest::newRow("null items") << QByteArray(R"({"items":null})") << IdList{} << true;
    QTest::newRow("items that are no list") << QByteArray(R"({"items":{}})") << IdList{} << false;
    QTest::newRow("an item that is no object") << QByteArray(R"({"items":[3]})") << IdList{} << false;
}

void TestListenerApi::history()
{
    QFETCH(QByteArray, answer);
    QFETCH(IdList, ids);
    QFETCH(bool, ok);
    Fixture f;
    QVERIFY(f.start(QStringLiteral("tok")));
    f.server.setFallback(ScriptedResponse::json(200, answer));
    const ApiResult<QList<Station>> history = QCoro::waitFor(f.api->fetchListenerHistory());
    QCOMPARE(history.ok(), ok);
    // A failed result has no history to read, so the row ends here.
    if (!ok)
        return;
    IdList received;
    // The ids are collected as they come, so 9 before 3 shows that nothing is sorted. The address
    // in the answer must not survive: station 9 plays from /s/9.
    for (const Station& station : history.value()) {
        received.append(station.id());
        // Read like every station of the service: played through the relay path.
        QCOMPARE(station.playUrl(), QStringLiteral("/s/%1").arg(station.id()));
    }
    QCOMPARE(received, ids);
}

// Gives the tests a QCoreApplication, whose event loop the sockets and waitFor() need, without
// requiring a display. The moc file is included below because the Q_OBJECT class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestListenerApi)
#include "tst_listener_api.moc"
