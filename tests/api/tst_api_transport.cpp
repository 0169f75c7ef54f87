// The transport through real sockets: addresses, headers, charsets, time limits, the listener error model.
#include "services/api/api_client.h"
#include "services/api/listener_msg.h"
#include "support/test_http_server.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>

#include <QCoroTask>

using namespace std::chrono_literals;

using Headers = QList<std::pair<QByteArray, QByteArray>>;
using OptionalText = std::optional<QString>;

namespace {

// The limit before scaling. With a scale of 0.01 the client waits only 250 ms, but the failure's
// detail still names the 25 s given here.
constexpr auto kRegisterLimit = std::chrono::seconds(25);

// A plain function that hands on the task of sendListener. The client is passed as a pointer, so
// it has to outlive the task. The small JSON body is the one that listenerAnswers looks for on the
// wire.
QCoro::Task<ApiResult<QJsonObject>> registerAction(ApiClient* client, ApiClient::Duration limit)
{
    return client->sendListener(QByteArrayLiteral("POST"), QStringLiteral("/api/listener/register"),
        QJsonObject{{QStringLiteral("email"), QStringLiteral("a@b.it")}}, limit);
}

// The registration request as far as the transport is concerned.
ApiResult<QJsonObject> runListener(ApiClient& client, bool retryOnTimeout = true)
{
    // The lambda captures a copy of this pointer. That holds because runListener does not return
    // before the task has ended, and the caller owns the client for longer than that.
    ApiClient* raw = &client;
    // The transport receives a way to start the request instead of a request already started,
    // because a second attempt after a timeout needs a new one.
    ApiClient::ListenerAction<QJsonObject> action
        = [raw](ApiClient::Duration limit) { return registerAction(raw, limit); };
    // waitFor runs an event loop until the task ends, so socket events and timers are still
    // delivered while the test stands here.
    return QCoro::waitFor(ApiClient::withListenerTransport<QJsonObject>(action, kRegisterLimit, retryOnTimeout));
}

} // namespace

// Tests that need a client or a server create their own, so nothing carries over from one to the
// next. Answers given to enqueue() are used up in order, one for each request, while a handler is
// asked anew every time. A function ending in _data fills the rows that the test of the same name
// fetches by column name and type.
class TestApiTransport : public QObject {
    Q_OBJECT
private slots:
    void uri_data();
    void uri();
    void trailingSlashOriginOnTheWire();
    void redirectsStayWithTheService();
    void clearTextGoesNowhereElse_data();
    void clearTextGoesNowhereElse();
    void headers_data();
    void headers();
    void extraHeadersReplaceAndAppend();
    void responseCharset_data();
    void responseCharset();
    void listenerAnswers_data();
    void listenerAnswers();
    void transportFailures_data();
    void transportFailures();
    void retryOnlyWhenAsked();
    void secondAttemptCanSucceed();
    void timeLimitAbortsTheTransfer();
    void sizeLimit_data();
    void sizeLimit();
    void anyStatusIsAResponse();
    void bodiesAndMethods();
    void fromServerMessage_data();
    void fromServerMessage();
    void shortDetail_data();
    void shortDetail();
    void messageFor503_data();
    void messageFor503();
    void failureTexts();
};

void TestApiTransport::uri_data()
{
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("path");
    // No list at all and an empty list are separate cases, and neither may leave a lone "?" at the
    // end of the address.
    QTest::addColumn<std::optional<QueryList>>("query");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "https://api.example"
                           << "/api/stations" << std::optional<QueryList>() << "https://api.example/api/stations";
    QTest::newRow("trailing slash") << "https://api.example/"
                                    << "/api/stations" << std::optional<QueryList>()
                                    << "https://api.example/api/stations";
    QTest::newRow("only one slash removed") << "https://api.example//"
                                            << "/api/x" << std::optional<QueryList>() << "https://api.example//api/x";
    QTest::newRow("query in order") << "http://127.0.0.1:8080"
                                    << "/api/stations"
                                    << std::optional<QueryList>(QueryList{{"page", "2"}, {"pageSize", "100"}})
                                    << "http://127.0.0.1:8080/api/stations?page=2&pageSize=100";
    // A space becomes %20, and a plus sign has to become %2B, since many servers read a bare plus
    // in a query as a space. The é is sent as its two UTF-8 bytes, C3 and A9.
    QTest::newRow("query encoded") << "http://h"
                                   << "/api/stations/catalog"
                                   << std::optional<QueryList>(QueryList{{"revision", "a b+c&d=é"}})
                                   << "http://h/api/stations/catalog?revision=a%20b%2Bc%26d%3D%C3%A9";
    QTest::newRow("empty query") << "http://h"
                                 << "/api/x" << std::optional<QueryList>(QueryList{}) << "http://h/api/x";
}

void TestApiTransport::uri()
{
    QFETCH(QString, origin);
    QFETCH(QString, path);
    QFETCH(std::optional<QueryList>, query);
    QFETCH(QString, expected);
    // Nothing is sent here, so the origins in the rows need not exist.
    ApiClient client(origin, QStringLiteral("key"));
    // The default form of QUrl::toString decodes some escapes for reading, which would hide the
    // very encoding that the rows are about.
    QCOMPARE(client.uri(path, query).toString(QUrl::FullyEncoded), expected);
}

void TestApiTransport::trailingSlashOriginOnTheWire()
{
    TestHttpServer server;
    QVERIFY(server.start());
    server.enqueue(ScriptedResponse::json(200, "{}"));
    // The slash is added on purpose: if it were kept, the request line would start with "//api".
    ApiClient client(server.origin() + QLatin1Char('/'), QStringLiteral("key"));
    const auto result
        = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), QueryList{{"take", "30"}}, 5s));
    QVERIFY(result.ok());
    QCOMPARE(server.requests().size(), 1);
    // This is the target as the server received it, so it covers the way through Qt's network
    // stack as well as uri().
    QCOMPARE(server.requests()[0].target, QByteArray("/api/stations/popular?take=30"));
}

// The listener's token and the key go to the service alone: a redirect elsewhere is a failed request.
void TestApiTransport::redirectsStayWithTheService()
{
    TestHttpServer service;
    TestHttpServer elsewhere;
    QVERIFY(service.start() && elsewhere.start());
    // If the second server were ever reached, it would answer with success. A followed redirect
    // would then show up as a good result and not as some unrelated error.
    elsewhere.setFallback(ScriptedResponse::json(200, R"({"stolen":true})"));
    const auto redirect = [](const QString& to) {
        ScriptedResponse moved = ScriptedResponse::text(302, "");
        moved.headers.append({"Location", to.toUtf8()});
        return moved;
    };
    // The first call uses up two answers, this redirect and the 200 after it. The second call gets
    // the redirect that leads to the other server.
    service.enqueue(redirect(QStringLiteral("/api/stations/moved")));
    service.enqueue(ScriptedResponse::json(200, R"({"here":true})"));
    service.enqueue(redirect(elsewhere.origin() + QStringLiteral("/api/stations/popular")));
    ApiClient client(service.origin(), QStringLiteral("key"));
    client.setListenerToken(QStringLiteral("secret-token"));

    const auto moved = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 5s));
    QVERIFY(moved.ok());
    QCOMPARE(moved.value().body, QByteArray(R"({"here":true})"));
    // Following a redirect is a request of its own, so one call leaves two entries here.
    QCOMPARE(service.requests().size(), 2);
    // Within the same service the token has to go along, or the moved address would see a listener
    // who is not signed in.
    QCOMPARE(service.requests()[1].header("Authorization"), QByteArray("Bearer secret-token"));

    const auto away = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 5s));
    QVERIFY(!away.ok());
    // The failed result alone would not prove enough, since the token could have been sent before
    // the call failed. The empty list shows that no request arrived.
    QVERIFY(elsewhere.requests().isEmpty());
}

void TestApiTransport::clearTextGoesNowhereElse_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("plain http to another host") << QStringLiteral("http://api.example");
    QTest::newRow("no service: its origin was refused") << QString();
    // The address is that of the running test server, so the scheme is the only thing wrong with
    // it. The %1 stands for the port, which is not known until the server has started.
    QTest::newRow("another scheme to this machine") << QStringLiteral("ftp://127.0.0.1:%1");
}

void TestApiTransport::clearTextGoesNowhereElse()
{
    QFETCH(QString, origin);
    TestHttpServer service;
    QVERIFY(service.start());
    // QString::arg prints a warning when the text has no placeholder, so the port is filled in
    // only where there is one.
    ApiClient client(origin.contains(u'%') ? origin.arg(service.port()) : origin, QStringLiteral("key"));
    client.setListenerToken(QStringLiteral("secret-token"));
    // Called without withListenerTransport, so that the error arrives as the client made it and
    // can be both classified and read as text below.
    const auto login = QCoro::waitFor(client.sendListener(QByteArrayLiteral("POST"),
        QStringLiteral("/api/listener/login"), QJsonObject{{QStringLiteral("password"), QStringLiteral("pw")}}, 5s));
    QVERIFY(!login.ok());
    // The same failure as a service that cannot be reached, found before any connection.
    QCOMPARE(ApiClient::classifyListenerFailure(login.error(), 5s).code, QStringLiteral("VL-A02"));
    // The code alone would not tell a refusal from a host name that cannot be resolved, because
    // both read as an unreachable service. This wording shows that the client itself declined.
    QVERIFY(login.error().toString().contains(QStringLiteral("no request to")));
    QVERIFY(!login.error().toString().contains(QStringLiteral("secret-token")));
    // This bears on the ftp row, the only one whose address leads to this server.
    QVERIFY(service.requests().isEmpty());
}

void TestApiTransport::headers_data()
{
    QTest::addColumn<QString>("apiKey");
    // No token, an empty one and a blank one are kept apart in the rows, but all three must lead
    // to the same headers.
    QTest::addColumn<OptionalText>("token");
    QTest::addColumn<Headers>("expected");
    QTest::addColumn<QList<QByteArray>>("absent");

    // The same version text stands in extraHeadersReplaceAndAppend, so both places have to change
    // when the client reports another one.
    const QByteArray version = "1.3.14+39";
    QTest::newRow("key, no token") << "vd-abc" << OptionalText()
                                   << Headers{{"X-Vellora-Key", "vd-abc"}, {"X-Vellora-Client", "windows"},
                                          {"X-Vellora-Version", version}}
                                   << QList<QByteArray>{"X-Vellora-Listener", "Authorization"};
    QTest::newRow("key trimmed") << "  vd-abc \t" << OptionalText()
                                 << Headers{{"X-Vellora-Key", "vd-abc"}, {"X-Vellora-Client", "windows"},
                                        {"X-Vellora-Version", version}}
                                 << QList<QByteArray>{"X-Vellora-Listener", "Authorization"};
    // A key of spaces only is the same as no key: the header is left out instead of being sent
    // empty.
    QTest::newRow("blank key") << "   " << OptionalText()
                               << Headers{{"X-Vellora-Client", "windows"}, {"X-Vellora-Version", version}}
                               << QList<QByteArray>{"X-Vellora-Key", "X-Vellora-Listener", "Authorization"};
    // One token fills two headers, bare in X-Vellora-Listener and after "Bearer " in
    // Authorization. Trimming also takes away the line break, which must not get into a header
    // value.
    QTest::newRow("token trimmed") << "k" << OptionalText(QStringLiteral("  tok-1 \n"))
                                   << Headers{{"X-Vellora-Key", "k"}, {"X-Vellora-Client", "windows"},
                                          {"X-Vellora-Version", version}, {"X-Vellora-Listener", "tok-1"},
                                          {"Authorization", "Bearer tok-1"}}
                                   << QList<QByteArray>{};
    QTest::newRow("empty token") << "k" << OptionalText(QString())
                                 << Headers{{"X-Vellora-Key", "k"}, {"X-Vellora-Client", "windows"},
                                        {"X-Vellora-Version", version}}
                                 << QList<QByteArray>{"X-Vellora-Listener", "Authorization"};
    QTest::newRow("blank token") << "k" << OptionalText(QStringLiteral(" \t "))
                                 << Headers{{"X-Vellora-Key", "k"}, {"X-Vellora-Client", "windows"},
                                        {"X-Vellora-Version", version}}
                                 << QList<QByteArray>{"X-Vellora-Listener", "Authorization"};
}

void TestApiTransport::headers()
{
    QFETCH(QString, apiKey);
    QFETCH(OptionalText, token);
    QFETCH(Headers, expected);
    QFETCH(QList<QByteArray>, absent);

    TestHttpServer server;
    QVERIFY(server.start());
    server.enqueue(ScriptedResponse::json(200, "{}"));
    ApiClient client(server.origin(), apiKey);
    client.setListenerToken(token);

    // What the client builds...
    HeaderList built;
    // The client's list holds QStrings and the recorded request holds bytes, so the expected
    // headers are converted for the first comparison and used as they are for the second.
    for (const auto& [name, value] : expected)
        built.append({QString::fromLatin1(name), QString::fromLatin1(value)});
    // Both sides are lists, so the order of the headers counts, not just their names and values.
    QCOMPARE(client.headers(), built);

    // ...and what reaches the server, in the same order.
    const auto result = QCoro::waitFor(client.get(QStringLiteral("/api/stations/1"), std::nullopt, 5s));
    QVERIFY(result.ok());
    QCOMPARE(server.requests().size(), 1);
    const RecordedRequest& request = server.requests()[0];
    Headers received;
    for (const auto& [name, value] : request.headers) {
        // Qt adds headers of its own, such as Host, which would upset the comparison. The match is
        // case-sensitive, so the spelling of the names is checked too.
        if (name.startsWith("X-Vellora-") || name == "Authorization")
            received.append({name, value});
    }
    QCOMPARE(received, expected);
    for (const QByteArray& name : absent)
        QVERIFY2(!request.hasHeader(name), name.constData());
}

void TestApiTransport::extraHeadersReplaceAndAppend()
{
    ApiClient client(QStringLiteral("http://h"), QStringLiteral("k"));
    // One extra header is new and one has a name that the client already sets. The known one
    // replaces the value in its old place, second in the list, and the new one goes to the end. No
    // name appears twice.
    const HeaderList headers = client.headers({{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("X-Vellora-Client"), QStringLiteral("other")}});
    const HeaderList expected{{QStringLiteral("X-Vellora-Key"), QStringLiteral("k")},
        {QStringLiteral("X-Vellora-Client"), QStringLiteral("other")},
        {QStringLiteral("X-Vellora-Version"), QStringLiteral("1.3.14+39")},
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    QCOMPARE(headers, expected);
}

void TestApiTransport::responseCharset_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("expected");

    // The à is two bytes in UTF-8, C3 A0, and a single byte in Latin-1, E0. Decoding with the
    // wrong charset therefore always changes the text.
    const QByteArray utf8 = QStringLiteral("già").toUtf8();
    const QByteArray latin1 = QStringLiteral("già").toLatin1();
    QTest::newRow("json without charset is UTF-8") << QByteArray("application/json") << utf8 << "già";
    QTest::newRow("json with charset latin-1") << QByteArray("application/json; charset=ISO-8859-1") << latin1 << "già";
    // The default charset depends on the type: JSON falls back to UTF-8, other text to Latin-1.
    // The expected value is therefore the garbled form, in which C3 and A0 each become a character
    // of their own.
    QTest::newRow("text without charset is Latin-1") << QByteArray("text/plain") << utf8 << QString::fromLatin1(utf8);
    // The charset may stand in quotes, which are not part of its name.
    QTest::newRow("html with charset utf-8") << QByteArray("text/html; charset=\"utf-8\"") << utf8 << "già";
    QTest::newRow("no content type is Latin-1") << QByteArray() << utf8 << QString::fromLatin1(utf8);
}

void TestApiTransport::responseCharset()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, expected);

    // The decoder is first tried alone and then through a real answer. If only the second check
    // fails, the content type was lost or changed on the way.
    QCOMPARE(ApiClient::decodeText(body, contentType), expected);

    TestHttpServer server;
    QVERIFY(server.start());
    ScriptedResponse response;
    // The row without a type must send no header at all, because an empty Content-Type would be a
    // different case.
    if (!contentType.isEmpty())
        response.headers = {{"Content-Type", contentType}};
    response.body = body;
    server.enqueue(response);
    ApiClient client(server.origin(), QStringLiteral("k"));
    const auto result = QCoro::waitFor(client.get(QStringLiteral("/api/x"), std::nullopt, 5s));
    QVERIFY(result.ok());
    QCOMPARE(result.value().text, expected);
}

void TestApiTransport::listenerAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<ListenerFailureKind>("kind");
    // Detail is what the code does not already say. It is absent when the server's text was
    // recognised, and it holds that text or the body when it was not.
    QTest::addColumn<OptionalText>("detail");
    QTest::addColumn<bool>("confirm");

    const QByteArray json = "application/json";
    QTest::newRow("401 credentials") << 401 << json << QByteArray(R"({"error":"Credenziali non valide."})") << "VL-A13"
                                     << ListenerFailureKind::Server << OptionalText() << false;
    // The \n and \t stand in a raw string, so they reach the JSON parser as escapes and become
    // real white space there. The detail then has each run of it reduced to one space.
    QTest::newRow("500 unmatched text") << 500 << json << QByteArray(R"({"error":"  Errore\n\tinterno   del server "})")
                                        << "VL-A07" << ListenerFailureKind::Server
                                        << OptionalText(QStringLiteral("Errore interno del server")) << false;
    // 200 letters are more than the 160 allowed for a server's message, so the first 160 stay and
    // an ellipsis follows.
    const QByteArray longError = "{\"error\":\"" + QByteArray(200, 'x') + "\"}";
    QTest::newRow("500 long text cut at 160") << 500 << json << longError << "VL-A07" << ListenerFailureKind::Server
                                              << OptionalText(QString(160, QLatin1Char('x')) + QChar(0x2026)) << false;
    // The maintenance flag gives the code, but there is no message to show, so the body itself
    // becomes the detail. Its line break and two spaces shrink to a single space.
    QTest::newRow("503 maintenance without error")
        << 503 << json << QByteArray("{\"maintenance\": true,\n  \"eta\": 5}") << "VL-A06"
        << ListenerFailureKind::Server << OptionalText(QStringLiteral("{\"maintenance\": true, \"eta\": 5}")) << false;
    const QByteArray html = "<html>\n<head><title>502 Bad Gateway</title></head>\n<body>\n<center><h1>502 Bad "
                            "Gateway</h1></center>\n<hr><center>nginx</center>\n</body>\n</html>\n";
    // A body that is not the expected JSON is cut at 80 characters, half of what a server's
    // message gets. White space is collapsed before the cut, so the 80 are counted on the
    // shortened text.
    const QString collapsed = QString::fromLatin1(html).simplified();
    QTest::newRow("502 html") << 502 << QByteArray("text/html") << html << "VL-A05" << ListenerFailureKind::Http
                              << OptionalText(collapsed.left(80) + QChar(0x2026)) << false;
    // A good status is not enough: the body has to be a JSON object, and an array is reported like
    // a broken answer.
    QTest::newRow("200 array") << 200 << json << QByteArray("[1, 2]") << "VL-A05" << ListenerFailureKind::Http
                               << OptionalText(QStringLiteral("[1, 2]")) << false;
    QTest::newRow("409 gia registrata with accent")
        << 409 << json << QByteArray(R"({"error":"Email GIÀ registrata."})") << "VL-A12" << ListenerFailureKind::Server
        << OptionalText() << false;
    // The text alone would give VL-A13. The confirmation flag is looked at first and gives VL-A11.
    QTest::newRow("403 confirmation wins")
        << 403 << json << QByteArray(R"({"error":"Credenziali non valide.","requiresEmailConfirmation":true})")
        << "VL-A11" << ListenerFailureKind::Server << OptionalText() << true;
    // The flag decides, not the status: maintenance is recognised with a 400 just as with a 503.
    QTest::newRow("400 maintenance wins") << 400 << json << QByteArray(R"({"error":"Qualcosa","maintenance":true})")
                                          << "VL-A06" << ListenerFailureKind::Server << OptionalText() << false;
    QTest::newRow("404 empty body") << 404 << json << QByteArray() << "VL-A05" << ListenerFailureKind::Http
                                    << OptionalText() << false;
    // A blank message counts as none, so the detail falls back to the body. Collapsing also works
    // inside the quotes, which is why two spaces went in and one is expected.
    QTest::newRow("500 blank error") << 500 << json << QByteArray(R"({"error":"  "})") << "VL-A05"
                                     << ListenerFailureKind::Http << OptionalText(QStringLiteral(R"({"error":" "})"))
                                     << false;
    // An error field of the wrong type is not turned into text. It ends as an unexpected failure,
    // which carries no status, as listenerAnswers checks.
    QTest::newRow("500 error not a text")
        << 500 << json << QByteArray(R"({"error":5})") << "VL-A04" << ListenerFailureKind::Unexpected
        << OptionalText(QStringLiteral("FormatException: \"error\" is not a text")) << false;
}

void TestApiTransport::listenerAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(ListenerFailureKind, kind);
    QFETCH(OptionalText, detail);
    QFETCH(bool, confirm);

    TestHttpServer server;
    QVERIFY(server.start());
    server.enqueue(ScriptedResponse::text(status, body, contentType));
    ApiClient client(server.origin(), QStringLiteral("k"));
    const auto result = runListener(client);
    QVERIFY(!result.ok());
    const ListenerApiException* failure = result.error().listenerFailure();
    QVERIFY(failure);
    QCOMPARE(failure->code, code);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(failure->detail, detail);
    QCOMPARE(failure->requiresEmailConfirmation, confirm);
    // An unexpected failure reports 0 even though the server did send a status. The other kinds
    // keep the real one.
    QCOMPARE(failure->httpStatus, kind == ListenerFailureKind::Unexpected ? 0 : status);
    // Retrying was allowed, as it is by default, but an answer that arrived is final whatever its
    // status. Only a timeout leads to a second request.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests()[0].header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(server.requests()[0].body, QByteArray(R"({"email":"a@b.it"})"));
}

void TestApiTransport::transportFailures_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("code");
    QTest::addColumn<ListenerFailureKind>("kind");
    QTest::addColumn<OptionalText>("detail");
    QTest::addColumn<int>("requests"); // -1: at least one

    // Each of the two attempts runs into its own limit of 250 ms, and only then is the failure
    // reported.
    QTest::newRow("timeout before the head, retried once")
        << "slow head"
        << "VL-A01" << ListenerFailureKind::Timeout << OptionalText(QStringLiteral("timeout 25s")) << 2;
    // The head arrives at once here, so this row shows that the limit covers the whole transfer
    // and not just the wait for the first byte.
    QTest::newRow("timeout in a slow body, retried once")
        << "slow body"
        << "VL-A01" << ListenerFailureKind::Timeout << OptionalText(QStringLiteral("timeout 25s")) << 2;
    // Qt's HTTP client resends a request once by itself when the connection drops before any answer.
    QTest::newRow("connection reset") << "reset"
                                      << "VL-A02" << ListenerFailureKind::Unreachable << OptionalText() << -1;
    // The client is pointed at a closed port, not at the test server, which therefore sees
    // nothing.
    QTest::newRow("connection refused") << "refused"
                                        << "VL-A02" << ListenerFailureKind::Unreachable << OptionalText() << 0;
    // The handshake fails before any HTTP is sent, so no request is recorded. The kind is the same
    // as for other unreachable services, but the code is different.
    QTest::newRow("untrusted certificate") << "tls"
                                           << "VL-A03" << ListenerFailureKind::Unreachable << OptionalText() << 0;
}

void TestApiTransport::transportFailures()
{
    QFETCH(QString, scenario);
    QFETCH(QString, code);
    QFETCH(ListenerFailureKind, kind);
    QFETCH(OptionalText, detail);
    QFETCH(int, requests);

    TestHttpServer server(
        scenario == QLatin1String("tls") ? TestHttpServer::Mode::UntrustedTls : TestHttpServer::Mode::Plain);
    QVERIFY(server.start());
    QString origin = server.origin();
    ScriptedResponse response = ScriptedResponse::json(200, R"({"ok":true})");
    if (scenario == QLatin1String("slow head")) {
        response.headDelay = 1500ms;
    } else if (scenario == QLatin1String("slow body")) {
        // 64 spaces and 11 bytes of JSON make 75 bytes. At 4 bytes every 100 ms they need almost 2
        // s, far more than the limit. Leading spaces are valid JSON, so the body is slow but not
        // malformed.
        response.body = QByteArray(64, ' ') + response.body;
        response.bodyChunkSize = 4;
        response.bodyChunkDelay = 100ms;
    } else if (scenario == QLatin1String("reset")) {
        response = ScriptedResponse::resetConnection();
    } else if (scenario == QLatin1String("refused")) {
        // Listening on port 0 makes the system pick a free port. Once the probe is closed nobody
        // listens there, and a connection is refused at once.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        origin = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
    }
    // A handler is used instead of the queue because the number of requests differs between the
    // rows, and each of them should meet the same behaviour.
    server.setHandler([response](const RecordedRequest&) { return response; });

    ApiClient client(origin, QStringLiteral("k"));
    client.setTimeLimitScale(0.01); // 25 s become 250 ms
    QElapsedTimer elapsed;
    elapsed.start();
    const auto result = runListener(client);
    QVERIFY(!result.ok());
    const ListenerApiException* failure = result.error().listenerFailure();
    QVERIFY(failure);
    QCOMPARE(failure->code, code);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(failure->httpStatus, 0);
    // Rows without a detail cannot fix its wording, so they only ask that there is some text.
    if (detail)
        QCOMPARE(failure->detail, detail);
    else
        QVERIFY2(failure->detail && !failure->detail->isEmpty(), "the failure's message as detail");
    if (requests < 0)
        QVERIFY(!server.requests().isEmpty());
    else
        QCOMPARE(server.requests().size(), requests);
    // Two attempts that waited for the slow head would take 2 × 1.5 s = 3 s. Two limits of 250 ms
    // stay well below that.
    QVERIFY2(elapsed.elapsed() < 3000, "the time limit, not the server, decides");
}

void TestApiTransport::retryOnlyWhenAsked()
{
    TestHttpServer server;
    QVERIFY(server.start());
    ScriptedResponse slow = ScriptedResponse::json(200, "{}");
    // Four times the scaled limit of 250 ms, so the attempt is sure to time out.
    slow.headDelay = 1000ms;
    server.setHandler([slow](const RecordedRequest&) { return slow; });
    ApiClient client(server.origin(), QStringLiteral("k"));
    client.setTimeLimitScale(0.01);
    const auto result = runListener(client, false);
    QVERIFY(!result.ok());
    QCOMPARE(result.error().listenerFailure()->code, QStringLiteral("VL-A01"));
    // The same timeout with retrying allowed leaves two requests in transportFailures. Here the
    // first one has to be the last.
    QCOMPARE(server.requests().size(), 1);
}

void TestApiTransport::secondAttemptCanSucceed()
{
    TestHttpServer server;
    QVERIFY(server.start());
    ScriptedResponse slow = ScriptedResponse::json(200, "{}");
    slow.headDelay = 1000ms;
    // The order matters: the first attempt takes the slow answer and gives up after 250 ms, and
    // the second takes the quick one.
    server.enqueue(slow);
    server.enqueue(ScriptedResponse::json(201, R"({"token":"t"})"));
    ApiClient client(server.origin(), QStringLiteral("k"));
    client.setTimeLimitScale(0.01);
    const auto result = runListener(client, true);
    QVERIFY(result.ok());
    // Only the second answer has a token, so this shows which of the two became the result. It
    // also shows that a 201 counts as success.
    QCOMPARE(result.value().value(QStringLiteral("token")).toString(), QStringLiteral("t"));
    QCOMPARE(server.requests().size(), 2);
}

void TestApiTransport::timeLimitAbortsTheTransfer()
{
    TestHttpServer server;
    QVERIFY(server.start());
    ScriptedResponse slow = ScriptedResponse::json(200, "{}");
    slow.headDelay = 1500ms;
    server.enqueue(slow);
    // Queued from the start, so that an unwanted resend would use it up. The later call would then
    // miss its answer, and the count of requests would be too high.
    server.enqueue(ScriptedResponse::json(200, R"({"fresh":true})"));
    ApiClient client(server.origin(), QStringLiteral("k"));
    QElapsedTimer elapsed;
    elapsed.start();
    // No scale is set on this client, so the 100 ms are real time.
    const auto result = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 100ms));
    // The server would answer after 1500 ms. Returning in less than 1200 ms proves that the client
    // did not wait for it.
    QVERIFY(elapsed.elapsed() < 1200);
    QVERIFY(!result.ok());
    QVERIFY(result.error().isTimeout());
    // The failure carries the limit that was exceeded, so a message can name it without knowing
    // the call.
    QCOMPARE(result.error().transportFailure()->timeLimit, ApiClient::Duration(100ms));
    // The client hung up: the server sees the connection close before it could answer.
    QTRY_COMPARE_WITH_TIMEOUT(server.closedEarly(), 1, 2000);
    // A late answer has nowhere to go: past its time nothing was sent again, and the next call gets
    // its own answer, not the abandoned one.
    QTest::qWait(int(slow.headDelay.count()) + 100);
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.closedEarly(), 1);
    const auto next = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 5s));
    QVERIFY(next.ok());
    QCOMPARE(next.value().status, 200);
    QCOMPARE(next.value().body, QByteArray(R"({"fresh":true})"));
    QCOMPARE(server.requests().size(), 2);
}

void TestApiTransport::sizeLimit_data()
{
    QTest::addColumn<qint64>("filler");
    // Without a length and without chunks, the end of the body is marked only by the connection
    // closing. The client then cannot know the size beforehand and has to count what it receives.
    QTest::addColumn<bool>("withoutLength");
    QTest::addColumn<bool>("chunked");
    QTest::addColumn<bool>("accepted");

    constexpr qint64 huge = 100 * AnswerLimits::MiB;
    QTest::newRow("huge, length announced") << huge << false << false << false;
    QTest::newRow("huge, no length") << huge << true << false << false;
    QTest::newRow("huge, chunked") << huge << false << true << false;
    QTest::newRow("one byte over") << AnswerLimits::serviceJson - 1 << false << false << false;
    QTest::newRow("one byte over, no length") << AnswerLimits::serviceJson - 1 << true << false << false;
    // The two bytes of "{}" and a filler of the limit minus 2 add up to exactly the limit, which
    // is still accepted.
    QTest::newRow("exactly the limit") << AnswerLimits::serviceJson - 2 << true << false << true;
    QTest::newRow("exactly the limit, chunked") << AnswerLimits::serviceJson - 2 << false << true << true;
}

void TestApiTransport::sizeLimit()
{
    QFETCH(qint64, filler);
    QFETCH(bool, withoutLength);
    QFETCH(bool, chunked);
    QFETCH(bool, accepted);

    TestHttpServer server;
    QVERIFY(server.start());
    // Two bytes of body, then the filler: "one byte over" is the limit plus one.
    ScriptedResponse answer = ScriptedResponse::json(200, "{}");
    answer.fillerSize = filler + (accepted ? 0 : 1);
    answer.withoutLength = withoutLength;
    answer.chunked = chunked;
    server.enqueue(answer);
    // Waits in the queue for the call at the end, which shows that a refused answer does not spoil
    // the client for later requests.
    server.enqueue(ScriptedResponse::json(200, R"({"next":true})"));
    ApiClient client(server.origin(), QStringLiteral("k"));

    // The time is generous so that the size ends the transfer. The kind of failure checked below
    // would be a different one after a timeout.
    const auto result = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 20s));
    if (accepted) {
        QVERIFY(result.ok());
        QCOMPARE(result.value().body.size(), AnswerLimits::serviceJson);
    } else {
        QVERIFY(!result.ok());
        const TransportFailure* failure = result.error().transportFailure();
        QVERIFY(failure);
        QCOMPARE(failure->kind, TransportFailureKind::HttpClient);
        // The message names the limit as a plain number of bytes, which tells this refusal from
        // other broken answers of the same kind.
        QVERIFY2(failure->message.contains(QString::number(AnswerLimits::serviceJson)), qPrintable(failure->message));
        // The client hung up long before the whole of a huge answer was sent (a body just over the
        // limit may already be all in the sockets' buffers).
        if (filler > 10 * AnswerLimits::serviceJson)
            QTRY_COMPARE_WITH_TIMEOUT(server.closedEarly(), 1, 10000);
        // A listener request reads the refusal as an unreachable service, like any broken answer.
        QCOMPARE(ApiClient::classifyListenerFailure(result.error(), 20s).code, QStringLiteral("VL-A02"));
    }
    const auto next = QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 20s));
    QVERIFY(next.ok());
    QCOMPARE(next.value().body, QByteArray(R"({"next":true})"));
}

void TestApiTransport::anyStatusIsAResponse()
{
    TestHttpServer server;
    QVERIFY(server.start());
    // A 204 must not have a body, so it is the only one sent without.
    for (int status : {204, 400, 401, 404, 409, 500, 502, 503})
        server.enqueue(ScriptedResponse::json(status, status == 204 ? "" : R"({"error":"x"})"));
    ApiClient client(server.origin(), QStringLiteral("k"));
    for (int status : {204, 400, 401, 404, 409, 500, 502, 503}) {
        const auto result = QCoro::waitFor(client.get(QStringLiteral("/api/x"), std::nullopt, 5s));
        // ok() means only that an answer arrived. Judging the status is left to the caller, unlike
        // in a listener request, where an error status becomes a failure.
        QVERIFY2(result.ok(), qPrintable(QString::number(status)));
        QCOMPARE(result.value().status, status);
    }
}

void TestApiTransport::bodiesAndMethods()
{
    TestHttpServer server;
    QVERIFY(server.start());
    server.setHandler([](const RecordedRequest&) { return ScriptedResponse::json(200, "{}"); });
    ApiClient client(server.origin(), QStringLiteral("k"));

    QVERIFY(QCoro::waitFor(client.post(QStringLiteral("/api/analytics/launch"), std::nullopt, 5s)).ok());
    QVERIFY(QCoro::waitFor(client.sendJson("PUT", QStringLiteral("/api/listener/settings"),
                               QJsonObject{{QStringLiteral("locale"), QStringLiteral("fr")}}, 5s))
                .ok());
    QVERIFY(QCoro::waitFor(client.sendJson("POST", QStringLiteral("/api/analytics/listen"),
                               QJsonObject{{QStringLiteral("stationId"), 7}, {QStringLiteral("seconds"), 60}}, 5s))
                .ok());
    // Checked before the entries are read by index, since a missing request would make those reads
    // invalid.
    QCOMPARE(server.requests().size(), 3);

    const RecordedRequest& empty = server.requests()[0];
    QCOMPARE(empty.method, QByteArray("POST"));
    QCOMPARE(empty.path(), QStringLiteral("/api/analytics/launch"));
    QVERIFY(empty.body.isEmpty());
    QVERIFY(!empty.hasHeader("Content-Type"));
    // A POST without a body still has to announce a length of 0, as some servers reject it
    // otherwise.
    QCOMPARE(empty.header("Content-Length"), QByteArray("0"));

    const RecordedRequest& put = server.requests()[1];
    QCOMPARE(put.method, QByteArray("PUT"));
    QCOMPARE(put.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(put.body, QByteArray(R"({"locale":"fr"})"));

    const RecordedRequest& json = server.requests()[2];
    QCOMPARE(json.method, QByteArray("POST"));
    // QJsonObject keeps its keys sorted, so "seconds" is sent before "stationId" although it was
    // put in second.
    QCOMPARE(json.body, QByteArray(R"({"seconds":60,"stationId":7})"));
    QList<QByteArray> ours;
    // Only the client's own headers are kept, as Qt mixes in others. Content-Type comes last
    // because it is passed as an extra header, and those with new names are appended.
    for (const QByteArray& name : json.headerNames()) {
        if (name.startsWith("X-Vellora-") || name == "Content-Type")
            ours.append(name);
    }
    QCOMPARE(ours, (QList<QByteArray>{"X-Vellora-Key", "X-Vellora-Client", "X-Vellora-Version", "Content-Type"}));
}

void TestApiTransport::fromServerMessage_data()
{
    QTest::addColumn<OptionalText>("message");
    QTest::addColumn<bool>("maintenance");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("code");

    // The two flags come last with defaults, because nearly all rows test the text alone. Only the
    // first two set them.
    auto row
        = [](const char* name, OptionalText message, const char* code, bool maintenance = false, bool confirm = false) {
              QTest::newRow(name) << message << maintenance << confirm << QString::fromLatin1(code);
          };
    // All three signs are present at once. Maintenance beats the confirmation flag, and the next
    // row shows that the flag beats the text.
    row("maintenance first", QStringLiteral("Credenziali non valide."), "VL-A06", true, true);
    row("confirmation second", QStringLiteral("Credenziali non valide."), "VL-A11", false, true);
    // No message, a blank one and an unknown one all end in the general code VL-A07, so a caller
    // always gets some code.
    row("absent", std::nullopt, "VL-A07");
    row("blank", QStringLiteral("  \n"), "VL-A07");
    row("unknown", QStringLiteral("Boh"), "VL-A07");
    // The accented capitals have to match as well, so both case and the grave accent are evened
    // out before the comparison.
    row("gia registrata accent", QStringLiteral("Questa email è GIÀ registrata"), "VL-A12");
    row("credenziali", QStringLiteral("Credenziali non valide."), "VL-A13");
    row("email e password", QStringLiteral("Email e password sono obbligatorie"), "VL-A14");
    row("email richiesta", QStringLiteral("Email richiesta."), "VL-A15");
    row("registrazione temporaneamente", QStringLiteral("Registrazione temporaneamente sospesa"), "VL-A16");
    row("email non configurata", QStringLiteral("Email non configurata"), "VL-A16");
    row("invio email non configurato", QStringLiteral("Invio email non configurato"), "VL-A21");
    row("servizio non disponibile", QStringLiteral("Servizio non disponibile"), "VL-A17");
    row("database non configurato", QStringLiteral("Database non configurato"), "VL-A18");
    row("account non attivo", QStringLiteral("Account non attivo"), "VL-A19");
    row("account non trovato", QStringLiteral("Account non trovato"), "VL-A25");
    row("password deve contenere", QStringLiteral("La password deve contenere 8 caratteri"), "VL-A20");
    row("carattere speciale", QStringLiteral("Serve un carattere speciale"), "VL-A20");
    row("ti abbiamo inviato ... conferma", QStringLiteral("Ti abbiamo inviato una email di conferma"), "VL-A10");
    // The opening words alone are not enough for VL-A10. The row above has "conferma" as well, and
    // without it the text stays unknown.
    row("ti abbiamo inviato alone", QStringLiteral("Ti abbiamo inviato un regalo"), "VL-A07");
    // The text leads to the same code as the confirmation flag, so a server that sends only the
    // message is understood too.
    row("conferma email", QStringLiteral("Conferma la tua email"), "VL-A11");
    row("recupero temporaneamente", QStringLiteral("Recupero temporaneamente disattivato"), "VL-A22");
    row("richiesta non riuscita", QStringLiteral("Richiesta non riuscita"), "VL-A23");
    row("reset non riuscito", QStringLiteral("Reset non riuscito"), "VL-A23");
    row("accedi per", QStringLiteral("Accedi per continuare"), "VL-A24");
    row("in aggiornamento", QStringLiteral("Il sistema è in aggiornamento"), "VL-A06");
    row("maintenance word", QStringLiteral("Scheduled MAINTENANCE"), "VL-A06");
    row("reimpostare la password", QStringLiteral("Per reimpostare la password segui il link"), "VL-A26");
    row("link per reimpostare", QStringLiteral("Link per reimpostare inviato"), "VL-A26");
    row("reinviato email", QStringLiteral("Ti abbiamo reinviato l'email"), "VL-A27");
    // The text fits both VL-A13 for "credenziali" and VL-A12 for "già registrata". The latter is
    // tested first, so changing the order of the checks would change the result.
    row("order decides", QStringLiteral("Credenziali già registrata"), "VL-A12");
    // Here the accent is acute, not grave. It is not evened out, so the text matches nothing.
    row("no other folding", QStringLiteral("giá registrata"), "VL-A07");
}

void TestApiTransport::fromServerMessage()
{
    QFETCH(OptionalText, message);
    QFETCH(bool, maintenance);
    QFETCH(bool, confirm);
    QFETCH(QString, code);
    QCOMPARE(ListenerMsg::fromServerMessage(message, maintenance, confirm), code);
}

void TestApiTransport::shortDetail_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("expected");

    // The limit counts only the kept text. The ellipsis comes on top, so the result is 161
    // characters long.
    QTest::newRow("200 letters") << QString(200, QLatin1Char('a')) << 160
                                 << QString(160, QLatin1Char('a')) + QChar(0x2026);
    // A text of exactly the allowed length is complete and gets no ellipsis.
    QTest::newRow("exactly max") << QString(160, QLatin1Char('a')) << 160 << QString(160, QLatin1Char('a'));
    QTest::newRow("white space collapsed") << "  one\n\ttwo \r\n three  " << 160 << "one two three";
    QTest::newRow("empty") << "   \n " << 160 << "";
    QTest::newRow("max 80") << QString(81, QLatin1Char('b')) << 80 << QString(80, QLatin1Char('b')) + QChar(0x2026);
    // The no-break space and the em space count as white space too, and the two together become
    // one plain space.
    QTest::newRow("unicode spaces") << QStringLiteral("a\u00a0\u2003b") << 160 << "a b";
}

void TestApiTransport::shortDetail()
{
    QFETCH(QString, text);
    QFETCH(int, max);
    QFETCH(QString, expected);
    QCOMPARE(ApiClient::shortDetail(text, max), expected);
}

void TestApiTransport::messageFor503_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected");

    // The answer for every body that does not clearly announce maintenance, including one that
    // cannot be parsed.
    const QString setup = QStringLiteral("Catalogo non disponibile: configura il database su /admin/setup");
    QTest::newRow("not json") << "<html>down</html>" << setup;
    QTest::newRow("array") << "[]" << setup;
    // The server's own message is passed over here: without the maintenance flag the setup text is
    // shown.
    QTest::newRow("no maintenance") << R"({"error":"x"})" << setup;
    // Only the JSON value true counts. The text "true" is treated as if the flag were missing.
    QTest::newRow("maintenance not literal true") << R"({"maintenance":"true","error":"x"})" << setup;
    QTest::newRow("maintenance with error") << R"({"maintenance":true,"error":"Torniamo alle 10."})"
                                            << "Torniamo alle 10.";
    QTest::newRow("maintenance without error")
        << R"({"maintenance":true})" << QStringLiteral("Il sistema è in aggiornamento. Riprova tra qualche minuto.");
}

void TestApiTransport::messageFor503()
{
    QFETCH(QString, body);
    QFETCH(QString, expected);
    QCOMPARE(ApiClient::messageFor503(body), expected);
}

void TestApiTransport::failureTexts()
{
    // toString() puts the kind of error in front, while message() gives the bare text, which is
    // the one fit to be shown by itself.
    QCOMPARE(ApiError::catalog(QStringLiteral("Errore catalogo 500")).toString(),
        QStringLiteral("Exception: Errore catalogo 500"));
    QCOMPARE(ApiError::catalog(QStringLiteral("Errore catalogo 500")).message(), QStringLiteral("Errore catalogo 500"));
    QCOMPARE(ListenerApiException(QStringLiteral("VL-A13"), 401, ListenerFailureKind::Server).toString(),
        QStringLiteral("VL-A13"));
    // A detail follows the code in brackets. An empty one, as in the next check, leaves no empty
    // brackets behind.
    QCOMPARE(ListenerApiException(QStringLiteral("VL-A07"), 500, ListenerFailureKind::Server, QStringLiteral("boh"))
                 .toString(),
        QStringLiteral("VL-A07 (boh)"));
    QCOMPARE(ListenerApiException(QStringLiteral("VL-A05"), 502, ListenerFailureKind::Http, QString()).toString(),
        QStringLiteral("VL-A05"));
    // A failure of no known kind keeps its "Exception: " prefix in the detail. The HttpClient
    // failure below goes in without a prefix and with its white space collapsed.
    const ListenerApiException other = ApiClient::classifyListenerFailure(
        ApiError::transport({TransportFailureKind::Other, QStringLiteral("boom"), 25s}), 25s);
    QCOMPARE(other.code, QStringLiteral("VL-A04"));
    QCOMPARE(other.kind, ListenerFailureKind::Unexpected);
    QCOMPARE(other.detail, OptionalText(QStringLiteral("Exception: boom")));
    const ListenerApiException client = ApiClient::classifyListenerFailure(
        ApiError::transport({TransportFailureKind::HttpClient, QStringLiteral("  bad\nprotocol "), 25s}), 25s);
    QCOMPARE(client.code, QStringLiteral("VL-A02"));
    QCOMPARE(client.detail, OptionalText(QStringLiteral("bad protocol")));
    // A timeout has no message of its own here, so the detail is made from the limit: 20s gives
    // "timeout 20s".
    const ListenerApiException timeout
        = ApiClient::classifyListenerFailure(ApiError::transport({TransportFailureKind::Timeout, QString(), 20s}), 20s);
    QCOMPARE(timeout.detail, OptionalText(QStringLiteral("timeout 20s")));
    QCOMPARE(ApiError::transport({TransportFailureKind::Socket, QStringLiteral("Connection refused"), 8s}).toString(),
        QStringLiteral("SocketException: Connection refused"));
    QVERIFY(ApiError::transport({TransportFailureKind::Timeout, QString(), 8s}).isTimeout());
    // Being a timeout survives the classification, so callers can ask the same question of a raw
    // transport error and of a listener failure.
    QVERIFY(ApiError::listener(timeout).isTimeout());
    QVERIFY(!ApiError::catalog(QStringLiteral("x")).isTimeout());
}

// A core application without a GUI is enough, because sockets and timers need only its event loop.
QTEST_GUILESS_MAIN(TestApiTransport)
#include "tst_api_transport.moc"
