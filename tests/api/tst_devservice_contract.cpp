// The real vellora-devservice binary against the wire format: every endpoint's
// JSON shape, the maintenance (503) and no-catalog (404) modes, and the ICY titles of the relay path.
#include "services/api/api_client.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A failed request, a body that is not JSON and a JSON array all become an empty object. Looking
// up a key in it gives an undefined value, so the caller's checks fail instead of crashing. An
// HTTP error status still counts as an answer here: the maintenance test reads the body of a 503
// through this function.
QJsonObject object(const ApiResult<ApiResponse>& result)
{
    if (!result.ok())
        return {};
    return QJsonDocument::fromJson(result.value().body).object();
}

// The value has to be a string, so a numeric timestamp is refused even if it stands for a valid
// moment.
bool isIsoTimestamp(const QJsonValue& value)
{
    return value.isString() && QDateTime::fromString(value.toString(), Qt::ISODateWithMs).isValid();
}

// JSON has one number type, so 3.0 passes as 3. For 2.5, toInteger() falls back to 0, the two
// sides differ and the value is refused.
bool isIntegral(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == static_cast<double>(value.toInteger());
}

// The station object as the service sends it; empty when it conforms.
QString stationProblem(const QJsonValue& value)
{
    if (!value.isObject())
        return QStringLiteral("not an object");
    const QJsonObject s = value.toObject();
    // A missing id is an undefined value, fails isIntegral and is reported like a wrong one. Ids
    // start at 1.
    if (!isIntegral(s.value(QLatin1String("id"))) || s.value(QLatin1String("id")).toInteger() < 1)
        return QStringLiteral("id");
    // Later problems begin with the id, for example "4: genre", so a failed comparison over a
    // whole list names the station to look at.
    const QString id = QString::number(s.value(QLatin1String("id")).toInteger());
    for (const char* key : {"name", "playUrl", "genre", "country", "logoUrl"}) {
        if (!s.value(QLatin1String(key)).isString())
            return id + QStringLiteral(": ") + QLatin1String(key);
    }
    // The path is derived from the id: station 4 has to be played through /s/4.
    if (s.value(QLatin1String("playUrl")).toString() != QStringLiteral("/s/") + id)
        return id + QStringLiteral(": playUrl is not the relay path");
    // The port is left open because this helper does not know it; logos() compares the port for
    // one station.
    if (!s.value(QLatin1String("logoUrl")).toString().startsWith(QLatin1String("http://127.0.0.1:")))
        return id + QStringLiteral(": logoUrl is not absolute");
    // Null is allowed but absence is not: a missing key yields an undefined value, which is
    // neither a string nor null.
    if (!(s.value(QLatin1String("shortName")).isString() || s.value(QLatin1String("shortName")).isNull()))
        return id + QStringLiteral(": shortName");
    if (!isIntegral(s.value(QLatin1String("playCount"))))
        return id + QStringLiteral(": playCount");
    for (const char* key : {"hls", "secure", "hasVideo"}) {
        if (!s.value(QLatin1String(key)).isBool())
            return id + QStringLiteral(": ") + QLatin1String(key);
    }
    // These keys may be left out, but when present they must be strings, so an explicit null is a
    // problem here, unlike for shortName.
    for (const char* key : {"videoKind", "videoPlayUrl", "youtubeId"}) {
        if (s.contains(QLatin1String(key)) && !s.value(QLatin1String(key)).isString())
            return id + QStringLiteral(": ") + QLatin1String(key);
    }
    // Both spellings of the key are accepted, with createdAt preferred. When neither is there the
    // undefined value fails the timestamp check.
    const QJsonValue created = s.contains(QLatin1String("createdAt")) ? s.value(QLatin1String("createdAt"))
                                                                      : s.value(QLatin1String("CreatedAt"));
    if (!isIsoTimestamp(created))
        return id + QStringLiteral(": createdAt");
    // Keys that begin with "dev" are internal to the service and must not reach a client. The
    // match is by prefix and case-sensitive.
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it.key().startsWith(QLatin1String("dev")))
            return id + QStringLiteral(": internal key ") + it.key();
    }
    return {};
}

// Stops at the first station that does not conform. An empty array has no problem to report, so
// callers that need stations check the size themselves.
QString stationsProblem(const QJsonValue& value)
{
    if (!value.isArray())
        return QStringLiteral("not an array");
    for (const QJsonValue& item : value.toArray()) {
        const QString problem = stationProblem(item);
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

// Reads the head of a raw HTTP exchange; the body that came with it stays in `rest`.
QByteArray readHead(QTcpSocket& socket, QByteArray* rest)
{
    QByteArray data;
    // Waits in steps of 100 ms, at most 50 times, so a silent peer costs about five seconds. The
    // blank line may arrive split over two reads, which is why the whole buffer is searched each
    // time.
    for (int i = 0; i < 50 && !data.contains("\r\n\r\n"); ++i) {
        socket.waitForReadyRead(100);
        data += socket.readAll();
    }
    // Without a complete head the result is empty and `rest` stays untouched. Otherwise the four
    // bytes of the blank line are dropped, and `rest` starts at the first byte of the body.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return {};
    *rest = data.mid(end + 4);
    return data.left(end);
}

// Continues from bytes already received and returns the longer buffer. It can hold more than
// `size`, since whatever has arrived is taken, or less when the time runs out or the stream ends,
// so callers check the length before they index.
QByteArray readAtLeast(QTcpSocket& socket, QByteArray data, qsizetype size, int timeoutMs = 8000)
{
    QElapsedTimer clock;
    clock.start();
    while (data.size() < size && clock.elapsed() < timeoutMs) {
        socket.waitForReadyRead(100);
        data += socket.readAll();
    }
    return data;
}

QByteArray headerOf(const QByteArray& head, const QByteArray& name)
{
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
    // Cutting at the first colon keeps later colons in the value, and a status line without a
    // colon is passed over. The first matching header wins.
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

} // namespace

// Slots run in the order they are declared, against one service process whose state carries over.
// A test that changes the mode or the token therefore has to put it back, and requestLog() stands
// last because it looks for requests that earlier slots made.
class TestDevServiceContract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalog();
    void catalogUnchanged();
    void pagedCatalog();
    void popular();
    void station();
    void stationOfTheDay_data();
    void stationOfTheDay();
    void schedule();
    void nowPlaying();
    void rankings_data();
    void rankings();
    void analytics();
    void modesByAdminEndpoint();
    void modesByFlags();
    void icyTitles();
    void plainAudioStream();
    void videoAndFailingStreams();
    void logos();
    void youtubeEmbedPage();
    void requestLog();

private:
    // Turns the coroutine into a blocking call with a ten-second limit. Error statuses such as 404
    // come back as a value, so tests read them with value().status.
    ApiResult<ApiResponse> get(const QString& path, const QueryList& query = {})
    {
        return QCoro::waitFor(m_client->get(path, query, 10s));
    }
    // Without a body the post carries none; callers that send JSON pass the Content-Type header in
    // `extra`.
    ApiResult<ApiResponse> post(
        const QString& path, std::optional<QByteArray> body = std::nullopt, HeaderList extra = {})
    {
        return QCoro::waitFor(m_client->post(path, std::move(body), 10s, std::move(extra)));
    }

    std::unique_ptr<DevServiceProcess> m_service;
    std::unique_ptr<ApiClient> m_client;
    quint16 m_port = 0;
};

void TestDevServiceContract::initTestCase()
{
    // A short title period lets icyTitles() see several changes within its eight seconds.
    m_service = std::make_unique<DevServiceProcess>(QStringList{QStringLiteral("--title-period"), QStringLiteral("1")});
    // The service announces its own port, and 0 means it never did. A failure here makes QTest
    // skip the test functions, which would have nothing to talk to.
    m_port = m_service->waitForPort();
    QVERIFY2(m_port != 0, "the service printed no \"listening on PORT\" line");
    m_client
        = std::make_unique<ApiClient>(QStringLiteral("http://127.0.0.1:%1").arg(m_port), QStringLiteral("vd-test"));
}

void TestDevServiceContract::cleanupTestCase()
{
    // The client goes first, so it does not outlive the service it talks to.
    m_client.reset();
    m_service.reset();
}

void TestDevServiceContract::catalog()
{
    const auto result = get(QStringLiteral("/api/stations/catalog"));
    QVERIFY(result.ok());
    QCOMPARE(result.value().status, 200);
    QVERIFY(result.value().header("Content-Type").startsWith("application/json"));
    const QJsonObject answer = object(result);
    QVERIFY(answer.value(QLatin1String("revision")).isString());
    QVERIFY(!answer.value(QLatin1String("revision")).toString().isEmpty());
    // Comparing with true lets a full answer either leave the key out or send false.
    QVERIFY(answer.value(QLatin1String("unchanged")) != QJsonValue(true));
    QVERIFY(isIsoTimestamp(answer.value(QLatin1String("generatedAt"))));
    // The check returns a text instead of a bool, so a failure prints the station and key at
    // fault.
    QCOMPARE(stationsProblem(answer.value(QLatin1String("items"))), QString());

    const QJsonArray items = answer.value(QLatin1String("items")).toArray();
    // Other tests lean on this range: up to 80 stations fit on one page of 100, and with at least
    // 50 the second page of 25 is full.
    QVERIFY(items.size() >= 50 && items.size() <= 80);
    QSet<qint64> ids;
    QSet<QString> countries;
    int videos = 0, youtube = 0;
    for (const QJsonValue& value : items) {
        const QJsonObject s = value.toObject();
        ids.insert(s.value(QLatin1String("id")).toInteger());
        countries.insert(s.value(QLatin1String("country")).toString());
        if (s.value(QLatin1String("hasVideo")).toBool() && s.value(QLatin1String("videoPlayUrl")).isString())
            ++videos;
        // The kind is compared in lower case, so its spelling on the wire may vary; the station
        // also needs an id to embed.
        if (s.value(QLatin1String("videoKind")).toString().toLower() == QLatin1String("youtube")
            && !s.value(QLatin1String("youtubeId")).toString().isEmpty())
            ++youtube;
    }
    // The set drops duplicates, so equal sizes prove that no id occurs twice.
    QCOMPARE(ids.size(), items.size());
    QVERIFY(videos >= 1);
    QVERIFY(youtube >= 1);
    for (const char* country : {"IT", "GB", "US", "FR", "ES", "MX", "AR"})
        QVERIFY2(countries.contains(QLatin1String(country)), country);

    // Merged ids: old id -> an id that exists, both positive and different.
    const QJsonObject merges = answer.value(QLatin1String("idMerges")).toObject();
    QVERIFY(!merges.isEmpty());
    // JSON keys are strings, so the old id is converted; a key that is not a number becomes 0 and
    // fails the first check. Station 101, for example, merges into 1. Since targets are in the
    // catalog and old ids are not, a merge never leads to another merge.
    for (auto it = merges.begin(); it != merges.end(); ++it) {
        QVERIFY(it.key().toLongLong() > 0);
        QVERIFY(isIntegral(it.value()));
        QVERIFY(ids.contains(it.value().toInteger()));
        QVERIFY(!ids.contains(it.key().toLongLong()));
    }
}

void TestDevServiceContract::catalogUnchanged()
{
    const QString revision
        = object(get(QStringLiteral("/api/stations/catalog"))).value(QLatin1String("revision")).toString();
    // Sending back the revision just received is how a client asks whether anything changed. The
    // answer is a 200 with a flag and no items, not a 304.
    const auto result = get(QStringLiteral("/api/stations/catalog"), {{QStringLiteral("revision"), revision}});
    QCOMPARE(result.value().status, 200);
    const QJsonObject answer = object(result);
    QCOMPARE(answer.value(QLatin1String("unchanged")), QJsonValue(true));
    QCOMPARE(answer.value(QLatin1String("revision")).toString(), revision);
    QVERIFY(answer.value(QLatin1String("items")).toArray().isEmpty());

    // A revision the service does not recognise gets the full list again, so a client with an
    // outdated copy recovers in one request.
    const QJsonObject stale
        = object(get(QStringLiteral("/api/stations/catalog"), {{QStringLiteral("revision"), QStringLiteral("old")}}));
    QVERIFY(stale.value(QLatin1String("unchanged")) != QJsonValue(true));
    QVERIFY(!stale.value(QLatin1String("items")).toArray().isEmpty());
}

void TestDevServiceContract::pagedCatalog()
{
    const QJsonArray all = object(get(QStringLiteral("/api/stations/catalog"))).value(QLatin1String("items")).toArray();
    const QJsonObject first = object(get(QStringLiteral("/api/stations"),
        {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("pageSize"), QStringLiteral("100")}}));
    QVERIFY(isIntegral(first.value(QLatin1String("total"))));
    // The total counts the whole catalog and not the stations on the page; the two agree here
    // because one page holds everything.
    QCOMPARE(first.value(QLatin1String("total")).toInteger(), all.size());
    QCOMPARE(stationsProblem(first.value(QLatin1String("items"))), QString());
    QCOMPARE(first.value(QLatin1String("items")).toArray().size(), all.size());

    // A page past the end has no items.
    const QJsonObject second = object(get(QStringLiteral("/api/stations"),
        {{QStringLiteral("page"), QStringLiteral("2")}, {QStringLiteral("pageSize"), QStringLiteral("100")}}));
    QVERIFY(second.value(QLatin1String("items")).toArray().isEmpty());

    const QJsonObject slice = object(get(QStringLiteral("/api/stations"),
        {{QStringLiteral("page"), QStringLiteral("2")}, {QStringLiteral("pageSize"), QStringLiteral("25")}}));
    const QJsonArray items = slice.value(QLatin1String("items")).toArray();
    QCOMPARE(items.size(), 25);
    // Pages count from 1, so page 2 of 25 starts at index (2 - 1) * 25 = 25. This also requires
    // both endpoints to list the stations in the same order.
    QCOMPARE(items.first().toObject().value(QLatin1String("id")), all.at(25).toObject().value(QLatin1String("id")));
}

void TestDevServiceContract::popular()
{
    const auto result = get(QStringLiteral("/api/stations/popular"), {{QStringLiteral("take"), QStringLiteral("30")}});
    QCOMPARE(result.value().status, 200);
    const QJsonArray items = object(result).value(QLatin1String("items")).toArray();
    QCOMPARE(stationsProblem(items), QString());
    QCOMPARE(items.size(), 30);
    // Starts at 1 to compare each station with the one before it. Equal play counts may stand in
    // any order.
    for (qsizetype i = 1; i < items.size(); ++i) {
        QVERIFY(items[i - 1].toObject().value(QLatin1String("playCount")).toInteger()
            >= items[i].toObject().value(QLatin1String("playCount")).toInteger());
    }
}

void TestDevServiceContract::station()
{
    const auto result = get(QStringLiteral("/api/stations/4"));
    QCOMPARE(result.value().status, 200);
    // A single station is the top-level object of the answer, without the "station" wrapper that
    // the station of the day has.
    QCOMPARE(stationProblem(object(result)), QString());
    QCOMPARE(object(result).value(QLatin1String("id")).toInteger(), 4);

    QCOMPARE(get(QStringLiteral("/api/stations/9999")).value().status, 404);
    // An old id that the catalog merged answers with the station that replaced it.
    QCOMPARE(object(get(QStringLiteral("/api/stations/101"))).value(QLatin1String("id")).toInteger(), 1);
}

void TestDevServiceContract::stationOfTheDay_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("countries");
    // Each row lists codes as well as names, because the country is compared as an exact,
    // case-sensitive string. Canada appears under both English and French.
    QTest::newRow("it") << "it" << QStringList{"IT", "Italia", "Italy", "italia", "ITA", "SM", "VA"};
    QTest::newRow("en") << "en"
                        << QStringList{"GB", "US", "UK", "United Kingdom", "England", "United States", "USA",
                               "United States of America", "IE", "AU", "CA", "NZ", "ZA"};
    QTest::newRow("fr") << "fr" << QStringList{"FR", "France", "francia", "BE", "CH", "CA", "MC", "LU"};
    QTest::newRow("es") << "es"
                        << QStringList{"ES", "Spain", "España", "spagna", "MX", "México", "AR", "CO", "CL", "PE", "UY",
                               "VE", "EC"};
}

void TestDevServiceContract::stationOfTheDay()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, countries);
    const auto result = get(QStringLiteral("/api/stations/of-the-day"), {{QStringLiteral("locale"), locale}});
    QCOMPARE(result.value().status, 200);
    const QJsonValue station = object(result).value(QLatin1String("station"));
    QCOMPARE(stationProblem(station), QString());
    // The country goes into the failure message, which shows at once which spelling is not in the
    // row.
    QVERIFY2(countries.contains(station.toObject().value(QLatin1String("country")).toString()),
        qPrintable(station.toObject().value(QLatin1String("country")).toString()));
    // The same pick all day.
    QCOMPARE(object(get(QStringLiteral("/api/stations/of-the-day"), {{QStringLiteral("locale"), locale}}))
                 .value(QLatin1String("station"))
                 .toObject()
                 .value(QLatin1String("id")),
        station.toObject().value(QLatin1String("id")));
}

void TestDevServiceContract::schedule()
{
    const auto result = get(QStringLiteral("/api/stations/3/schedule"));
    QCOMPARE(result.value().status, 200);
    const QJsonArray items = object(result).value(QLatin1String("items")).toArray();
    QVERIFY(!items.isEmpty());
    // Accepts 00:00 to 23:59 with two digits for the hour, so 9:30 and 24:00 are both refused.
    const QRegularExpression hhmm(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    QSet<qint64> weekdays;
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        QVERIFY(item.value(QLatin1String("title")).isString());
        // The host may be left out, but a null in its place fails, since the key is then present
        // without being a string.
        QVERIFY(!item.contains(QLatin1String("host")) || item.value(QLatin1String("host")).isString());
        QVERIFY(isIntegral(item.value(QLatin1String("weekday"))));
        weekdays.insert(item.value(QLatin1String("weekday")).toInteger());
        QVERIFY(hhmm.match(item.value(QLatin1String("startTime")).toString()).hasMatch());
        // The end time is optional too; when present, its type is checked and not its form.
        QVERIFY(!item.contains(QLatin1String("endTime")) || item.value(QLatin1String("endTime")).isString());
    }
    // Comparing sets ignores how many shows a day has but requires each of the seven days,
    // numbered 0 to 6, to appear.
    QCOMPARE(weekdays, (QSet<qint64>{0, 1, 2, 3, 4, 5, 6}));
    // Some stations publish nothing.
    const auto none = get(QStringLiteral("/api/stations/5/schedule"));
    // A station without a schedule is a normal answer with an empty list, not a 404.
    QCOMPARE(none.value().status, 200);
    QVERIFY(object(none).value(QLatin1String("items")).toArray().isEmpty());
}

void TestDevServiceContract::nowPlaying()
{
    const auto result = get(QStringLiteral("/api/stations/2/now-playing"));
    QCOMPARE(result.value().status, 200);
    const QJsonObject answer = object(result);
    for (const char* key : {"track", "artist", "title", "artworkUrl"})
        QVERIFY2(
            answer.value(QLatin1String(key)).isString() && !answer.value(QLatin1String(key)).toString().isEmpty(), key);
    // Unlike the four keys above, these may be null, yet they must be present: a missing key is
    // undefined and fails both tests.
    for (const char* key : {"program", "host"}) {
        const QJsonValue value = answer.value(QLatin1String(key));
        QVERIFY2(value.isString() || value.isNull(), key);
    }
    // Two kinds of nothing are told apart: 204 for a known station with no current title, 404 for
    // an id that does not exist.
    QCOMPARE(get(QStringLiteral("/api/stations/9/now-playing")).value().status, 204);
    QCOMPARE(get(QStringLiteral("/api/stations/9999/now-playing")).value().status, 404);
}

void TestDevServiceContract::rankings_data()
{
    QTest::addColumn<int>("days");
    // Zero days stands for no time limit.
    QTest::newRow("all time") << 0;
    QTest::newRow("day") << 1;
    QTest::newRow("week") << 7;
    QTest::newRow("month") << 30;
}

void TestDevServiceContract::rankings()
{
    QFETCH(int, days);
    const auto result = get(QStringLiteral("/api/rankings"),
        {{QStringLiteral("days"), QString::number(days)}, {QStringLiteral("take"), QStringLiteral("30")}});
    QCOMPARE(result.value().status, 200);
    const QJsonObject answer = object(result);
    // The answer repeats the period it was computed for, and that must be the one requested.
    QCOMPARE(answer.value(QLatin1String("days")).toInteger(), days);
    QCOMPARE(stationsProblem(answer.value(QLatin1String("popular"))), QString());
    QCOMPARE(answer.value(QLatin1String("popular")).toArray().size(), 30);
    const QJsonArray trending = answer.value(QLatin1String("trending")).toArray();
    QCOMPARE(trending.size(), 30);
    for (const QJsonValue& value : trending) {
        const QJsonObject element = value.toObject();
        // An element is either {"station": {...}} or the station itself.
        const QJsonValue station
            = element.value(QLatin1String("station")).isObject() ? element.value(QLatin1String("station")) : value;
        // This is a copy, so the removals do not touch the answer. Removing a key that is absent
        // does nothing, which lets the wrapped and the bare form go through the same lines.
        QJsonObject bare = station.toObject();
        bare.remove(QStringLiteral("currentPlays"));
        bare.remove(QStringLiteral("previousPlays"));
        QCOMPARE(stationProblem(bare), QString());
    }
}

void TestDevServiceContract::analytics()
{
    // Earlier requests may have changed the count, so the test compares with the value just before
    // the play and expects exactly one more.
    const qint64 before = object(get(QStringLiteral("/api/stations/3"))).value(QLatin1String("playCount")).toInteger();
    const auto play = post(QStringLiteral("/api/stations/3/play"));
    QVERIFY(play.value().isSuccess());
    QCOMPARE(object(get(QStringLiteral("/api/stations/3"))).value(QLatin1String("playCount")).toInteger(), before + 1);

    const HeaderList json{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    QVERIFY(post(QStringLiteral("/api/analytics/listen"), QByteArray(R"({"stationId":3,"seconds":60})"), json)
                .value()
                .isSuccess());
    QVERIFY(post(QStringLiteral("/api/analytics/launch")).value().isSuccess());
    // Sent before any token is set: the listener's own play needs a session, while the analytics
    // calls above work without one.
    QCOMPARE(
        post(QStringLiteral("/api/listener/play"), QByteArray(R"({"stationId":3,"seconds":0})"), json).value().status,
        401);
    const QString token = ListenerAccounts::signedInToken(m_service->origin(), QStringLiteral("eva@example.it"));
    QVERIFY(!token.isEmpty());
    m_client->setListenerToken(token);
    QVERIFY(post(QStringLiteral("/api/listener/play"), QByteArray(R"({"stationId":3,"seconds":0})"), json)
                .value()
                .isSuccess());
    // The client is shared, so the token is removed again and the later tests ask as an anonymous
    // listener.
    m_client->setListenerToken(std::nullopt);

    const QJsonObject state = object(get(QStringLiteral("/admin/state")));
    // Lower bounds, because these totals cover the whole life of the process. The 60 is the
    // listening time posted above.
    QVERIFY(state.value(QLatin1String("plays")).toInteger() >= 1);
    QVERIFY(state.value(QLatin1String("listenSeconds")).toInteger() >= 60);
    QVERIFY(state.value(QLatin1String("launches")).toInteger() >= 1);
    QVERIFY(state.value(QLatin1String("listenerPlays")).toInteger() >= 1);
    QVERIFY(QFile::exists(m_service->dataPath(QStringLiteral("state.json"))));
}

void TestDevServiceContract::modesByAdminEndpoint()
{
    // The switch acts on the shared service and stays on until the next mode request, so the rest
    // of this test has to undo it.
    QVERIFY(post(QStringLiteral("/admin/mode?maintenance=on")).value().isSuccess());
    for (const QString& path : {QStringLiteral("/api/stations/catalog"), QStringLiteral("/api/stations"),
             QStringLiteral("/api/stations/popular"), QStringLiteral("/api/rankings")}) {
        const auto result = get(path);
        QCOMPARE(result.value().status, 503);
        QCOMPARE(object(result).value(QLatin1String("maintenance")), QJsonValue(true));
        // The client's own reading of a 503 must produce the same text that the service put under
        // "error".
        QCOMPARE(
            ApiClient::messageFor503(result.value().text), object(result).value(QLatin1String("error")).toString());
    }
    // Mode changes are accepted as a JSON body as well as in the query. This one ends the
    // maintenance and takes the catalog endpoint away in a single request.
    QVERIFY(post(QStringLiteral("/admin/mode"), QByteArray(R"({"maintenance":false,"catalogEndpoint":false})"),
        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}})
                .value()
                .isSuccess());
    QCOMPARE(get(QStringLiteral("/api/stations/catalog")).value().status, 404);
    // With the catalog endpoint gone, the paged list still answers, which leaves clients another
    // way to the stations.
    QCOMPARE(get(QStringLiteral("/api/stations"),
                 {{QStringLiteral("page"), QStringLiteral("1")}, {QStringLiteral("pageSize"), QStringLiteral("100")}})
                 .value()
                 .status,
        200);
    // Brings the catalog back for the tests that follow; videoAndFailingStreams() takes its
    // stations from it.
    QVERIFY(post(QStringLiteral("/admin/mode?catalog=on")).value().isSuccess());
    QCOMPARE(get(QStringLiteral("/api/stations/catalog")).value().status, 200);
}

void TestDevServiceContract::modesByFlags()
{
    // A process of its own, so the flags do not affect the shared service.
    DevServiceProcess other({QStringLiteral("--maintenance"), QStringLiteral("--no-catalog-endpoint")});
    const quint16 port = other.waitForPort();
    QVERIFY(port != 0);
    ApiClient client(QStringLiteral("http://127.0.0.1:%1").arg(port), QStringLiteral("k"));
    QCOMPARE(
        QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 10s)).value().status, 503);
    QVERIFY(QCoro::waitFor(client.post(QStringLiteral("/admin/mode?maintenance=off"), std::nullopt, 10s))
                .value()
                .isSuccess());
    // Ending the maintenance leaves the other flag in force: the catalog now answers 404 instead
    // of 503, while the popular list works again.
    QCOMPARE(
        QCoro::waitFor(client.get(QStringLiteral("/api/stations/catalog"), std::nullopt, 10s)).value().status, 404);
    QCOMPARE(
        QCoro::waitFor(client.get(QStringLiteral("/api/stations/popular"), std::nullopt, 10s)).value().status, 200);
}

void TestDevServiceContract::icyTitles()
{
    // A raw socket, because the stream has no end to wait for and the metadata lies between the
    // audio bytes.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(3000));
    socket.write("GET /s/4 HTTP/1.1\r\nHost: 127.0.0.1\r\nIcy-MetaData: 1\r\n\r\n");
    QByteArray data;
    const QByteArray head = readHead(socket, &data);
    QVERIFY(head.startsWith("HTTP/1.1 200") || head.startsWith("HTTP/1.0 200") || head.startsWith("ICY 200"));
    QCOMPARE(headerOf(head, "Content-Type"), QByteArray("audio/mpeg"));
    // The number of audio bytes between two metadata blocks. A missing header converts to 0 and
    // fails the next check, before the loop could rely on it.
    const qsizetype metaInt = headerOf(head, "icy-metaint").toLongLong();
    QVERIFY(metaInt > 0);

    // Walk the metadata blocks over several title periods (one second in this test).
    QStringList titles;
    QString current;
    qsizetype pos = 0;
    QElapsedTimer clock;
    clock.start();
    // `pos` is the start of an audio run at the top of each round. Three titles end the walk
    // early; otherwise it stops after about eight seconds.
    while (clock.elapsed() < 8000 && titles.size() < 3) {
        // One byte more than the audio run, because the length byte of the metadata block comes
        // right after it.
        data = readAtLeast(socket, data, pos + metaInt + 1);
        QVERIFY(data.size() > pos + metaInt);
        pos += metaInt;
        // The length is counted in units of 16 bytes: a byte of 2 announces 32. The cast matters
        // from 128 upwards, where a signed char would turn negative.
        const int length = static_cast<unsigned char>(data.at(pos)) * 16;
        data = readAtLeast(socket, data, pos + 1 + length);
        const QByteArray block = data.mid(pos + 1, length);
        // Skips the length byte and the block, to the first byte of the next audio run.
        pos += 1 + length;
        // A zero length means there is no block at this point, so the title in force stays the
        // same.
        if (length == 0)
            continue;
        // The greedy group lets a title contain apostrophes, and with no anchor at the end the
        // padding that fills the block up to a multiple of 16 is ignored.
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("^StreamTitle='(.+)';")).match(QString::fromUtf8(block));
        QVERIFY2(match.hasMatch(), block.constData());
        // A title sent again unchanged counts once; the list grows when the title differs from the
        // one before.
        if (match.captured(1) != current) {
            current = match.captured(1);
            titles.append(current);
        }
    }
    // Two titles are enough to prove a change; the third that the loop looks for only lets it
    // finish sooner.
    QVERIFY2(titles.size() >= 2, qPrintable(titles.join(QStringLiteral(" | "))));
    QVERIFY(titles[0].contains(QLatin1String(" - ")));
}

void TestDevServiceContract::plainAudioStream()
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(3000));
    // The same station as in icyTitles(), but without the Icy-MetaData header, so the service must
    // send bare audio.
    socket.write("GET /s/4 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    const QByteArray head = readHead(socket, &data);
    QVERIFY(head.startsWith("HTTP/1.1 200"));
    QVERIFY(headerOf(head, "icy-metaint").isEmpty());
    data = readAtLeast(socket, data, 64 * 1024);
    QVERIFY(data.size() >= 64 * 1024);
    // An MPEG audio frame starts with eleven set bits; no metadata is woven in.
    QCOMPARE(static_cast<unsigned char>(data.at(0)), 0xFF);
    // The first byte gives eight set bits, and the mask 0xE0 keeps the top three of the second:
    // 0xFB & 0xE0 is 0xE0, which makes eleven.
    QCOMPARE(static_cast<unsigned char>(data.at(1)) & 0xE0, 0xE0);
    QVERIFY(!data.contains("StreamTitle="));
}

void TestDevServiceContract::videoAndFailingStreams()
{
    const QJsonArray items
        = object(get(QStringLiteral("/api/stations/catalog"))).value(QLatin1String("items")).toArray();
    QString videoPath;
    // The last station with a video address is the one tested. If there is none, the path stays
    // empty and the check after the loop fails.
    for (const QJsonValue& value : items) {
        if (value.toObject().value(QLatin1String("videoPlayUrl")).isString())
            videoPath = value.toObject().value(QLatin1String("videoPlayUrl")).toString();
    }
    QVERIFY(videoPath.startsWith(QLatin1Char('/')));

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_port);
    QVERIFY(socket.waitForConnected(3000));
    socket.write("GET " + videoPath.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray data;
    const QByteArray head = readHead(socket, &data);
    QVERIFY(head.startsWith("HTTP/1.1 200"));
    QCOMPARE(headerOf(head, "Content-Type"), QByteArray("video/mp2t"));
    // Four packets make 752 bytes, with sync bytes expected at offsets 0, 188, 376 and 564.
    data = readAtLeast(socket, data, 188 * 4);
    // MPEG-TS packets of 188 bytes, each with the sync byte 0x47.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(data.at(i * 188), '\x47');

    // One station's stream fails; with an error status, not an endless wait.
    int failing = 0;
    for (const QJsonValue& value : items) {
        const qint64 id = value.toObject().value(QLatin1String("id")).toInteger();
        // The scan follows catalog order and ends at the first id above 40.
        if (id > 40)
            break;
        // A new socket for each station; leaving the round closes it, so streams without an end do
        // not pile up.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        QVERIFY(probe.waitForConnected(3000));
        probe.write("GET /s/" + QByteArray::number(id) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QByteArray rest;
        const QByteArray probeHead = readHead(probe, &rest);
        // readHead() gives up after about five seconds and returns nothing, so a stream that never
        // answers fails here instead of being counted as the failing one.
        QVERIFY(probeHead.startsWith("HTTP/1.1 "));
        if (!probeHead.startsWith("HTTP/1.1 200"))
            ++failing;
    }
    QCOMPARE(failing, 1);
}

void TestDevServiceContract::logos()
{
    const QJsonObject station = object(get(QStringLiteral("/api/stations/5")));
    const QUrl logo(station.value(QLatin1String("logoUrl")).toString());
    // The address is absolute and must point at this very service. The path alone is then fetched,
    // since the client adds the origin.
    QCOMPARE(logo.port(), static_cast<int>(m_port));
    const auto result = get(logo.path());
    QCOMPARE(result.value().status, 200);
    QCOMPARE(result.value().header("Content-Type"), QByteArray("image/svg+xml"));
    QVERIFY(result.value().body.startsWith("<svg"));
}

void TestDevServiceContract::youtubeEmbedPage()
{
    const QJsonObject station = object(get(QStringLiteral("/api/stations/21")));
    const QString id = station.value(QLatin1String("youtubeId")).toString();
    QVERIFY(!id.isEmpty());
    const auto page = get(QStringLiteral("/embed/") + id);
    QCOMPARE(page.value().status, 200);
    QVERIFY(page.value().header("Content-Type").startsWith("text/html"));
    QVERIFY(page.value().body.contains(id.toUtf8()));
    // The id comes from the address: it is shown as text, never as markup.
    const auto hostile = get(QStringLiteral("/embed/%3Cscript%3E"));
    QCOMPARE(hostile.value().status, 200);
    QVERIFY(!hostile.value().body.contains("<script>"));
    QVERIFY(hostile.value().body.contains("&lt;script&gt;"));
}

void TestDevServiceContract::requestLog()
{
    // The lines looked for come from catalog() and analytics(), so those slots have to run earlier
    // in the same process.
    QFile log(m_service->dataPath(QStringLiteral("requests.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    QVERIFY(text.contains("GET /api/stations/catalog 200"));
    // Stricter than analytics(), which accepts any success status: the log must show exactly 200.
    QVERIFY(text.contains("POST /api/stations/3/play 200"));
}

QTEST_GUILESS_MAIN(TestDevServiceContract)
#include "tst_devservice_contract.moc"
