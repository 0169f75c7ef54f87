// The community-directory client against the loopback stand-in of its API and against scripted
// servers that fail: what a search asks, what the answers give, and how bad servers are left.
#include "services/directory/directory_api.h"
#include "support/directory_stand_in.h"
#include "support/test_http_server.h"

#include <QRandomGenerator>
#include <QTest>

#include <QCoroTask>

using namespace std::chrono_literals;

// Both types are used as columns in the tables below, so Qt's meta-type system has to know them.
Q_DECLARE_METATYPE(ScriptedResponse)
Q_DECLARE_METATYPE(DirectoryQuery)

namespace {

// A well-formed uuid, shared by the scripted answers and by the row that spoils it with a query.
constexpr char someUuid[] = "9617a958-0601-11e8-ae97-52543be04c81";

// Builds a JSON list with one station that has a uuid and an address. The argument is raw JSON for
// further members, without a leading comma: "name":5 yields an object that ends in ,"name":5}. For
// an empty argument the comma is left out too, since a trailing one would make the JSON invalid.
QByteArray oneStation(const QByteArray& fields)
{
    return QByteArrayLiteral(R"([{"stationuuid":")") + someUuid + R"(","url":"http://127.0.0.1:9/a")"
        + (fields.isEmpty() ? QByteArray() : "," + fields) + "}]";
}

} // namespace

// Each test makes its own servers and its own client, so no recorded request or server order
// passes from one to the next. QCoro::waitFor runs an event loop until the task has finished,
// which lets plain test code call the coroutines of the client.
class TestDirectoryApi : public QObject {
    Q_OBJECT
private slots:
    void searchFiltersOrdersAndPages_data();
    void searchFiltersOrdersAndPages();
    void everyRequestNamesTheProgram();
    void facetsCarryTheirCounts();
    void clickIsReportedAndResolvesTheAddress();
    void votesOncePerStation();
    void aUuidThatIsNotOneSendsNothing_data();
    void aUuidThatIsNotOneSendsNothing();
    void refusedAnswers_data();
    void refusedAnswers();
    void aFailingServerGivesWayToTheNext_data();
    void aFailingServerGivesWayToTheNext();
    void whenEveryServerFailsTheLastReasonIsKept();
    void aNewSearchStopsTheOneBefore();
    void srvRecordsBecomeOrigins();
};

void TestDirectoryApi::searchFiltersOrdersAndPages_data()
{
    QTest::addColumn<DirectoryQuery>("query");
    QTest::addColumn<int>("expectedCount");

    DirectoryQuery all;
    // Well above the 40 generated stations, so the limit cannot cut the answer short and hide a
    // wrong count.
    all.limit = 500;
    QTest::newRow("everything, most votes first") << all << 40;
    DirectoryQuery italianJazz;
    italianJazz.countryCode = QStringLiteral("IT");
    italianJazz.tag = QStringLiteral("jazz");
    // Both filters apply together: a station has to match the country and the tag to be among the
    // 4.
    QTest::newRow("country and tag") << italianJazz << 4;
    DirectoryQuery byName;
    byName.name = QStringLiteral("station 001");
    byName.order = DirectoryQuery::Order::ClickCount;
    QTest::newRow("name, by click count") << byName << 10;
    DirectoryQuery french;
    french.language = QStringLiteral("french");
    french.order = DirectoryQuery::Order::ClickTrend;
    // The one row that asks for ascending order; it turns the comparison of neighbours around and
    // makes the request say reverse=false.
    french.mostFirst = false;
    QTest::newRow("language, least trending first") << french << 10;
    DirectoryQuery page;
    // Offset 30 of 40 stations leaves 10, fewer than the limit of 15, so this is a page that is
    // not full.
    page.limit = 15;
    page.offset = 30;
    page.order = DirectoryQuery::Order::LastChange;
    QTest::newRow("last page") << page << 10;
}

void TestDirectoryApi::searchFiltersOrdersAndPages()
{
    QFETCH(DirectoryQuery, query);
    QFETCH(int, expectedCount);
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    // The stream addresses are only data in the answers. This test never opens them.
    standIn.addGenerated(40, QStringLiteral("http://127.0.0.1:9/stream"));
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));

    const Result<QList<DirectoryStation>> found = QCoro::waitFor(api.search(query));
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QCOMPARE(found->size(), expectedCount);
    // Gives the number by which the answer should be sorted. For LastChange there is none here, so
    // each key is 0 and the order check holds for any sequence; that row rests on its count and on
    // the parameters sent.
    const auto key = [&query](const DirectoryStation& s) {
        switch (query.order) {
        case DirectoryQuery::Order::Votes:
            return s.votes;
        case DirectoryQuery::Order::ClickCount:
            return s.clickCount;
        case DirectoryQuery::Order::ClickTrend:
            return s.clickTrend;
        case DirectoryQuery::Order::LastChange:
            break;
        }
        // The cast matters: a lambda without a declared return type needs the same type in each
        // return, and a plain 0 would be an int.
        return qint64(0);
    };
    // A filter is checked only if the query sets it; the row that asks for everything passes
    // through with the order check alone.
    for (qsizetype i = 0; i < found->size(); ++i) {
        const DirectoryStation& s = found->at(i);
        if (!query.countryCode.isEmpty())
            QCOMPARE(s.countryCode, query.countryCode);
        if (!query.tag.isEmpty())
            QVERIFY(s.tags.contains(query.tag));
        if (!query.language.isEmpty())
            QCOMPARE(s.language, query.language);
        if (!query.name.isEmpty())
            QVERIFY(s.name.contains(query.name, Qt::CaseInsensitive));
        if (i > 0) {
            const qint64 before = key(found->at(i - 1));
            // Equal neighbours are allowed, as stations may share a count. Comparing each station
            // with the one before it is enough to prove the order of the whole list.
            QVERIFY2(query.mostFirst ? before >= key(s) : before <= key(s), qPrintable(s.name));
        }
    }
    // The stand-in saw exactly the parameters the query names.
    const QUrlQuery sent = standIn.server().requests().last().query();
    QCOMPARE(sent.queryItemValue(QStringLiteral("order")), DirectoryQuery::orderName(query.order));
    QCOMPARE(sent.queryItemValue(QStringLiteral("reverse")), query.mostFirst ? "true" : "false");
    QCOMPARE(sent.queryItemValue(QStringLiteral("hidebroken")), QStringLiteral("true"));
    QCOMPARE(sent.queryItemValue(QStringLiteral("offset")), QString::number(query.offset));
    // An unset filter must be missing from the request, not sent as an empty value.
    QCOMPARE(sent.hasQueryItem(QStringLiteral("countrycode")), !query.countryCode.isEmpty());
}

void TestDirectoryApi::everyRequestNamesTheProgram()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(3, QStringLiteral("http://127.0.0.1:9/stream"));
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));
    // One search and one facet request, so that two different kinds of call are checked for the
    // same headers. The count of 2 makes sure the loop below sees both.
    QVERIFY(QCoro::waitFor(api.search(DirectoryQuery())).ok());
    QVERIFY(QCoro::waitFor(api.facets(DirectoryFacet::Kind::Tag)).ok());
    QCOMPARE(standIn.server().requests().size(), 2);
    for (const RecordedRequest& request : standIn.server().requests()) {
        QVERIFY(request.header("User-Agent").startsWith("Vellora/"));
        // "Vellora/" is 8 characters long, so something has to follow the slash.
        QVERIFY(request.header("User-Agent").size() > 8);
        // Nothing of the service's own headers or key goes to strangers.
        for (const QByteArray& name : request.headerNames())
            QVERIFY2(!name.toLower().startsWith("x-vellora"), name.constData());
    }
}

void TestDirectoryApi::facetsCarryTheirCounts()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(10, QStringLiteral("http://127.0.0.1:9/stream"));
    // A station that does not work, in a country no other station has. If broken stations were
    // counted, Portugal would show up as a fifth country and the total would be 11.
    DirectoryStandIn::Entry broken;
    broken.uuid = QStringLiteral("00000000-0000-4000-8000-000000000001");
    broken.name = QStringLiteral("Broken");
    broken.url = QStringLiteral("http://127.0.0.1:9/x");
    broken.countryCode = QStringLiteral("PT");
    broken.country = QStringLiteral("Portugal");
    broken.working = false;
    standIn.add(broken);
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));

    const Result<QList<DirectoryFacet>> countries = QCoro::waitFor(api.facets(DirectoryFacet::Kind::Country));
    QVERIFY2(countries.ok(), qPrintable(countries.error()));
    // Ten stations over four countries: Italy and France have three, the others two; Portugal's
    // only station is broken.
    QCOMPARE(countries->size(), 4);
    // The list starts with one of the two largest countries, so it comes with the highest count
    // first.
    QCOMPARE(countries->first().stationCount, 3);
    qint64 total = 0;
    for (const DirectoryFacet& country : *countries) {
        QCOMPARE(country.code.size(), 2);
        QVERIFY(country.code != QLatin1String("PT"));
        total += country.stationCount;
    }
    // 3 + 3 + 2 + 2: each working station is counted once, in one country.
    QCOMPARE(total, 10);

    const Result<QList<DirectoryFacet>> tags = QCoro::waitFor(api.facets(DirectoryFacet::Kind::Tag));
    QVERIFY(tags.ok());
    QCOMPARE(tags->size(), 5);
    // A tag has no separate code as a country does, so its name stands in both fields.
    QCOMPARE(tags->first().code, tags->first().name);
}

void TestDirectoryApi::clickIsReportedAndResolvesTheAddress()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(2, QStringLiteral("http://127.0.0.1:9/played"));
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));
    const QList<DirectoryStation> found = QCoro::waitFor(api.search(DirectoryQuery())).value();
    const DirectoryStation& station = found.first();
    // Taken before the report because a generated station may already have clicks; the test relies
    // on the difference, not on the absolute number.
    const qint64 before = standIn.clicks(station.uuid);

    // Sent in upper case on purpose. The path checked below must hold the uuid in the form the
    // search returned, so the client has to bring it into that form before it builds the request.
    const Result<DirectoryApi::Click> click = QCoro::waitFor(api.reportClick(station.uuid.toUpper()));
    QVERIFY2(click.ok(), qPrintable(click.error()));
    QCOMPARE(click->url, QStringLiteral("http://127.0.0.1:9/played"));
    QCOMPARE(standIn.clicks(station.uuid), before + 1);
    QCOMPARE(standIn.server().requests().last().path(), QStringLiteral("/json/url/") + station.uuid);

    const Result<DirectoryApi::Click> unknown
        = QCoro::waitFor(api.reportClick(QStringLiteral("00000000-0000-4000-8000-00000000abcd")));
    QVERIFY(!unknown.ok());
    QCOMPARE(unknown.error(), QStringLiteral("station not found"));
}

void TestDirectoryApi::votesOncePerStation()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(1, QStringLiteral("http://127.0.0.1:9/s"));
    DirectoryApi api(DirectoryServers::listed({standIn.origin()}));
    const QString uuid = QCoro::waitFor(api.search(DirectoryQuery())).value().first().uuid;
    const qint64 before = standIn.votes(uuid);

    const Result<DirectoryApi::Vote> first = QCoro::waitFor(api.vote(uuid));
    QVERIFY(first.ok());
    QVERIFY(first->counted);
    // A repeated vote is a valid answer, not an error: the result is ok, counted is false and the
    // message says why. Code that looks at ok() alone would take it for a counted vote.
    const Result<DirectoryApi::Vote> second = QCoro::waitFor(api.vote(uuid));
    QVERIFY(second.ok());
    QVERIFY(!second->counted);
    QVERIFY(second->message.contains(QLatin1String("too often")));
    QCOMPARE(standIn.votes(uuid), before + 1);
}

void TestDirectoryApi::aUuidThatIsNotOneSendsNothing_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::newRow("empty") << QString();
    QTest::newRow("a path") << QStringLiteral("../../json/stations");
    // Starts with a valid uuid, so a check that looks at the beginning only would let it through
    // and add a query to the request.
    QTest::newRow("a uuid with a query") << QStringLiteral("%1?x=1").arg(QLatin1String(someUuid));
    // The last group of twelve digits is missing.
    QTest::newRow("too short") << QStringLiteral("9617a958-0601-11e8-ae97");
}

// Both calls that put a uuid into a path must refuse it. The empty request list shows that the
// refusal comes before anything is sent, not from the server's answer.
void TestDirectoryApi::aUuidThatIsNotOneSendsNothing()
{
    QFETCH(QString, uuid);
    TestHttpServer server;
    QVERIFY(server.start());
    DirectoryApi api(DirectoryServers::listed({server.origin()}));
    QVERIFY(!QCoro::waitFor(api.reportClick(uuid)).ok());
    QVERIFY(!QCoro::waitFor(api.vote(uuid)).ok());
    QVERIFY(server.requests().isEmpty());
}

void TestDirectoryApi::refusedAnswers_data()
{
    QTest::addColumn<ScriptedResponse>("response");
    QTest::addColumn<QString>("reason");

    // The parser's wording is left open: the empty reason is contained in any text, so this row
    // only asks that the answer is refused.
    QTest::newRow("not JSON") << ScriptedResponse::json(200, "<html>") << QString();
    QTest::newRow("an object, not a list") << ScriptedResponse::json(200, R"({"a":1})") << "not a list";
    // A member of the wrong type refuses the whole answer, and the error has to name that member.
    QTest::newRow("a name that is a number") << ScriptedResponse::json(200, oneStation(R"("name":5)")) << "\"name\"";
    QTest::newRow("tags as a list") << ScriptedResponse::json(200, oneStation(R"("tags":["a"])")) << "\"tags\"";
    QTest::newRow("no uuid") << ScriptedResponse::json(200, R"([{"url":"http://a.example/"}])") << "stationuuid";
    // The uuid is fine here, so the file: address alone has to cause the refusal.
    QTest::newRow("an address that is no web address") << ScriptedResponse::json(
        200, R"([{"stationuuid":")" + QByteArray(someUuid) + R"(","url":"file:///etc/passwd"}])")
                                                       << "no http(s) address";
    QTest::newRow("an element that is no object") << ScriptedResponse::json(200, "[1]") << "not an object";
    QTest::newRow("HTTP 404") << ScriptedResponse::json(404, "[]") << "HTTP 404";
    ScriptedResponse huge = ScriptedResponse::json(200, "[");
    // One byte past the limit in filler alone, whatever the opening bracket adds.
    huge.fillerSize = DirectoryApi::answerLimit + 1;
    QTest::newRow("announced too large") << huge << "larger than";
    // The row above already holds its own copy, so this change affects the next row only. Without
    // an announced length the client cannot refuse up front and has to notice the excess while it
    // reads.
    huge.withoutLength = true;
    QTest::newRow("grows too large") << huge << "larger than";
}

void TestDirectoryApi::refusedAnswers()
{
    QFETCH(ScriptedResponse, response);
    QFETCH(QString, reason);
    TestHttpServer server;
    QVERIFY(server.start());
    // One scripted answer is queued, for the one search this test makes.
    server.enqueue(response);
    DirectoryApi api(DirectoryServers::listed({server.origin()}));
    const Result<QList<DirectoryStation>> found = QCoro::waitFor(api.search(DirectoryQuery()));
    QVERIFY(!found.ok());
    QVERIFY2(found.error().contains(reason), qPrintable(found.error()));
}

void TestDirectoryApi::aFailingServerGivesWayToTheNext_data()
{
    QTest::addColumn<ScriptedResponse>("failure");
    QTest::newRow("reset") << ScriptedResponse::resetConnection();
    QTest::newRow("HTTP 503") << ScriptedResponse::json(503, "busy");
    ScriptedResponse slow = ScriptedResponse::json(200, "[]");
    // Six times the 500 ms the test allows, so the client gives up long before the head arrives.
    slow.headDelay = 3s;
    QTest::newRow("slow") << slow;
}

void TestDirectoryApi::aFailingServerGivesWayToTheNext()
{
    QFETCH(ScriptedResponse, failure);
    TestHttpServer bad;
    QVERIFY(bad.start());
    // The handler answers each request with the same failure, so a repeated attempt at this server
    // would not succeed by chance. The response is captured by value and the handler keeps its own
    // copy.
    bad.setHandler([failure](const RecordedRequest&) { return failure; });
    DirectoryStandIn good;
    QVERIFY(good.start());
    good.addGenerated(4, QStringLiteral("http://127.0.0.1:9/s"));
    // The failing server is listed first, so the search has to get past it to reach the four
    // stations.
    DirectoryApi api(DirectoryServers::listed({bad.origin(), good.origin()}));
    api.setTimeLimit(500ms);

    const Result<QList<DirectoryStation>> found = QCoro::waitFor(api.search(DirectoryQuery()));
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QCOMPARE(found->size(), 4);
    // The failed server went behind the good one: the next request asks the good one only.
    const qsizetype badBefore = bad.requests().size();
    QVERIFY(QCoro::waitFor(api.search(DirectoryQuery())).ok());
    QCOMPARE(bad.requests().size(), badBefore);
    // One request for each of the two searches, both answered by the good server.
    QCOMPARE(good.server().requests().size(), 2);
}

void TestDirectoryApi::whenEveryServerFailsTheLastReasonIsKept()
{
    TestHttpServer first;
    TestHttpServer second;
    QVERIFY(first.start());
    QVERIFY(second.start());
    // Different status codes tell the servers apart in the error: 502 can only come from the
    // second one, which is asked last.
    first.setFallback(ScriptedResponse::json(500, "down"));
    second.setFallback(ScriptedResponse::json(502, "down"));
    DirectoryApi api(DirectoryServers::listed({first.origin(), second.origin()}));
    const Result<QList<DirectoryFacet>> facets = QCoro::waitFor(api.facets(DirectoryFacet::Kind::Country));
    QVERIFY(!facets.ok());
    QVERIFY2(facets.error().contains(QLatin1String("HTTP 502")), qPrintable(facets.error()));
    // One request each: a failing server is not asked again within the same call, and the call
    // ends once the list is used up.
    QCOMPARE(first.requests().size(), 1);
    QCOMPARE(second.requests().size(), 1);
}

void TestDirectoryApi::aNewSearchStopsTheOneBefore()
{
    TestHttpServer first;
    QVERIFY(first.start());
    // Only the search named "slow" is held back, for 5 seconds; others are answered at once. The
    // same server can thus keep the first search open while it serves the second.
    first.setHandler([](const RecordedRequest& request) {
        ScriptedResponse answer = ScriptedResponse::json(200, oneStation(R"("name":"late")"));
        if (request.query().queryItemValue(QStringLiteral("name")) == QLatin1String("slow"))
            answer.headDelay = 5s;
        return answer;
    });
    TestHttpServer second;
    QVERIFY(second.start());
    second.setFallback(ScriptedResponse::json(200, "[]"));
    DirectoryApi api(DirectoryServers::listed({first.origin(), second.origin()}));

    DirectoryQuery slow;
    slow.name = QStringLiteral("slow");
    QCoro::Task<Result<QList<DirectoryStation>>> older = api.search(slow);
    // Waits until the first search has really reached the server. Without this the second could
    // replace it before there is a transfer to stop, and closedEarly() would stay at 0.
    QTRY_COMPARE(first.requests().size(), 1);
    DirectoryQuery quick;
    quick.name = QStringLiteral("quick");
    const Result<QList<DirectoryStation>> newer = QCoro::waitFor(api.search(quick));
    QVERIFY2(newer.ok(), qPrintable(newer.error()));
    QCOMPARE(newer->first().name, QStringLiteral("late"));
    // A QCoro task can be moved but not copied. The older search is awaited last, to show that it
    // finishes with an error of its own instead of hanging.
    const Result<QList<DirectoryStation>> stopped = QCoro::waitFor(std::move(older));
    QVERIFY(!stopped.ok());
    QCOMPARE(stopped.error(), QStringLiteral("replaced by a newer search"));
    // Its transfer was stopped, not left to run on.
    QTRY_COMPARE(first.closedEarly(), 1);
    // The replaced search was not taken for a failing server: nothing went to the next one, and the
    // first is still asked first.
    QCOMPARE(second.requests().size(), 0);
    QVERIFY(QCoro::waitFor(api.search(quick)).ok());
    // The slow search, the quick one and its repetition: three requests, all at the first server.
    QCOMPARE(first.requests().size(), 3);
}

void TestDirectoryApi::srvRecordsBecomeOrigins()
{
    // Each record is a host, a port and a priority. The four unusable ones have priority 1 and
    // would come first if they were accepted: a host with a path, one with a user name, an empty
    // one and one with port 0.
    const QList<DirectoryServers::Record> records{
        {QStringLiteral("de1.api.example.org."), 443, 10},
        {QStringLiteral("nl1.api.example.org"), 443, 10},
        {QStringLiteral("backup.example.org"), 8443, 20},
        {QStringLiteral("fr1.api.example.org"), 443, 5},
        {QStringLiteral("evil.example.org/path"), 443, 1},
        {QStringLiteral("user@host.example.org"), 443, 1},
        {QString(), 443, 1},
        {QStringLiteral("noport.example.org"), 0, 1},
    };
    QSet<QString> seenSecond;
    // Fixed seeds make the run repeatable while the random choice still varies between rounds.
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator random(seed);
        const QStringList origins = DirectoryServers::originsOf(records, random);
        QCOMPARE(origins.size(), 4);
        // The lowest priority number comes first, here 5, and the 20 of the backup server comes
        // last. Port 443 is the default of https and is left out of the origin, while 8443 is
        // written.
        QCOMPARE(origins.first(), QStringLiteral("https://fr1.api.example.org"));
        QCOMPARE(origins.last(), QStringLiteral("https://backup.example.org:8443"));
        // The two servers of priority 10 may come in either order, so they are compared as a set.
        // The trailing dot of de1 has to be gone.
        const QSet<QString> middle{origins[1], origins[2]};
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(middle,
            (QSet<QString>{
                QStringLiteral("https://de1.api.example.org"), QStringLiteral("https://nl1.api.example.org")}));
        seenSecond.insert(origins[1]);
    }
    // Listeners spread over the servers of one priority.
    QCOMPARE(seenSecond.size(), 2);
}

QTEST_GUILESS_MAIN(TestDirectoryApi)
#include "tst_directory_api.moc"
