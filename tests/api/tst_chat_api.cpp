// The chat endpoints through real sockets: the read with "after", the presence ping that answers 0
// on every failure, and the send with its pre-checks, headers, failures and local fallback.
#include "services/api/chat_api.h"
#include "support/test_http_server.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace std::chrono_literals;

// The data tables store their columns as meta types, which is what these declarations provide. The
// macro has to stand outside any namespace and before the first addColumn() that uses the type.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Each test, and each row of a table, makes its own fixture, so scripted answers and recorded
// requests never carry over. The server is declared first and therefore outlives the client and
// the API when the fixture is destroyed.
struct Fixture {
    TestHttpServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<ChatApi> api;

    // The server has to listen before the client can be given its origin. Pass std::nullopt to
    // test a client with no listener token; the default is signed in.
    bool start(std::optional<QString> token = QStringLiteral("tok"))
    {
        if (!server.start())
            return false;
        client = std::make_unique<ApiClient>(server.origin(), QStringLiteral("vd-key"));
        client->setListenerToken(std::move(token));
        // Shrinks the time limits to a hundredth, so a limit of 8 s becomes 80 ms and the timeout
        // row ends quickly. A scripted delay has to exceed the scaled limit to count as late.
        client->setTimeLimitScale(0.01);
        api = std::make_unique<ChatApi>(client.get());
        return true;
    }
};

} // namespace

class TestChatApi : public QObject {
    Q_OBJECT
private slots:
    void readAsksAfterOnlyWhenGiven_data();
    void readAsksAfterOnlyWhenGiven();
    void readFailures_data();
    void readFailures();
    void presence_data();
    void presence();
    void presenceWithoutAStationSendsNothing();
    void sendPreChecks_data();
    void sendPreChecks();
    void sendRequest();
    void sendFailures_data();
    void sendFailures();
    void sendSuccess_data();
    void sendSuccess();
};

void TestChatApi::readAsksAfterOnlyWhenGiven_data()
{
    QTest::addColumn<std::optional<qint64>>("after");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("none") << std::optional<qint64>() << QByteArray("/api/chat/21");
    // A negative id is treated like no id and left out of the query, while 0 is a real value and
    // is sent.
    QTest::newRow("negative") << std::optional<qint64>(-1) << QByteArray("/api/chat/21");
    QTest::newRow("zero") << std::optional<qint64>(0) << QByteArray("/api/chat/21?after=0");
    // Larger than 32 bits can hold, so a narrowing anywhere on the way to the URL would change the
    // target.
    QTest::newRow("an id") << std::optional<qint64>(9876543210) << QByteArray("/api/chat/21?after=9876543210");
}

void TestChatApi::readAsksAfterOnlyWhenGiven()
{
    QFETCH(std::optional<qint64>, after);
    Fixture f;
    QVERIFY(f.start());
    // The answer is queued before the call, so it is ready when the request arrives.
    f.server.enqueue(ScriptedResponse::json(200, R"({"latestId":3,"messages":[{"id":3,"text":"hi"}]})"));
    const ApiResult<LiveChatSnapshot> answer = QCoro::waitFor(f.api->fetchChat(21, after));
    QVERIFY(answer.ok());
    QCOMPARE(answer.value().messages().size(), 1);
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.server.requests().first().method, QByteArray("GET"));
    // QTEST compares with the column of that name in the current row, so "target" needs no QFETCH.
    QTEST(f.server.requests().first().target, "target");
}

void TestChatApi::readFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // A 204 is a success in HTTP, but this read needs a 200 and reports it as a failure.
    QTest::newRow("not 200") << 204 << QByteArray() << "Chat non disponibile";
    // The body is usable JSON on purpose: the status alone must decide, whatever the body holds.
    QTest::newRow("server error") << 500 << QByteArray(R"({"latestId":1})") << "Chat non disponibile";
    // An id sent as a string makes the read fail instead of being converted. The empty message in
    // this row and the next means that only the failure itself is checked, not its text.
    QTest::newRow("wrong kind") << 200 << QByteArray(R"({"latestId":"1"})") << QString();
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << QString();
}

void TestChatApi::readFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(ScriptedResponse::json(status, body));
    const ApiResult<LiveChatSnapshot> answer = QCoro::waitFor(f.api->fetchChat(4, std::nullopt));
    QVERIFY(!answer.ok());
    if (!message.isEmpty()) {
        QVERIFY(answer.error().catalogFailure());
        QCOMPARE(answer.error().message(), message);
    }
}

void TestChatApi::presence_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<qint64>("count");
    QTest::newRow("count") << ScriptedResponse::json(200, R"({"listeners":12})") << qint64(12);
    // Fractions are cut off, not rounded: 3.9 gives 3.
    QTest::newRow("truncated") << ScriptedResponse::json(200, R"({"listeners":3.9})") << qint64(3);
    QTest::newRow("missing") << ScriptedResponse::json(200, "{}") << qint64(0);
    // The body carries a count of 12 in this row and the next, so a result of 0 shows that it was
    // ignored because of the status. Even a 201 is not accepted.
    QTest::newRow("503") << ScriptedResponse::json(503, R"({"listeners":12})") << qint64(0);
    QTest::newRow("201") << ScriptedResponse::json(201, R"({"listeners":12})") << qint64(0);
    QTest::newRow("not JSON") << ScriptedResponse::json(200, "nope") << qint64(0);
    QTest::newRow("reset") << ScriptedResponse::resetConnection() << qint64(0);
    ScriptedResponse late = ScriptedResponse::json(200, R"({"listeners":12})");
    late.headDelay = 400ms; // beyond the 8 s limit as the test scales it
    QTest::newRow("timeout") << late << qint64(0);
}

void TestChatApi::presence()
{
    QFETCH(ScriptedResponse, response);
    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(response);
    QTEST(QCoro::waitFor(f.api->pingChatPresence(8, QStringLiteral("5f3a"))), "count");
    // Qt itself resends once after a reset.
    QVERIFY(!f.server.requests().isEmpty());
    // With a resend there may be more than one request, so the test looks at the last instead of
    // requiring exactly one.
    const RecordedRequest& request = f.server.requests().last();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/api/chat/presence/8"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    // Comparing parsed objects ignores spacing and key order, but an additional field would still
    // fail.
    QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonObject({{"sessionId", "5f3a"}}));
}

void TestChatApi::presenceWithoutAStationSendsNothing()
{
    Fixture f;
    QVERIFY(f.start());
    // A failed ping also gives 0, so the return value alone proves little here. The empty request
    // list at the end shows that the call stopped before the network.
    QCOMPARE(QCoro::waitFor(f.api->pingChatPresence(0, QStringLiteral("5f3a"))), 0);
    QCOMPARE(QCoro::waitFor(f.api->pingChatPresence(-3, QStringLiteral("5f3a"))), 0);
    QVERIFY(f.server.requests().isEmpty());
}

void TestChatApi::sendPreChecks_data()
{
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<qint64>("stationId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("status");
    QTest::newRow("empty") << std::optional<QString>(QStringLiteral("tok")) << qint64(3) << ""
                           << "VL-C01" << qint64(400);
    // Everything is wrong in this row: blank text, no token and no station. Getting VL-C01 fixes
    // the order, with the text checked before the other two.
    QTest::newRow("only spaces, also without a token") << std::optional<QString>() << qint64(0) << " \t "
                                                       << "VL-C01" << qint64(400);
    QTest::newRow("no token") << std::optional<QString>() << qint64(3) << "ciao"
                              << "VL-C02" << qint64(401);
    // A token of spaces counts as no token, so it gives the same code and status as the row above.
    QTest::newRow("blank token") << std::optional<QString>(QStringLiteral("  ")) << qint64(3) << "ciao"
                                 << "VL-C02" << qint64(401);
    QTest::newRow("no station") << std::optional<QString>(QStringLiteral("tok")) << qint64(0) << "ciao"
                                << "VL-C03" << qint64(400);
}

void TestChatApi::sendPreChecks()
{
    QFETCH(std::optional<QString>, token);
    QFETCH(qint64, stationId);
    QFETCH(QString, text);
    Fixture f;
    QVERIFY(f.start(token));
    const ApiResult<LiveChatMessage> sent = QCoro::waitFor(f.api->sendChat(stationId, text));
    QVERIFY(!sent.ok());
    // listenerFailure() gives a pointer, so it has to be checked before the fields are read. A
    // null would mean that the error is of another kind.
    const ListenerApiException* failure = sent.error().listenerFailure();
    QVERIFY(failure);
    QTEST(failure->code, "code");
    QTEST(failure->httpStatus, "status");
    // The refusal is made locally, yet it has the same kind as a server's answer and a status of
    // 400 or 401, so callers can handle both in one way.
    QCOMPARE(failure->kind, ListenerFailureKind::Server);
    QVERIFY(f.server.requests().isEmpty());
}

void TestChatApi::sendRequest()
{
    Fixture f;
    // The spaces around the token must be gone from both headers checked below, just as those
    // around the text must be gone from the body.
    QVERIFY(f.start(QStringLiteral(" tok ")));
    f.server.enqueue(ScriptedResponse::json(200, R"({"message":{"id":77,"name":"Ada","text":"ciao"}})"));
    (void)QCoro::waitFor(f.api->sendChat(12, QStringLiteral("  ciao  ")));
    QCOMPARE(f.server.requests().size(), 1);
    const RecordedRequest& request = f.server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.target, QByteArray("/api/chat/12"));
    // Sending names the charset, while the presence ping uses plain "application/json". The
    // comparison is exact, so the two are not interchangeable.
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QCOMPARE(request.header("X-Vellora-Key"), QByteArray("vd-key"));
    // The token travels twice: behind "Bearer" here and bare in the listener header on the next
    // line.
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok"));
    QCOMPARE(request.header("X-Vellora-Listener"), QByteArray("tok"));
    QCOMPARE(QJsonDocument::fromJson(request.body).object(), QJsonObject({{"text", "ciao"}}));
}

void TestChatApi::sendFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<QString>>("detail");
    // A text without a code of its own gets the general VL-C04, and the service's wording is kept
    // in the detail.
    QTest::newRow("unknown text") << 403 << QByteArray(R"({"error":"Vietato dal moderatore"})") << "VL-C04"
                                  << std::optional<QString>(QStringLiteral("Vietato dal moderatore"));
    // With no error text to pass on, the detail must be unset, which is not the same as an empty
    // string. The next row expects this for valid JSON that is not an object.
    QTest::newRow("no body") << 500 << QByteArray() << "VL-C04" << std::optional<QString>();
    QTest::newRow("not an object") << 502 << QByteArray("[1]") << "VL-C04" << std::optional<QString>();
    // Here the text selects the code: a wording the client knows gives VL-A13 instead of VL-C04,
    // although the request was a chat message. The detail still holds the text.
    QTest::newRow("a known text") << 400 << QByteArray(R"({"error":"Credenziali non valide."})") << "VL-A13"
                                  << std::optional<QString>(QStringLiteral("Credenziali non valide."));
}

void TestChatApi::sendFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(ScriptedResponse::json(status, body));
    const ApiResult<LiveChatMessage> sent = QCoro::waitFor(f.api->sendChat(5, QStringLiteral("ciao")));
    QVERIFY(!sent.ok());
    const ListenerApiException* failure = sent.error().listenerFailure();
    QVERIFY(failure);
    QTEST(failure->code, "code");
    // The column is an int because the scripted response takes one, so it is widened here to match
    // the type of httpStatus.
    QCOMPARE(failure->httpStatus, qint64(status));
    QCOMPARE(failure->kind, ListenerFailureKind::Server);
    QTEST(failure->detail, "detail");
}

void TestChatApi::sendSuccess_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("fromService");
    // The keys are capitalised and the id is a string, and both must be understood: "901" becomes
    // the number 901.
    QTest::newRow("the service's message")
        << QByteArray(R"({"message":{"Id":"901","Name":"Ada","Text":"ciao","IsEmoji":true}})") << true;
    // In this row and the two below the send worked but no usable message came back. That must not
    // turn into an error, so the client builds the message itself.
    QTest::newRow("no message") << QByteArray(R"({"ok":true})") << false;
    QTest::newRow("message not an object") << QByteArray(R"({"message":"sent"})") << false;
    QTest::newRow("no body") << QByteArray() << false;
}

void TestChatApi::sendSuccess()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, fromService);
    Fixture f;
    QVERIFY(f.start());
    // Sending accepts a 201, unlike the presence ping, which gives 0 for that status.
    f.server.enqueue(ScriptedResponse::json(201, body));
    // Start of the time window for the local message, whose id is the current time in
    // milliseconds. It has to be read before the send.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ApiResult<LiveChatMessage> sent = QCoro::waitFor(f.api->sendChat(5, QStringLiteral(" ciao ")));
    QVERIFY(sent.ok());
    const LiveChatMessage& message = sent.value();
    if (fromService) {
        QCOMPARE(message.id(), 901);
        QCOMPARE(message.name(), QStringLiteral("Ada"));
        QVERIFY(message.isEmoji());
    } else {
        // The id must lie between the time before the send and now. That tells it apart from an id
        // given by the service, such as 901.
        QVERIFY(message.id() >= before && message.id() <= QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(message.name(), QString());
        QVERIFY(!message.isEmoji());
        QVERIFY(!message.isStaff());
    }
    // Holds for both cases: the service's text is already "ciao", and the local message must use
    // the trimmed input, not " ciao " as it was passed.
    QCOMPARE(message.text(), QStringLiteral("ciao"));
}

// The .moc include has to stay below the class, because a Q_OBJECT class declared in a .cpp file
// gets its generated code that way.
QTEST_GUILESS_MAIN(TestChatApi)
#include "tst_chat_api.moc"
