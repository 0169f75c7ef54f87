// The catalog and station endpoints through real sockets: what each operation sends, how it reads
// every kind of answer, the paged fallback, id merges, and the analytics reports that never fail.
#include "services/api/catalog_api.h"
#include "support/test_http_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

using IdList = QList<qint64>;
using IdMap = QHash<qint64, qint64>;
using OptionalText = std::optional<QString>;

namespace {

// None stands for a success and also for an error that answers to none of the three accessors. The
// describe overload for errors turns that second case into "other failure".
enum class Failure { None, Catalog, Decode, Transport };

Failure failureOf(const ApiError& error)
{
    // The accessors are tried in this order and the first one that holds decides the kind.
    if (error.catalogFailure())
        return Failure::Catalog;
    if (error.decodeFailure())
        return Failure::Decode;
    if (error.transportFailure())
        return Failure::Transport;
    return Failure::None;
}

template <typename T> Failure failureOf(const ApiResult<T>& result)
{
    // error() is read on a failed result and not on a success, so callers may pass either without
    // asking ok() first.
    return result.ok() ? Failure::None : failureOf(result.error());
}

template <typename T> std::optional<ApiError> errorOf(const ApiResult<T>& result)
{
    // Copies the error out of the result, so calls with differently typed values can share the one
    // FailingCall signature. The explicit optional gives the two branches of the conditional a
    // common type.
    return result.ok() ? std::nullopt : std::optional<ApiError>(result.error());
}

// A station as the service sends it, with an absolute stream address that reading must mask.
QJsonObject station(qint64 id)
{
    return {{"id", id}, {"name", QStringLiteral("Radio %1").arg(id)},
        {"playUrl", QStringLiteral("https://streams.example/%1.mp3").arg(id)}};
}

QJsonArray stations(qint64 firstId, int count)
{
    // Ids run upwards from firstId, so stations(5, 3) yields 5, 6 and 7. A count of 0 gives an
    // empty list, which the paged tests use as an empty page.
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(station(firstId + i));
    return items;
}

QByteArray text(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

IdList idsOf(const QList<Station>& list)
{
    IdList ids;
    for (const Station& s : list)
        ids.append(s.id());
    return ids;
}

// Every station read from the service plays through the relay path.
bool allRelayed(const QList<Station>& list)
{
    // The address has to equal "/s/" plus the station's own id, so station 42 needs "/s/42". An
    // empty list passes, which is why the tests also compare idsOf() with the expected ids.
    return std::all_of(
        list.begin(), list.end(), [](const Station& s) { return s.playUrl() == QStringLiteral("/s/%1").arg(s.id()); });
}

QString describe(const ApiError& error)
{
    // The message is kept for catalog failures alone, because the tests pin those texts word for
    // word. The other kinds collapse to a fixed phrase, so expected columns do not depend on
    // parser or socket wording.
    switch (failureOf(error)) {
    case Failure::Catalog:
        return QStringLiteral("catalog failure: ") + error.message();
    case Failure::Decode:
        return QStringLiteral("decode failure");
    case Failure::Transport:
        return QStringLiteral("transport failure");
    case Failure::None:
        break;
    }
    return QStringLiteral("other failure");
}

QString describe(const std::optional<Station>& s)
{
    if (!s)
        return QStringLiteral("absent");
    // The play address is part of the text, so comparing with "/s/42" also checks that the
    // absolute address was masked. Name and address are filled in by a single arg() call, so a
    // percent sign in the name cannot be taken for the next placeholder.
    return QStringLiteral("station %1 %2 %3").arg(s->id()).arg(s->name(), s->playUrl());
}

QString describe(const std::optional<NowPlayingInfo>& info)
{
    if (!info)
        return QStringLiteral("absent");
    // An absent field shows as "-", while a present but empty one would leave nothing between the
    // bars. The two cases therefore stay distinct in the expected text.
    const auto field = [](const std::optional<QString>& value) { return value.value_or(QStringLiteral("-")); };
    return QStringLiteral("now %1|%2|%3|%4|%5|%6")
        .arg(field(info->program()), field(info->host()), field(info->track()), field(info->artist()),
            field(info->title()), field(info->artworkUrl()));
}

QString describe(const QList<StationProgram>& programs)
{
    // An entry reads title@weekday/start/host, for example "Mattino@1/07:00/-" when no host was
    // sent. An empty list gives "programs: " with nothing after it, which differs from the
    // "absent" of the optional results.
    QStringList parts;
    for (const StationProgram& p : programs)
        parts.append(
            QStringLiteral("%1@%2/%3/%4").arg(p.title()).arg(p.weekday()).arg(p.startTime(), p.host().value_or("-")));
    return QStringLiteral("programs: ") + parts.join(QLatin1Char(','));
}

template <typename T> QString describe(const ApiResult<T>& result)
{
    // The type of the value picks the overload. New describe() overloads belong above this
    // template, since ordinary name lookup inside a template sees just what was declared before
    // it.
    return result.ok() ? describe(result.value()) : describe(result.error());
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe is destroyed on return and stops
    // listening, so a later connection to the returned number is refused.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Whether `report` ran to its end, without an exception, within `limit`.
QCoro::Task<void> noteEnd(QCoro::Task<void> report, std::shared_ptr<bool> ended)
{
    // If the report throws, the next line is not reached and the flag stays false, so an escaped
    // exception looks to endsWithin() like a report that never ended. The flag is shared by value
    // because this coroutine can still be running after endsWithin() has given up.
    co_await report;
    *ended = true;
}

bool endsWithin(QCoro::Task<void> report, std::chrono::milliseconds limit)
{
    const auto ended = std::make_shared<bool>(false);
    const QCoro::Task<void> watched = noteEnd(std::move(report), ended);
    // qWaitFor runs the event loop, which the sockets and timers behind the report need to make
    // progress. It returns as soon as the flag is set, or false once the limit has passed.
    return QTest::qWaitFor([&ended] { return *ended; }, int(limit.count()));
}

// A client and its catalog endpoints against one test server.
struct Fixture {
    // The order of the members matters: they are destroyed in reverse, so the endpoints go before
    // the client they point to, and the client goes before the server. The two pointers also let a
    // test destroy client and endpoints early, as clientGoneDuringPagedListing() does.
    TestHttpServer server;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<CatalogApi> api;

    // Has to succeed before client or api is used, as both are null until then. The server starts
    // first because the client needs its origin, which is known once a port is open. Without a
    // token the client acts for a listener who is not signed in.
    bool start(OptionalText token = std::nullopt)
    {
        if (!server.start())
            return false;
        client = std::make_unique<ApiClient>(server.origin(), QStringLiteral("vd-key"));
        client->setListenerToken(std::move(token));
        api = std::make_unique<CatalogApi>(client.get());
        return true;
    }
};

using Call = std::function<void(CatalogApi&)>;
using Report = std::function<QCoro::Task<void>(CatalogApi&)>;
using FailingCall = std::function<std::optional<ApiError>(CatalogApi&)>;
using DescribedCall = std::function<QString(CatalogApi&)>;

} // namespace

// Lets the enum travel through the Failure columns of the data tables. The macro specialises a Qt
// template, so it has to stand at global scope, after the unnamed namespace has closed.
Q_DECLARE_METATYPE(Failure)

class TestCatalogApi : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test
    // itself: it fills the table for its namesake, which then runs once for each row.
    void requests_data();
    void requests();
    void catalogAnswers_data();
    void catalogAnswers();
    void pagedFallback_data();
    void pagedFallback();
    void pagedFailures_data();
    void pagedFailures();
    void clientGoneDuringPagedListing();
    void parseIdMerges_data();
    void parseIdMerges();
    void popular_data();
    void popular();
    void optionalResults_data();
    void optionalResults();
    void invalidIdsSendNothing_data();
    void invalidIdsSendNothing();
    void rankings_data();
    void rankings();
    void networkFailuresReachTheCaller_data();
    void networkFailuresReachTheCaller();
    void analyticsOnlyWhenAllowed_data();
    void analyticsOnlyWhenAllowed();
    void analyticsFailuresAreSwallowed_data();
    void analyticsFailuresAreSwallowed();
    void droppedAnalyticsTaskStillReports();
};

void TestCatalogApi::requests_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<OptionalText>("token");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QueryList>("query");
    QTest::addColumn<QJsonObject>("body");

    // The token comes last among the parameters, since few rows need it, but second in the stream.
    // The stream has to follow the order of the columns above. An empty body means that the
    // request must carry none.
    const auto row = [](const char* name, Call call, QByteArray method, QString path, QueryList query = {},
                         QJsonObject body = {}, OptionalText token = std::nullopt) {
        QTest::newRow(name) << call << token << method << path << query << body;
    };
    const QString catalog = QStringLiteral("/api/stations/catalog");
    // waitFor runs the event loop until the call has finished. The result is dropped because this
    // table judges the request and not the answer.
    row(
        "catalog without revision", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchCatalog(std::nullopt)); }, "GET",
        catalog);
    // An empty revision is treated like a missing one: the query parameter is left out and not
    // sent empty.
    row(
        "catalog with empty revision", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchCatalog(QString())); }, "GET",
        catalog);
    // The space and the ampersand need escaping in the address. An unescaped "&x" would arrive as
    // a second parameter, and the comparison in requests() would then see two items instead of
    // one.
    row("catalog with revision",
        [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchCatalog(QStringLiteral("local:12 &x"))); }, "GET", catalog,
        {{"revision", "local:12 &x"}});
    // The "{}" answer has neither items nor a total, so the listing ends after page 1 and the
    // check for exactly one request holds.
    row("paged listing", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchCatalogPaged()); }, "GET", "/api/stations",
        {{"page", "1"}, {"pageSize", "100"}});
    row("popular", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchPopular()); }, "GET", "/api/stations/popular",
        {{"take", "30"}});
    row(
        "station", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchStation(42)); }, "GET", "/api/stations/42");
    row("station of the day, locale trimmed",
        [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchStationOfTheDay(QStringLiteral(" it "))); }, "GET",
        "/api/stations/of-the-day", {{"locale", "it"}});
    row(
        "station of the day, blank locale",
        [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchStationOfTheDay(QStringLiteral("  "))); }, "GET",
        "/api/stations/of-the-day");
    row(
        "schedule", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchSchedule(42)); }, "GET",
        "/api/stations/42/schedule");
    // Unlike fetchStation and fetchNowPlaying, which answer "absent" for id 0 without a request
    // (see invalidIdsSendNothing), the schedule call sends whatever id it is given.
    row(
        "schedule of id 0 is still asked", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchSchedule(0)); }, "GET",
        "/api/stations/0/schedule");
    row(
        "now playing", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchNowPlaying(42)); }, "GET",
        "/api/stations/42/now-playing");
    // 0 stands for all time and is sent as "0". Leaving the parameter out would fail this row.
    row("rankings of all time", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchRankings(0)); }, "GET", "/api/rankings",
        {{"days", "0"}, {"take", "30"}});
    row("rankings of a month", [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchRankings(30)); }, "GET", "/api/rankings",
        {{"days", "30"}, {"take", "30"}});
    // 9876543210 does not fit in 32 bits, so an id narrowed anywhere on the way into the path
    // would show up here as another number.
    row(
        "play", [](CatalogApi& a) { QCoro::waitFor(a.trackPlay(9876543210)); }, "POST",
        "/api/stations/9876543210/play");
    // The call takes no duration, yet the body must say 60 seconds. The listener play below passes
    // its seconds itself.
    row("listen", [](CatalogApi& a) { QCoro::waitFor(a.trackListen(42)); }, "POST", "/api/analytics/listen", {},
        {{"stationId", 42}, {"seconds", 60}});
    // The blanks around the token must be gone from both headers, as requests() compares with
    // "tok-7". A duration of 0 is a real value and has to appear in the body.
    row(
        "listener play at start", [](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(42, 0)); }, "POST",
        "/api/listener/play", {}, {{"stationId", 42}, {"seconds", 0}}, QStringLiteral(" tok-7 "));
    row(
        "listener play every minute", [](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(42, 60)); }, "POST",
        "/api/listener/play", {}, {{"stationId", 42}, {"seconds", 60}}, QStringLiteral("tok-7"));
    // A POST without content: requests() then demands an empty body and no Content-Type header.
    row(
        "launch", [](CatalogApi& a) { QCoro::waitFor(a.trackLaunch()); }, "POST", "/api/analytics/launch");
    row(
        "a signed-in listener's token travels with catalog requests too",
        [](CatalogApi& a) { (void)QCoro::waitFor(a.fetchPopular()); }, "GET", "/api/stations/popular", {{"take", "30"}},
        {}, QStringLiteral("tok-7"));
}

void TestCatalogApi::requests()
{
    QFETCH(Call, call);
    QFETCH(OptionalText, token);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QueryList, query);
    QFETCH(QJsonObject, body);

    Fixture f;
    QVERIFY(f.start(token));
    // A fallback answers however many requests arrive, so a surplus request is recorded and fails
    // the count below instead of going unanswered.
    f.server.setFallback(ScriptedResponse::json(200, "{}"));
    call(*f.api);

    QCOMPARE(f.server.requests().size(), 1);
    const RecordedRequest& request = f.server.requests().constFirst();
    QCOMPARE(request.method, method);
    QCOMPARE(request.path(), path);
    QueryList received;
    // The items are compared decoded and in the order sent, so swapping two parameters counts as a
    // difference.
    for (const auto& [name, value] : request.query().queryItems(QUrl::FullyDecoded))
        received.append({name, value});
    QCOMPARE(received, query);
    QCOMPARE(request.header("X-Vellora-Key"), QByteArray("vd-key"));
    // The token rows differ in the blanks around the token, but all of them must arrive as the
    // same trimmed value. Without a token the headers must be missing altogether, not present and
    // empty.
    if (token) {
        QCOMPARE(request.header("X-Vellora-Listener"), QByteArray("tok-7"));
        QCOMPARE(request.header("Authorization"), QByteArray("Bearer tok-7"));
    } else {
        QVERIFY(!request.hasHeader("X-Vellora-Listener"));
        QVERIFY(!request.hasHeader("Authorization"));
    }
    if (body.isEmpty()) {
        QVERIFY(request.body.isEmpty());
        QVERIFY(!request.hasHeader("Content-Type"));
    } else {
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Compared as parsed objects, so the order of the keys and the spacing of the body do not
        // matter.
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), body);
    }
}

void TestCatalogApi::catalogAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<IdList>("ids");
    QTest::addColumn<QString>("generatedAt");
    QTest::addColumn<IdMap>("merges");

    // An empty generatedAt means that the result must hold no date, and an empty merges map that
    // none may be reported.
    const auto ok = [](const char* name, const QJsonObject& answer, bool unchanged, QString revision, IdList ids,
                        QString generatedAt = {}, IdMap merges = {}) {
        QTest::newRow(name) << 200 << text(answer) << Failure::None << QString() << unchanged << revision << ids
                            << generatedAt << merges;
    };
    // The values after the message are fillers to complete the row, since catalogAnswers() returns
    // before looking at them when the call has failed.
    const auto failed = [](const char* name, int status, QByteArray answer, Failure failure, QString message = {}) {
        QTest::newRow(name) << status << answer << failure << message << false << QString() << IdList() << QString()
                            << IdMap();
    };

    ok("unchanged", {{"unchanged", true}, {"revision", "r9"}}, true, "r9", {});
    // The list holds a number and a text, which would be a decode failure if it were read. This
    // shows that an unchanged answer leaves the items alone.
    ok("unchanged does not read items", {{"unchanged", true}, {"revision", "r9"}, {"items", QJsonArray{1, "x"}}}, true,
        "r9", {});
    // The revision stays empty here. The "local:" substitute applies to answers that are not
    // marked unchanged, as in the row with null items below.
    ok("unchanged without a revision", {{"unchanged", true}}, true, "", {});
    ok("unchanged keeps date and merges",
        {{"unchanged", true}, {"revision", "r2"}, {"generatedAt", "2024-03-05T12:00:00Z"},
            {"idMerges", QJsonObject{{"3", 4}}}},
        true, "r2", {}, "2024-03-05T12:00:00Z", {{3, 4}});
    // The text "true" does not count as the flag, so the items are read as in a full answer.
    ok("only the literal true means unchanged", {{"unchanged", "true"}, {"revision", "r3"}, {"items", stations(1, 1)}},
        false, "r3", {1});
    // Without a usable revision one is made from the number of items: two stations give "local:2".
    // A missing, empty or null revision all lead there, and with no items the result is "local:0".
    ok("items without a revision", {{"items", stations(1, 2)}}, false, "local:2", {1, 2});
    ok("items with an empty revision", {{"revision", ""}, {"items", stations(5, 3)}}, false, "local:3", {5, 6, 7});
    ok("items with a null revision", {{"revision", QJsonValue::Null}, {"items", stations(1, 1)}}, false, "local:1",
        {1});
    ok("no items at all", {{"revision", "r4"}}, false, "r4", {});
    ok("null items and no revision", {{"items", QJsonValue::Null}}, false, "local:0", {});
    // 14:34:56.789 at +02:00 is 12:34:56.789 in UTC, so both the offset and the milliseconds must
    // survive. The merge named "x" is dropped without harming the valid 12 to 34.
    ok("revision, date, merges and items",
        {{"revision", "r5"}, {"generatedAt", "2024-03-05T14:34:56.789+02:00"},
            {"idMerges", QJsonObject{{"12", 34}, {"x", 1}}}, {"items", stations(7, 2)}},
        false, "r5", {7, 8}, "2024-03-05T12:34:56.789Z", {{12, 34}});
    // An unreadable date costs just the date. The revision and the items are still delivered,
    // unlike a wrongly typed revision, which fails the whole answer.
    ok("a date that does not parse is absent",
        {{"revision", "r6"}, {"generatedAt", "yesterday"}, {"items", QJsonArray()}}, false, "r6", {});

    // A parsed JSON number no longer tells 7.0 from 7, so the merges depend on the raw text of the
    // answer. 7.0 and 1.2e1 are dropped because of how they are written, while 8 and the quoted
    // "10" are kept.
    QTest::newRow("merges as written, not as Qt keeps them")
        << 200 << QByteArray(R"({"revision":"r7","items":[],"idMerges":{"5":7.0,"6":8,"9":"10","11":1.2e1}})")
        << Failure::None << QString() << false << "r7" << IdList{} << QString() << IdMap{{6, 8}, {9, 10}};
    // The map nested in the station has the same name as the real one. A plain search of the text
    // for "idMerges" would find 2 to 3 first, but the expected result is 4 to 5 from the top
    // level.
    QTest::newRow("only the answer's own merges")
        << 200 << QByteArray(R"({"items":[{"id":1,"name":"A","idMerges":{"2":3}}],"idMerges":{"4":5}})")
        << Failure::None << QString() << false << "local:1" << IdList{1} << QString() << IdMap{{4, 5}};
    // The raw tab inside a text and the number .5 are not strict JSON, yet the answer is accepted.
    // Reading the merges has to tolerate the same forms, or 4 to 5 would be lost from an answer
    // that otherwise succeeds.
    QTest::newRow("merges in an answer that only Qt's lenient reader takes")
        << 200 << QByteArray("{\"revision\":\"r\tx\",\"n\":.5,\"idMerges\":{\"4\":5}}") << Failure::None << QString()
        << false << "r\tx" << IdList{} << QString() << IdMap{{4, 5}};
    QTest::newRow("merges that are not an object")
        << 200 << QByteArray(R"({"revision":"r8","idMerges":[[4,5]]})") << Failure::None << QString() << false << "r8"
        << IdList{} << QString() << IdMap{};

    // A 503 has three outcomes for the catalog: the service's own text when maintenance is flagged
    // with one, a standard maintenance text when the text is missing, and a setup hint when the
    // flag is absent or the body is not JSON.
    failed("maintenance with a message", 503, R"({"maintenance":true,"error":"Torniamo alle 10."})", Failure::Catalog,
        "Torniamo alle 10.");
    failed("maintenance without a message", 503, R"({"maintenance":true})", Failure::Catalog,
        "Il sistema è in aggiornamento. Riprova tra qualche minuto.");
    failed("503 without maintenance", 503, "<html>down</html>", Failure::Catalog,
        "Catalogo non disponibile: configura il database su /admin/setup");
    // The body's own error text is ignored outside maintenance. The message is built from the
    // status alone.
    failed("server error", 500, R"({"error":"boom"})", Failure::Catalog, "Errore catalogo 500");
    failed("unauthorised", 401, "", Failure::Catalog, "Errore catalogo 401");
    // 200 is the one accepted status in this table. A 204 has no catalog to read and is reported
    // as a catalog failure, not as a decode failure.
    failed("a success other than 200", 204, "", Failure::Catalog, "Errore catalogo 204");
    failed("a list instead of an object", 200, "[]", Failure::Decode);
    failed("an HTML page", 200, "<html></html>", Failure::Decode);
    failed("an item that is not an object", 200, R"({"items":[{"id":1,"name":"A"},7]})", Failure::Decode);
    // One bad station discards the valid one before it as well: the caller gets an error and not a
    // shortened list.
    failed("a wrongly typed name fails the whole list", 200,
        R"({"revision":"r1","items":[{"id":1,"name":"A"},{"id":2,"name":5}]})", Failure::Decode);
    failed("a wrongly typed stream address", 200, R"({"items":[{"id":1,"name":"A","playUrl":12}]})", Failure::Decode);
    failed("items that are not a list", 200, R"({"items":{"id":1}})", Failure::Decode);
    // A number is a decode failure, whereas a null revision counts as missing and gets the
    // "local:" substitute.
    failed("a revision that is not a text", 200, R"({"revision":9,"items":[]})", Failure::Decode);
}

void TestCatalogApi::catalogAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    QFETCH(bool, unchanged);
    QFETCH(QString, revision);
    QFETCH(IdList, ids);
    QFETCH(QString, generatedAt);
    QFETCH(IdMap, merges);

    Fixture f;
    QVERIFY(f.start());
    // A single answer is queued and a single request allowed. This also proves that none of these
    // statuses starts the paged listing, which is reserved for the 404 used in pagedFallback().
    f.server.enqueue(ScriptedResponse::json(status, answer));
    const ApiResult<CatalogSyncResult> result = QCoro::waitFor(f.api->fetchCatalog(QStringLiteral("r0")));
    QCOMPARE(f.server.requests().size(), 1);

    QCOMPARE(failureOf(result), failure);
    if (failure == Failure::Catalog) {
        QCOMPARE(result.error().message(), message);
        // toString() puts "Exception: " before the message, while message() returns the bare text.
        // Both forms are pinned.
        QCOMPARE(result.error().toString(), QStringLiteral("Exception: ") + message);
    }
    if (!result.ok())
        return;
    const CatalogSyncResult& sync = result.value();
    QCOMPARE(sync.unchanged, unchanged);
    QCOMPARE(sync.revision, revision);
    QCOMPARE(idsOf(sync.items), ids);
    QVERIFY(allRelayed(sync.items));
    QCOMPARE(sync.generatedAt.has_value(), !generatedAt.isEmpty());
    // Both sides are brought to UTC text, so an answer with an offset compares equal to the
    // expected time written with Z.
    if (sync.generatedAt)
        QCOMPARE(sync.generatedAt->toUtc().toIso8601(), Timestamp::parseIso8601(generatedAt)->toIso8601());
    QCOMPARE(sync.idMerges, merges);
}

void TestCatalogApi::pagedFallback_data()
{
    // The number of stations on each page, starting with page 1. Pages past the end of the list
    // are empty, or hold 100 stations when endless is set.
    QTest::addColumn<QList<int>>("pageSizes");
    QTest::addColumn<bool>("endless");
    QTest::addColumn<QJsonValue>("total");
    QTest::addColumn<int>("expectedStations");
    QTest::addColumn<int>("expectedPages");

    // An undefined total makes the handler leave the key out. That is a different answer from a
    // total of null, which has its own row.
    const QJsonValue missing(QJsonValue::Undefined);
    // 100 + 100 + 37 reaches the total of 237 on page 3, so no fourth page is requested.
    QTest::newRow("237 over three pages") << QList<int>{100, 100, 37} << false << QJsonValue(237) << 237 << 3;
    // A second full page is available but must not be requested: without a numeric total the
    // listing ends after page 1. The null total below behaves alike.
    QTest::newRow("first page without a total") << QList<int>{100, 100} << false << missing << 100 << 1;
    QTest::newRow("null total") << QList<int>{100, 100} << false << QJsonValue(QJsonValue::Null) << 100 << 1;
    QTest::newRow("total reached, no further request")
        << QList<int>{100, 100, 100} << false << QJsonValue(200) << 200 << 2;
    // A page shorter than the requested 100 does not end the listing. After 30 and 60 stations the
    // total of 90 is still open, so page 3 is requested.
    QTest::newRow("short pages go on until the total") << QList<int>{30, 30, 30} << false << QJsonValue(90) << 90 << 3;
    // The total promises 500, but page 2 is empty. The listing stops there with the 100 stations
    // it has, and the empty page still counts as a request.
    QTest::newRow("an empty page ends the listing") << QList<int>{100} << false << QJsonValue(500) << 100 << 2;
    QTest::newRow("an empty first page") << QList<int>{} << false << QJsonValue(300) << 0 << 1;
    // The cap guards against a total that is never reached: 50 pages of 100 make 5000 stations,
    // far below the million announced, and the result still counts as a success.
    QTest::newRow("endless full pages stop after page 50") << QList<int>{} << true << QJsonValue(1000000) << 5000 << 50;
}

void TestCatalogApi::pagedFallback()
{
    QFETCH(QList<int>, pageSizes);
    QFETCH(bool, endless);
    QFETCH(QJsonValue, total);
    QFETCH(int, expectedStations);
    QFETCH(int, expectedPages);

    Fixture f;
    QVERIFY(f.start());
    // The handler reads the row's values by reference. They are declared before the fixture and so
    // outlive the server that calls it.
    f.server.setHandler([&](const RecordedRequest& request) {
        if (request.path() == QLatin1String("/api/stations/catalog"))
            return ScriptedResponse::json(404, R"({"error":"Not found"})");
        const int page = request.query().queryItemValue(QStringLiteral("page")).toInt();
        // Pages count from 1 and the list from 0. With sizes 100, 100, 37, page 3 reads index 2
        // and yields 37 stations, and page 4 would yield none.
        const int size = page <= pageSizes.size() ? pageSizes[page - 1] : (endless ? 100 : 0);
        // The ids start at page * 1000, so page 2 holds 2000, 2001 and so on. With at most 100
        // stations a page the ranges cannot overlap, and a page that is lost, repeated or out of
        // order shows in the ids.
        QJsonObject body{{"items", stations(page * 1000, size)}};
        if (!total.isUndefined())
            body.insert(QStringLiteral("total"), total);
        return ScriptedResponse::json(200, text(body));
    });

    // The two clock readings enclose the call, so that the time written into the paged revision
    // can be checked without knowing it exactly.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const ApiResult<CatalogSyncResult> result = QCoro::waitFor(f.api->fetchCatalog(QStringLiteral("r1")));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().toString()));

    const QList<RecordedRequest>& requests = f.server.requests();
    QCOMPARE(requests.size(), 1 + expectedPages);
    QCOMPARE(requests[0].path(), QStringLiteral("/api/stations/catalog"));
    for (int page = 1; page <= expectedPages; ++page) {
        // Request 0 is the catalog call that got the 404, so index and page number agree from 1
        // on. The raw target also fixes the order of the two parameters.
        QCOMPARE(requests[page].target, QByteArray("/api/stations?page=") + QByteArray::number(page) + "&pageSize=100");
    }

    const CatalogSyncResult& sync = result.value();
    QCOMPARE(sync.items.size(), expectedStations);
    IdList expectedIds;
    for (int page = 1; page <= expectedPages; ++page) {
        const int size = page <= pageSizes.size() ? pageSizes[page - 1] : (endless ? 100 : 0);
        for (int i = 0; i < size; ++i)
            expectedIds.append(page * 1000 + i);
    }
    QCOMPARE(idsOf(sync.items), expectedIds);
    QVERIFY(allRelayed(sync.items));
    // A paged listing has no change flag, date or merges to offer, so these must keep their empty
    // values even though the caller passed revision "r1".
    QVERIFY(!sync.unchanged);
    QVERIFY(!sync.generatedAt);
    QVERIFY(sync.idMerges.isEmpty());
    // The revision is built locally as the station count and a time in milliseconds. 237 stations
    // give "paged:237:" followed by the time.
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^paged:(\\d+):(\\d+)$")).match(sync.revision);
    QVERIFY2(match.hasMatch(), qPrintable(sync.revision));
    QCOMPARE(match.captured(1).toInt(), expectedStations);
    QVERIFY(match.captured(2).toLongLong() >= before);
    QVERIFY(match.captured(2).toLongLong() <= after);
}

void TestCatalogApi::pagedFailures_data()
{
    QTest::addColumn<QList<ScriptedResponse>>("pages");
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");

    // 100 stations out of an announced 1000, so a listing that receives this page has to ask for
    // the next one. That is how the rows below reach pages 2 and 3.
    const ScriptedResponse full = ScriptedResponse::json(200, text({{"total", 1000}, {"items", stations(1, 100)}}));
    // When the catalog and the first page both answer 404, the message speaks of an invalid API
    // key instead of naming the status.
    QTest::newRow("no paged listing either")
        << QList<ScriptedResponse>{ScriptedResponse::json(404, "{}")} << Failure::Catalog
        << "Catalogo non raggiungibile (chiave API non valida).";
    // The paged listing treats a 503 as the catalog call does: maintenance yields the service's
    // text, anything else the setup hint. A failure on a later page also discards the stations
    // already collected.
    QTest::newRow("maintenance on page 2")
        << QList<ScriptedResponse>{full, ScriptedResponse::json(503, R"({"maintenance":true,"error":"Pausa."})")}
        << Failure::Catalog << "Pausa.";
    QTest::newRow("503 without maintenance")
        << QList<ScriptedResponse>{ScriptedResponse::text(503, "Service Unavailable")} << Failure::Catalog
        << "Catalogo non disponibile: configura il database su /admin/setup";
    QTest::newRow("server error on page 3") << QList<ScriptedResponse>{full, full, ScriptedResponse::json(500, "{}")}
                                            << Failure::Catalog << "Errore catalogo 500";
    QTest::newRow("a page that is not an object")
        << QList<ScriptedResponse>{ScriptedResponse::json(200, "[1,2]")} << Failure::Decode << QString();
    QTest::newRow("a wrongly typed station on page 2")
        << QList<ScriptedResponse>{full, ScriptedResponse::json(200, R"({"total":1000,"items":[{"id":3,"genre":1}]})")}
        << Failure::Decode << QString();
}

void TestCatalogApi::pagedFailures()
{
    QFETCH(QList<ScriptedResponse>, pages);
    QFETCH(Failure, failure);
    QFETCH(QString, message);

    Fixture f;
    QVERIFY(f.start());
    // The first answer sends fetchCatalog to the paged listing, and the queued pages then follow
    // in order.
    f.server.enqueue(ScriptedResponse::json(404, "{}"));
    for (const ScriptedResponse& page : pages)
        f.server.enqueue(page);
    const ApiResult<CatalogSyncResult> result = QCoro::waitFor(f.api->fetchCatalog(std::nullopt));
    QCOMPARE(failureOf(result), failure);
    if (failure == Failure::Catalog)
        QCOMPARE(result.error().toString(), QStringLiteral("Exception: ") + message);
    // The page that fails must be the last one requested, which rules out both a retry and a move
    // on to the next page.
    QCOMPARE(f.server.requests().size(), 1 + pages.size());
}

void TestCatalogApi::clientGoneDuringPagedListing()
{
    Fixture f;
    QVERIFY(f.start());
    ScriptedResponse notFound = ScriptedResponse::json(404, "{}");
    // Holds the first answer back, so that the call is still in progress when its client is
    // destroyed below.
    notFound.headDelay = 50ms;
    f.server.enqueue(notFound);
    // A complete page is ready. If the listing went on after the client had gone, it would find an
    // answer and show up as a second request.
    f.server.setFallback(ScriptedResponse::json(200, text({{"total", 100}, {"items", stations(1, 100)}})));

    QCoro::Task<ApiResult<CatalogSyncResult>> sync = f.api->fetchCatalog(std::nullopt);
    // The endpoints go first because they hold a plain pointer to the client. The task outlives
    // both, so once it resumes it may touch neither of them and has to end with a transport
    // failure.
    f.api.reset();
    f.client.reset();
    const ApiResult<CatalogSyncResult> result = QCoro::waitFor(sync);
    QCOMPARE(failureOf(result), Failure::Transport);
    QCOMPARE(f.server.requests().size(), 1);
}

void TestCatalogApi::parseIdMerges_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<IdMap>("expected");

    // Names and values may be numbers or quoted integers. "8" to 8 is dropped because it merges an
    // id with itself, "0" because ids start at 1, and "x" because it is no number.
    QTest::newRow("mixed") << R"({"12": 34, "5": "7", "8": 8, "0": 3, "x": 1})" << IdMap{{12, 34}, {5, 7}};
    // The form counts and not the value: 7.0 and 11E0 are whole numbers, yet both are dropped.
    QTest::newRow("numbers with a fraction or an exponent do not parse")
        << R"({"5": 7.0, "6": 7.5, "9": 1e2, "10": 11E0, "12": -0.0})" << IdMap{};
    QTest::newRow("ids must be positive") << R"({"-4": 2, "4": -2, "3": 0, "2": "-1"})" << IdMap{};
    QTest::newRow("texts that are not integers") << R"({"4": "seven", "5": "", "6": "7a", "7": "7.0"})" << IdMap{};
    QTest::newRow("other kinds of value") << R"({"4": true, "5": null, "6": [7], "7": {"id": 8}})" << IdMap{};
    // These ids are odd numbers above 2 to the power of 53, where a double can hold just the even
    // ones. Passing through a JSON double would turn 9007199254740993 into a neighbouring id.
    QTest::newRow("64-bit ids keep every digit")
        << R"({"2": 9007199254740993, "9007199254740995": "9007199254740997"})"
        << IdMap{{2, Q_INT64_C(9007199254740993)}, {Q_INT64_C(9007199254740995), Q_INT64_C(9007199254740997)}};
    // Too large an id drops its entry, on either side of the pair. It is neither clamped nor
    // wrapped to some other valid id.
    QTest::newRow("ids beyond 64 bits") << R"({"2": 99999999999999999999, "99999999999999999999": 3})" << IdMap{};
    // The literal is raw, so the escapes reach the parser: the name decodes to 12 and the value to
    // 34. The value of "5" decodes to a 6 within quotation marks, which is not an integer.
    QTest::newRow("escaped names and values") << R"({"\u0031\u0032": "3\u0034", "5": "\"6\""})" << IdMap{{12, 34}};
    // The brackets inside the texts do not count towards the nesting. Counting them would end the
    // skipped value too early and lose 5 to 6.
    QTest::newRow("nested values are skipped whole")
        << "{ \"4\" : {\"a\": [1, \"}\", {\"b\": \"]\"}]},\n\t\"5\" : 6 }" << IdMap{{5, 6}};
    QTest::newRow("the last of a repeated name counts") << R"({"5": 6, "5": 7})" << IdMap{{5, 7}};
    QTest::newRow("a list") << "[[12, 34]]" << IdMap{};
    QTest::newRow("a text") << R"("12:34")" << IdMap{};
    QTest::newRow("null") << "null" << IdMap{};
    QTest::newRow("nothing") << "" << IdMap{};
    // From here on broken text yields no merges at all, even where a complete pair such as 12 to
    // 34 came before the fault.
    QTest::newRow("unterminated") << R"({"12": 34)" << IdMap{};
    QTest::newRow("trailing comma") << R"({"12": 34,})" << IdMap{};
    QTest::newRow("missing colon") << R"({"12" 34})" << IdMap{};
    QTest::newRow("text after the object") << R"({"12": 34} {"5": 6})" << IdMap{};
    QTest::newRow("a leading zero") << R"({"12": 034})" << IdMap{};
    QTest::newRow("a byte-order mark") << QString(QChar(0xFEFF)) + R"({"3": 4})" << IdMap{{3, 4}};
    // 1. and .5 drop their own entries and leave 7 to 8 intact. A leading zero, two rows above,
    // spoils the whole object instead.
    QTest::newRow("lax number forms") << R"({"5": 1., "6": .5, "7": 8})" << IdMap{{7, 8}};
    QTest::newRow("a bad escape") << R"({"12": "3\x4"})" << IdMap{};
    // The value would be skipped in any case. What shows the effect of the depth is that "2": 3 is
    // missing too: nesting of 2000 lists gives up the whole object.
    QTest::newRow("deep nesting") << "{\"1\": " + QString(2000, u'[') + QString(2000, u']') + ", \"2\": 3}" << IdMap{};
}

void TestCatalogApi::parseIdMerges()
{
    QFETCH(QString, json);
    QFETCH(IdMap, expected);
    QCOMPARE(CatalogApi::parseIdMerges(json), expected);
}

void TestCatalogApi::popular_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    // An empty text stands for success, anything else is the describe() form of the error.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<IdList>("ids");

    // The ids are deliberately unsorted, so sorting them on the way would fail the row.
    QTest::newRow("in the service's order")
        << 200 << text({{"items", QJsonArray{station(5), station(3), station(9)}}}) << QString() << IdList{5, 3, 9};
    QTest::newRow("no items") << 200 << QByteArray("{}") << QString() << IdList{};
    QTest::newRow("server error") << 500 << QByteArray("{}") << "catalog failure: Errore catalogo 500" << IdList{};
    // Unlike the catalog calls, this one does not read the maintenance text from the body. It
    // reports the plain status message.
    QTest::newRow("maintenance is a status like any other")
        << 503 << QByteArray(R"({"maintenance":true,"error":"Pausa."})") << "catalog failure: Errore catalogo 503"
        << IdList{};
    QTest::newRow("a wrongly typed station")
        << 200 << QByteArray(R"({"items":[{"id":1,"logoUrl":false}]})") << "decode failure" << IdList{};
    QTest::newRow("not an object") << 200 << QByteArray("[]") << "decode failure" << IdList{};
}

void TestCatalogApi::popular()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);
    QFETCH(IdList, ids);

    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(ScriptedResponse::json(status, answer));
    const ApiResult<QList<Station>> result = QCoro::waitFor(f.api->fetchPopular());
    QCOMPARE(result.ok() ? QString() : describe(result.error()), expected);
    if (result.ok()) {
        QCOMPARE(idsOf(result.value()), ids);
        QVERIFY(allRelayed(result.value()));
    }
}

void TestCatalogApi::optionalResults_data()
{
    QTest::addColumn<DescribedCall>("call");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("expected");

    // The four operations return different types. Turning each result into text within the call
    // lets one table and one comparison serve them all.
    const DescribedCall station42 = [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchStation(42))); };
    const DescribedCall nowPlaying = [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchNowPlaying(42))); };
    const DescribedCall ofTheDay
        = [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchStationOfTheDay(QStringLiteral("it")))); };
    const DescribedCall schedule = [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchSchedule(42))); };
    const QByteArray stationText = text(station(42));
    const QByteArray wrapped = text({{"date", "2024-03-05"}, {"station", station(42)}});
    const QString found = QStringLiteral("station 42 Radio 42 /s/42");

    QTest::newRow("station") << station42 << 200 << stationText << found;
    QTest::newRow("station not found") << station42 << 404 << QByteArray(R"({"error":"Stazione non trovata"})")
                                       << "absent";
    // For a single station any of these error statuses means "absent" and no error. A 200 whose
    // body cannot be read is still reported as a decode failure, as the next rows show.
    QTest::newRow("station, server error") << station42 << 500 << QByteArray() << "absent";
    QTest::newRow("station, maintenance") << station42 << 503 << QByteArray(R"({"maintenance":true})") << "absent";
    QTest::newRow("station, a list") << station42 << 200 << QByteArray("[]") << "decode failure";
    QTest::newRow("station, wrongly typed")
        << station42 << 200 << QByteArray(R"({"id":42,"name":["x"]})") << "decode failure";

    // Now playing is read more leniently than a station. The blanks around the track are trimmed,
    // and the number given as artist, the null host and the empty title all count as absent
    // instead of failing the answer.
    QTest::newRow("now playing") << nowPlaying << 200
                                 << QByteArray(R"({"program":"Mattino","host":null,"track":"  Song  ","artist":5,)"
                                               R"("title":"","artworkUrl":"https://a/b.png","raw":"x"})")
                                 << "now Mattino|-|Song|-|-|https://a/b.png";
    QTest::newRow("nothing on air") << nowPlaying << 204 << QByteArray() << "absent";
    QTest::newRow("now playing, unknown station") << nowPlaying << 404 << QByteArray("{}") << "absent";
    QTest::newRow("now playing, not JSON") << nowPlaying << 200 << QByteArray("Song - Artist") << "decode failure";

    QTest::newRow("station of the day") << ofTheDay << 200 << wrapped << found;
    // This call accepts statuses other than 200 and then relies on the body. That is why a 204
    // without a body is a decode failure here, while now playing takes a 204 as "absent".
    QTest::newRow("station of the day, any success") << ofTheDay << 203 << wrapped << found;
    QTest::newRow("station of the day, null") << ofTheDay << 200 << QByteArray(R"({"station":null})") << "absent";
    QTest::newRow("station of the day, missing") << ofTheDay << 200 << QByteArray("{}") << "absent";
    // A "station" that is not an object counts as none, but an object with a wrongly typed field,
    // in the last row of this group, is a decode failure.
    QTest::newRow("station of the day, not an object")
        << ofTheDay << 200 << text({{"station", QJsonArray{station(42)}}}) << "absent";
    // The body holds a valid station, but the 404 decides and the body is not used.
    QTest::newRow("station of the day, not found") << ofTheDay << 404 << wrapped << "absent";
    QTest::newRow("station of the day, server error") << ofTheDay << 500 << QByteArray() << "absent";
    QTest::newRow("station of the day, a list") << ofTheDay << 200 << QByteArray("[]") << "decode failure";
    QTest::newRow("station of the day, no body") << ofTheDay << 204 << QByteArray() << "decode failure";
    QTest::newRow("station of the day, wrongly typed")
        << ofTheDay << 200 << QByteArray(R"({"station":{"id":3,"name":false}})") << "decode failure";

    // The weekday is accepted as a number and as the text "6". The first entry has neither host
    // nor end time and is still valid.
    QTest::newRow("schedule") << schedule << 200
                              << QByteArray(R"({"stationId":42,"items":[)"
                                            R"({"title":"Mattino","weekday":1,"startTime":"07:00"},)"
                                            R"({"title":"Jazz","host":"Ann","weekday":"6","startTime":"21:30",)"
                                            R"("endTime":"23:00"}]})")
                              << "programs: Mattino@1/07:00/-,Jazz@6/21:30/Ann";
    // A schedule has no absent state: no items, an unknown station and a server error all give an
    // empty list.
    QTest::newRow("schedule without items") << schedule << 200 << QByteArray("{}") << "programs: ";
    QTest::newRow("schedule, unknown station") << schedule << 404 << QByteArray("{}") << "programs: ";
    QTest::newRow("schedule, server error") << schedule << 500 << QByteArray() << "programs: ";
    QTest::newRow("schedule, an entry that is not an object")
        << schedule << 200 << QByteArray(R"({"items":["07:00"]})") << "decode failure";
    QTest::newRow("schedule, a wrongly typed title")
        << schedule << 200 << QByteArray(R"({"items":[{"title":1,"weekday":1,"startTime":"07:00"}]})")
        << "decode failure";
    // describe() does not print the end time, so this failing row is what shows that its type is
    // checked.
    QTest::newRow("schedule, a wrongly typed end time")
        << schedule << 200 << QByteArray(R"({"items":[{"title":"A","weekday":1,"startTime":"07:00","endTime":9}]})")
        << "decode failure";
}

void TestCatalogApi::optionalResults()
{
    QFETCH(DescribedCall, call);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, expected);

    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(ScriptedResponse::json(status, answer));
    QCOMPARE(call(*f.api), expected);
    QCOMPARE(f.server.requests().size(), 1);
}

void TestCatalogApi::invalidIdsSendNothing_data()
{
    QTest::addColumn<DescribedCall>("call");
    QTest::newRow("station 0") << DescribedCall(
        [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchStation(0))); });
    QTest::newRow("station -1") << DescribedCall(
        [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchStation(-1))); });
    QTest::newRow("now playing 0") << DescribedCall(
        [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchNowPlaying(0))); });
    QTest::newRow("now playing -1") << DescribedCall(
        [](CatalogApi& a) { return describe(QCoro::waitFor(a.fetchNowPlaying(-1))); });
}

void TestCatalogApi::invalidIdsSendNothing()
{
    QFETCH(DescribedCall, call);
    Fixture f;
    QVERIFY(f.start());
    // A valid station is ready as an answer, so a request sent by mistake would produce a station
    // or at least a count above 0. Without it, "absent" could come from an error answer.
    f.server.setFallback(ScriptedResponse::json(200, text(station(1))));
    QCOMPARE(call(*f.api), QStringLiteral("absent"));
    QCOMPARE(f.server.requests().size(), 0);
}

void TestCatalogApi::rankings_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<IdList>("popular");
    QTest::addColumn<IdList>("trending");

    // A trending entry comes in two forms: the station's fields next to the play counts, as here,
    // or wrapped in a "station" object, as in wrappedEntry below.
    QJsonObject flat = station(4);
    flat.insert(QStringLiteral("currentPlays"), 12);
    flat.insert(QStringLiteral("previousPlays"), 3);
    // The key "station" is present but holds no object. The entry's own fields must then be used,
    // which is why the expected ids are 6 and 7.
    QJsonObject nullStation = station(6);
    nullStation.insert(QStringLiteral("station"), QJsonValue::Null);
    QJsonObject textStation = station(7);
    textStation.insert(QStringLiteral("station"), QStringLiteral("Radio 8"));
    const QJsonObject wrappedEntry{{"station", station(3)}, {"currentPlays", 5}, {"previousPlays", 1}};

    QTest::newRow("wrapped entries") << 200
                                     << text({{"days", 7}, {"popular", stations(1, 2)},
                                            {"trending", QJsonArray{wrappedEntry}}})
                                     << QString() << IdList{1, 2} << IdList{3};
    QTest::newRow("entries without \"station\" are the station")
        << 200 << text({{"days", 0}, {"popular", QJsonArray()}, {"trending", QJsonArray{flat}}}) << QString()
        << IdList{} << IdList{4};
    QTest::newRow("a null or text \"station\" means the entry itself")
        << 200 << text({{"trending", QJsonArray{nullStation, textStation}}}) << QString() << IdList{} << IdList{6, 7};
    // The form is chosen for each entry and not once for the list, and the order of the list is
    // kept.
    QTest::newRow("both forms in one list")
        << 200 << text({{"trending", QJsonArray{flat, wrappedEntry}}}) << QString() << IdList{} << IdList{4, 3};
    QTest::newRow("no lists") << 200 << QByteArray(R"({"days":30})") << QString() << IdList{} << IdList{};
    QTest::newRow("trending not a list") << 200 << QByteArray(R"({"trending":{}})") << "decode failure" << IdList{}
                                         << IdList{};
    QTest::newRow("a trending entry that is not an object")
        << 200 << QByteArray(R"({"trending":[3]})") << "decode failure" << IdList{} << IdList{};
    QTest::newRow("a wrongly typed wrapped station")
        << 200 << QByteArray(R"({"trending":[{"station":{"id":3,"name":3}}]})") << "decode failure" << IdList{}
        << IdList{};
    QTest::newRow("a wrongly typed flat station")
        << 200 << QByteArray(R"({"trending":[{"id":3,"country":3}]})") << "decode failure" << IdList{} << IdList{};
    QTest::newRow("a wrongly typed popular station")
        << 200 << QByteArray(R"({"popular":[{"id":3,"shortName":[]}]})") << "decode failure" << IdList{} << IdList{};
    QTest::newRow("not an object") << 200 << QByteArray("[]") << "decode failure" << IdList{} << IdList{};
    // The rankings have their own wording, and maintenance again shows just the status, as with
    // the popular list.
    QTest::newRow("server error") << 500 << QByteArray("{}") << "catalog failure: Errore classifiche 500" << IdList{}
                                  << IdList{};
    QTest::newRow("maintenance") << 503 << QByteArray(R"({"maintenance":true})")
                                 << "catalog failure: Errore classifiche 503" << IdList{} << IdList{};
}

void TestCatalogApi::rankings()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, failure);
    QFETCH(IdList, popular);
    QFETCH(IdList, trending);

    Fixture f;
    QVERIFY(f.start());
    f.server.enqueue(ScriptedResponse::json(status, answer));
    // The number of days has no bearing on how the answer is read. The "days" in the rows' bodies
    // differ from 7 without causing a failure.
    const ApiResult<RankingsPayload> result = QCoro::waitFor(f.api->fetchRankings(7));
    QCOMPARE(result.ok() ? QString() : describe(result.error()), failure);
    if (!result.ok())
        return;
    QCOMPARE(idsOf(result.value().popular), popular);
    QList<Station> trendingStations;
    for (const TrendingEntry& entry : result.value().trending)
        trendingStations.append(entry.station);
    QCOMPARE(idsOf(trendingStations), trending);
    QVERIFY(allRelayed(trendingStations));
}

void TestCatalogApi::networkFailuresReachTheCaller_data()
{
    QTest::addColumn<FailingCall>("call");
    // The full time limit of the operation, before the test scales it down.
    QTest::addColumn<int>("limitSeconds");

    QTest::newRow("catalog") << FailingCall([](CatalogApi& a) { return errorOf(QCoro::waitFor(a.fetchCatalog({}))); })
                             << 30;
    QTest::newRow("paged listing") << FailingCall([](CatalogApi& a) {
        return errorOf(QCoro::waitFor(a.fetchCatalogPaged()));
    }) << 20;
    QTest::newRow("popular") << FailingCall([](CatalogApi& a) { return errorOf(QCoro::waitFor(a.fetchPopular())); })
                             << 20;
    QTest::newRow("station") << FailingCall([](CatalogApi& a) { return errorOf(QCoro::waitFor(a.fetchStation(1))); })
                             << 15;
    QTest::newRow("station of the day") << FailingCall([](CatalogApi& a) {
        return errorOf(QCoro::waitFor(a.fetchStationOfTheDay(QStringLiteral("en"))));
    }) << 12;
    QTest::newRow("schedule") << FailingCall([](CatalogApi& a) { return errorOf(QCoro::waitFor(a.fetchSchedule(1))); })
                              << 20;
    QTest::newRow("now playing") << FailingCall([](CatalogApi& a) {
        return errorOf(QCoro::waitFor(a.fetchNowPlaying(1)));
    }) << 12;
    QTest::newRow("rankings") << FailingCall([](CatalogApi& a) { return errorOf(QCoro::waitFor(a.fetchRankings(1))); })
                              << 20;
}

void TestCatalogApi::networkFailuresReachTheCaller()
{
    QFETCH(FailingCall, call);
    QFETCH(int, limitSeconds);

    // A service that does not answer in time: the request's own limit, scaled down for the test.
    Fixture f;
    QVERIFY(f.start());
    ScriptedResponse late = ScriptedResponse::json(200, "{}");
    late.headDelay = 5s;
    f.server.setFallback(late);
    // The scale turns 30 s into 60 ms and 12 s into 24 ms. Both lie far below the 5 s delay, so
    // the client's limit ends the call and the test stays quick.
    f.client->setTimeLimitScale(0.002);
    const std::optional<ApiError> timeout = call(*f.api);
    QVERIFY(timeout);
    QVERIFY(timeout->transportFailure());
    QCOMPARE(timeout->transportFailure()->kind, TransportFailureKind::Timeout);
    // The error names the unscaled limit: 30000 ms for the catalog, although the call gave up
    // after about 60 ms. This is how the table can check each operation's own limit.
    QCOMPARE(timeout->transportFailure()->timeLimit.count(), qint64(limitSeconds) * 1000);

    // A service that cannot be reached at all.
    ApiClient unreachable(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), QStringLiteral("vd-key"));
    CatalogApi api(&unreachable);
    const std::optional<ApiError> refused = call(api);
    QVERIFY(refused);
    QVERIFY(refused->transportFailure());
    // A refused connection must be told apart from a timeout, though both are transport failures.
    QCOMPARE(refused->transportFailure()->kind, TransportFailureKind::Socket);
}

void TestCatalogApi::analyticsOnlyWhenAllowed_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<OptionalText>("token");
    QTest::addColumn<int>("requests");

    const OptionalText token(QStringLiteral("tok-7"));
    // A token is set here, so the id alone is the reason that nothing is sent.
    QTest::newRow("listen for id 0") << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListen(0)); }) << token << 0;
    QTest::newRow("listen for a stand-by id")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListen(-3)); }) << token << 0;
    // Plain listens need no signed-in listener. Listener plays need both a token that is not blank
    // and a positive id, which the rows below check one at a time.
    QTest::newRow("listen for a catalog id")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListen(1)); }) << OptionalText() << 1;
    QTest::newRow("listener play without a token")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(5, 60)); }) << OptionalText() << 0;
    QTest::newRow("listener play with a blank token")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(5, 60)); }) << OptionalText(" \t ") << 0;
    QTest::newRow("listener play for id 0 with a token")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(0, 60)); }) << token << 0;
    // A duration of 0 marks the start of a play and must not be mistaken for nothing to report.
    QTest::newRow("listener play with a token")
        << Call([](CatalogApi& a) { QCoro::waitFor(a.trackListenerPlay(5, 0)); }) << token << 1;
}

void TestCatalogApi::analyticsOnlyWhenAllowed()
{
    QFETCH(Call, call);
    QFETCH(OptionalText, token);
    QFETCH(int, requests);

    Fixture f;
    QVERIFY(f.start(token));
    f.server.setFallback(ScriptedResponse::json(204, ""));
    call(*f.api);
    QCOMPARE(f.server.requests().size(), requests);
}

void TestCatalogApi::analyticsFailuresAreSwallowed_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<ScriptedResponse>("answer");
    // The client gives the transfer up at its time limit.
    QTest::addColumn<bool>("abandoned");

    const Report play = [](CatalogApi& a) { return a.trackPlay(3); };
    const Report listen = [](CatalogApi& a) { return a.trackListen(3); };
    const Report listenerPlay = [](CatalogApi& a) { return a.trackListenerPlay(3, 60); };
    const Report launch = [](CatalogApi& a) { return a.trackLaunch(); };
    ScriptedResponse late = ScriptedResponse::json(200, "{}");
    late.headDelay = 3s;
    // The head arrives at once, then the body trickles in at four bytes a second. The time limit
    // therefore has to cover the body as well as the wait for the head.
    ScriptedResponse cut = ScriptedResponse::json(200, R"({"ok":true,"padding":"................"})");
    cut.bodyChunkSize = 4;
    cut.bodyChunkDelay = 1s;

    QTest::newRow("play, server error") << play << ScriptedResponse::json(500, "{}") << false;
    QTest::newRow("play, unknown station") << play << ScriptedResponse::json(404, R"({"error":"x"})") << false;
    QTest::newRow("listen, maintenance") << listen << ScriptedResponse::json(503, R"({"maintenance":true})") << false;
    QTest::newRow("listen, no answer in time") << listen << late << true;
    QTest::newRow("listener play, refused")
        << listenerPlay << ScriptedResponse::json(401, R"({"error":"Accedi"})") << false;
    QTest::newRow("listener play, body too slow") << listenerPlay << cut << true;
    QTest::newRow("launch, not JSON") << launch << ScriptedResponse::text(502, "<html>bad gateway</html>") << false;
    QTest::newRow("launch, connection reset") << launch << ScriptedResponse::resetConnection() << false;
}

void TestCatalogApi::analyticsFailuresAreSwallowed()
{
    QFETCH(Report, report);
    QFETCH(ScriptedResponse, answer);
    QFETCH(bool, abandoned);

    Fixture f;
    QVERIFY(f.start(QStringLiteral("tok-7")));
    f.server.setFallback(answer);
    // Shrinks the 8 s limit to 80 ms, well below the 3 s of the late answer and the 1 s between
    // the pieces of the slow one.
    f.client->setTimeLimitScale(0.01);
    QVERIFY(endsWithin(report(*f.api), 5s));
    // The exact number is left open. What matters is that the report did reach the server, so a
    // report that sent nothing cannot pass as a swallowed failure.
    QVERIFY(f.server.requests().size() >= 1);
    // The server notices a closed connection some time after the report has ended, so the count is
    // polled. It separates the rows where the client gave up from those where the answer itself
    // was the failure.
    QTRY_COMPARE(f.server.closedEarly(), abandoned ? 1 : 0);

    // An unreachable service: the refused connection, not the 8 s time limit, ends the report.
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
    ApiClient unreachable(origin, QStringLiteral("vd-key"));
    unreachable.setListenerToken(QStringLiteral("tok-7"));
    // Checks the premise first: a plain request to this port has to fail as a transport failure
    // that is not a timeout. Otherwise the last check would prove nothing about a refused
    // connection.
    const auto refused = QCoro::waitFor(unreachable.get(QStringLiteral("/"), std::nullopt, 5s));
    QVERIFY(!refused.ok());
    QVERIFY(refused.error().transportFailure());
    QVERIFY(!refused.error().isTimeout());
    CatalogApi api(&unreachable);
    // This client keeps its unscaled limit, so a report that had to wait for it would miss the 5 s
    // allowed here.
    QVERIFY(endsWithin(report(api), 5s));
}

void TestCatalogApi::droppedAnalyticsTaskStillReports()
{
    // Playback reports without awaiting: the task is dropped at once and the report still goes out.
    Fixture f;
    QVERIFY(f.start());
    // The reports are answered with an error, so the dropped tasks also have a failure to deal
    // with and nobody waiting for it.
    f.server.setFallback(ScriptedResponse::json(500, "{}"));
    (void)f.api->trackListen(11);
    (void)f.api->trackPlay(11);
    QTRY_COMPARE(f.server.requests().size(), 2);
    QStringList paths{f.server.requests()[0].path(), f.server.requests()[1].path()};
    // The two requests travel independently and may arrive in either order.
    paths.sort();
    QCOMPARE(paths, (QStringList{"/api/analytics/listen", "/api/stations/11/play"}));
}

// Creates a QCoreApplication without a display, which provides the event loop for the sockets. The
// moc file is included at the end because the class with Q_OBJECT is defined in this source file
// and has to be complete by then.
QTEST_GUILESS_MAIN(TestCatalogApi)
#include "tst_catalog_api.moc"
