// The catalog and station endpoints of the client against the real dev service: every operation
// reads what the service sends, in its normal, "no catalog endpoint" and maintenance modes.
#include "services/api/catalog_api.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <QCoroTask>

#include <functional>
#include <memory>

using namespace std::chrono_literals;

using IdList = QList<qint64>;

namespace {

// A dev service in one mode, with a client of its catalog endpoints.
struct Service {
    explicit Service(QStringList flags = {})
        : process(std::move(flags))
    {
    }

    // Builds the client and the API only once the service reports a port, because the origin
    // depends on it. A port of 0 means failure and leaves both pointers null, so nothing else here
    // may be used unless this returned true.
    bool start()
    {
        if (process.waitForPort() == 0)
            return false;
        client = std::make_unique<ApiClient>(process.origin(), QStringLiteral("vd-contract"));
        api = std::make_unique<CatalogApi>(client.get());
        return true;
    }

    // Blocks until the service answers. A failed request and a body that is not a JSON object both
    // give an empty object, so a caller has to check for emptiness before it trusts the counters.
    QJsonObject adminState() const
    {
        const auto answer = QCoro::waitFor(client->get(QStringLiteral("/admin/state"), std::nullopt, 10s));
        return answer.ok() ? QJsonDocument::fromJson(answer.value().body).object() : QJsonObject();
    }

    // The order of these members matters. They are destroyed in reverse, so the API goes before
    // the client it was given as a raw pointer, and the client goes before the process it talks
    // to.
    DevServiceProcess process;
    std::unique_ptr<ApiClient> client;
    std::unique_ptr<CatalogApi> api;
};

// Keeps order and duplicates, and the tests rely on both: some compare whole lists, and catalog()
// looks for repeated ids.
IdList idsOf(const QList<Station>& stations)
{
    IdList ids;
    for (const Station& s : stations)
        ids.append(s.id());
    return ids;
}

// Empty when every station is a catalog station that plays through the relay path.
QString stationProblems(const QList<Station>& stations)
{
    QStringList problems;
    for (const Station& s : stations) {
        // The play URL has to be the relay path built from the station's own id, so station 4 must
        // give exactly "/s/4". A direct stream address counts as a problem.
        if (s.id() < 1 || s.name().isEmpty() || s.playUrl() != QStringLiteral("/s/%1").arg(s.id()))
            problems.append(QString::number(s.id()));
    }
    // Joining the ids means that a failed comparison prints which stations are wrong, for example
    // "12,40", instead of a bare false.
    return problems.join(QLatin1Char(','));
}

// The prefix makes an error of the wrong kind differ from the expected text, so one string
// comparison checks both the kind and the message.
QString failureText(const ApiError& error)
{
    return error.catalogFailure() ? error.toString() : QStringLiteral("not a catalog failure: ") + error.toString();
}

using OutcomeCall = std::function<QString(CatalogApi&)>;

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the test
// of the same name. The three services are started once and shared, so a test that changes a
// client's state has to put it back.
class TestCatalogContract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void catalog();
    void unchangedCatalog();
    void pagedFallback();
    void maintenance_data();
    void maintenance();
    void popular();
    void station_data();
    void station();
    void stationOfTheDay_data();
    void stationOfTheDay();
    void schedule_data();
    void schedule();
    void nowPlaying_data();
    void nowPlaying();
    void rankings_data();
    void rankings();
    void analytics();

private:
    // Declared outside the slots section, so Qt Test does not run it as a test.
    IdList catalogIds();

    std::unique_ptr<Service> m_service;
    std::unique_ptr<Service> m_noCatalog;
    std::unique_ptr<Service> m_maintenance;
};

void TestCatalogContract::initTestCase()
{
    m_service = std::make_unique<Service>();
    m_noCatalog = std::make_unique<Service>(QStringList{QStringLiteral("--no-catalog-endpoint")});
    m_maintenance = std::make_unique<Service>(QStringList{QStringLiteral("--maintenance")});
    // A failed QVERIFY here keeps Qt Test from running the test functions, which is why they use
    // the api pointers without checking them for null.
    QVERIFY(m_service->start());
    QVERIFY(m_noCatalog->start());
    QVERIFY(m_maintenance->start());
}

void TestCatalogContract::cleanupTestCase()
{
    m_service.reset();
    m_noCatalog.reset();
    m_maintenance.reset();
}

// Fetches the whole catalog from the normal service on each call, so call it once before a loop. A
// failure gives an empty list, which makes a later contains() check fail instead of pass.
IdList TestCatalogContract::catalogIds()
{
    const auto result = QCoro::waitFor(m_service->api->fetchCatalog(std::nullopt));
    return result.ok() ? idsOf(result.value().items) : IdList();
}

void TestCatalogContract::catalog()
{
    const auto result = QCoro::waitFor(m_service->api->fetchCatalog(std::nullopt));
    // The conditional keeps error() from being called on a successful result, should the macro
    // evaluate its message before it knows the outcome.
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().toString()));
    const CatalogSyncResult& sync = result.value();
    QVERIFY(!sync.unchanged);
    QVERIFY(!sync.revision.isEmpty());
    // unchangedCatalog() sends "local:3" as a revision that must not match, so the service's own
    // revisions may not start that way.
    QVERIFY(!sync.revision.startsWith(QLatin1String("local:")));
    QVERIFY(sync.generatedAt);
    QVERIFY(sync.items.size() >= 50);
    QCOMPARE(stationProblems(sync.items), QString());

    const IdList ids = idsOf(sync.items);
    // A set drops repeats, so the sizes agree only when the ids are unique: 4, 7, 4 would give 2
    // against 3.
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
    // all_of would also pass on an empty list, but the size check above has already ruled that
    // out. The any_of checks need just one station of each kind in the service's data.
    QVERIFY(std::all_of(sync.items.begin(), sync.items.end(), [](const Station& s) { return s.createdAt(); }));
    QVERIFY(std::any_of(sync.items.begin(), sync.items.end(), [](const Station& s) { return s.isYouTubeVideo(); }));
    QVERIFY(std::any_of(sync.items.begin(), sync.items.end(),
        [](const Station& s) { return s.hasVideo() && s.resolvedVideoPlayUrl(); }));

    // Each key is a retired id and each value the station that took its place. Keys must be
    // missing from the catalog and values present, which also rules out chains: with 101 to 1, the
    // id 1 cannot itself be a key.
    QVERIFY(!sync.idMerges.isEmpty());
    for (auto it = sync.idMerges.cbegin(); it != sync.idMerges.cend(); ++it) {
        QVERIFY(!ids.contains(it.key()));
        QVERIFY(ids.contains(it.value()));
    }
}

void TestCatalogContract::unchangedCatalog()
{
    const auto first = QCoro::waitFor(m_service->api->fetchCatalog(std::nullopt));
    QVERIFY(first.ok());
    // Sending back the revision just received must give "unchanged" with no items. An empty list
    // here means that the caller's copy still holds, not that the catalog is empty, so the flag
    // has to be read first. The id merges still come in full.
    const auto again = QCoro::waitFor(m_service->api->fetchCatalog(first.value().revision));
    QVERIFY(again.ok());
    QVERIFY(again.value().unchanged);
    QCOMPARE(again.value().revision, first.value().revision);
    QVERIFY(again.value().items.isEmpty());
    QCOMPARE(again.value().idMerges, first.value().idMerges);

    // A revision that does not match the service's must bring the full list again, in the same
    // order as the first fetch.
    const auto stale = QCoro::waitFor(m_service->api->fetchCatalog(QStringLiteral("local:3")));
    QVERIFY(stale.ok());
    QVERIFY(!stale.value().unchanged);
    QCOMPARE(idsOf(stale.value().items), idsOf(first.value().items));
}

void TestCatalogContract::pagedFallback()
{
    // Taken before the request, because the revision checked at the end carries a time in
    // milliseconds that may not be earlier than this.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // A known revision is passed on purpose: without the catalog endpoint the result must still be
    // a full list and never "unchanged".
    const auto result = QCoro::waitFor(m_noCatalog->api->fetchCatalog(QStringLiteral("r1")));
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().toString()));
    const CatalogSyncResult& sync = result.value();
    QVERIFY(!sync.unchanged);
    QCOMPARE(stationProblems(sync.items), QString());
    // The expected ids come from the normal service, a separate process, so both must hold the
    // same stations and the paged listing must keep the catalog's order.
    QCOMPARE(idsOf(sync.items), catalogIds());

    // The fallback makes its own revision from the item count and the time. With 60 stations it
    // would look like "paged:60:1700000000000".
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^paged:(\\d+):(\\d+)$")).match(sync.revision);
    QVERIFY2(match.hasMatch(), qPrintable(sync.revision));
    QCOMPARE(match.captured(1).toLongLong(), sync.items.size());
    QVERIFY(match.captured(2).toLongLong() >= before);
}

void TestCatalogContract::maintenance_data()
{
    // The call itself is the test data. Each lambda turns its own result type into a string, so
    // one test body can cover operations that return different things.
    QTest::addColumn<OutcomeCall>("call");
    QTest::addColumn<QString>("expected");

    // The two catalog reads pass on this maintenance text, while popular and rankings have their
    // own texts with the status code.
    const QString paused = QStringLiteral("Exception: Il sistema è in aggiornamento. Riprova tra qualche minuto.");
    QTest::newRow("catalog") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchCatalog(std::nullopt));
        return r.ok() ? QStringLiteral("ok") : failureText(r.error());
    }) << paused;
    QTest::newRow("paged listing") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchCatalogPaged());
        return r.ok() ? QStringLiteral("ok") : failureText(r.error());
    }) << paused;
    QTest::newRow("popular") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchPopular());
        return r.ok() ? QStringLiteral("ok") : failureText(r.error());
    }) << "Exception: Errore catalogo 503";
    QTest::newRow("rankings") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchRankings(7));
        return r.ok() ? QStringLiteral("ok") : failureText(r.error());
    }) << "Exception: Errore classifiche 503";
    // From this row on, maintenance is not reported as an error: the result must be ok and hold
    // nothing. An error would give its own text and fail the row, so its kind needs no check.
    QTest::newRow("station") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchStation(4));
        return r.ok() ? (r.value() ? QStringLiteral("present") : QStringLiteral("absent")) : r.error().toString();
    }) << "absent";
    QTest::newRow("station of the day") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchStationOfTheDay(QStringLiteral("it")));
        return r.ok() ? (r.value() ? QStringLiteral("present") : QStringLiteral("absent")) : r.error().toString();
    }) << "absent";
    QTest::newRow("schedule") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchSchedule(3));
        return r.ok() ? QStringLiteral("%1 programs").arg(r.value().size()) : r.error().toString();
    }) << "0 programs";
    QTest::newRow("now playing") << OutcomeCall([](CatalogApi& a) {
        const auto r = QCoro::waitFor(a.fetchNowPlaying(2));
        return r.ok() ? (r.value() ? QStringLiteral("present") : QStringLiteral("absent")) : r.error().toString();
    }) << "absent";
}

void TestCatalogContract::maintenance()
{
    QFETCH(OutcomeCall, call);
    QFETCH(QString, expected);
    QCOMPARE(call(*m_maintenance->api), expected);
}

void TestCatalogContract::popular()
{
    const auto result = QCoro::waitFor(m_service->api->fetchPopular());
    QVERIFY(result.ok());
    const QList<Station>& stations = result.value();
    QCOMPARE(stations.size(), 30);
    QCOMPARE(stationProblems(stations), QString());
    // Starts at 1 to compare each station with the one before it. Equal play counts are allowed.
    for (qsizetype i = 1; i < stations.size(); ++i)
        QVERIFY(stations[i - 1].playCount() >= stations[i].playCount());
}

void TestCatalogContract::station_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("a catalog station") << qint64(4) << qint64(4);
    // This pair has to be among the merges of the service's catalog: asking for 101 returns a
    // station whose id is 1.
    QTest::newRow("a merged id gives the station that replaced it") << qint64(101) << qint64(1);
    // The 0 stands for "no station". It cannot be mistaken for a real one, since stationProblems()
    // rejects ids below 1.
    QTest::newRow("an unknown id") << qint64(9999) << qint64(0);
}

void TestCatalogContract::station()
{
    QFETCH(qint64, id);
    QFETCH(qint64, expected);
    const auto result = QCoro::waitFor(m_service->api->fetchStation(id));
    QVERIFY(result.ok());
    QCOMPARE(result.value() ? result.value()->id() : 0, expected);
    // An unknown id is a success with an empty optional, so the value may be dereferenced only
    // behind this check.
    if (result.value())
        QCOMPARE(stationProblems({*result.value()}), QString());
}

void TestCatalogContract::stationOfTheDay_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("it") << "it";
    QTest::newRow("en") << "en";
    // The spaces around the locale are deliberate: such input must still give a station, as must
    // the empty locale below.
    QTest::newRow("fr") << " fr ";
    QTest::newRow("es") << "es";
    QTest::newRow("no locale") << "";
}

void TestCatalogContract::stationOfTheDay()
{
    QFETCH(QString, locale);
    const auto result = QCoro::waitFor(m_service->api->fetchStationOfTheDay(locale));
    QVERIFY(result.ok());
    // QVERIFY returns from the test on failure, which protects the dereferences that follow.
    QVERIFY(result.value());
    QCOMPARE(stationProblems({*result.value()}), QString());
    QVERIFY(catalogIds().contains(result.value()->id()));
}

void TestCatalogContract::schedule_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("published");
    QTest::newRow("a station with a schedule") << qint64(3) << true;
    QTest::newRow("a station without one") << qint64(5) << false;
    QTest::newRow("an unknown station") << qint64(9999) << false;
}

void TestCatalogContract::schedule()
{
    QFETCH(qint64, id);
    QFETCH(bool, published);
    const auto result = QCoro::waitFor(m_service->api->fetchSchedule(id));
    QVERIFY(result.ok());
    // A station without a schedule and an unknown station look the same to the caller: both
    // succeed with an empty list.
    QCOMPARE(!result.value().isEmpty(), published);
    // Accepts 00:00 to 23:59 with two digits on both sides, so "9:30" and "24:00" fail.
    const QRegularExpression hhmm(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    QSet<qint64> weekdays;
    for (const StationProgram& program : result.value()) {
        QVERIFY(!program.title().isEmpty());
        QVERIFY2(hhmm.match(program.startTime()).hasMatch(), qPrintable(program.startTime()));
        weekdays.insert(program.weekday());
    }
    // Several programs on one day collapse into one entry. Comparing the whole set demands each
    // day from 0 to 6 and also catches a number outside that range. The parentheses keep the macro
    // from splitting its arguments at the commas.
    if (published)
        QCOMPARE(weekdays, (QSet<qint64>{0, 1, 2, 3, 4, 5, 6}));
}

void TestCatalogContract::nowPlaying_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("onAir");
    QTest::newRow("a station that reports its track") << qint64(2) << true;
    QTest::newRow("a station that reports nothing") << qint64(9) << false;
    QTest::newRow("an unknown station") << qint64(9999) << false;
}

void TestCatalogContract::nowPlaying()
{
    QFETCH(qint64, id);
    QFETCH(bool, onAir);
    const auto result = QCoro::waitFor(m_service->api->fetchNowPlaying(id));
    QVERIFY(result.ok());
    QCOMPARE(result.value().has_value(), onAir);
    // Without a track the optional is empty, so the test has to stop before the dereference below.
    if (!onAir)
        return;
    const NowPlayingInfo& info = *result.value();
    QVERIFY(info.track() && info.artist() && info.title() && info.artworkUrl());
    QVERIFY(info.track()->contains(*info.title()));
}

void TestCatalogContract::rankings_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("all time") << 0;
    QTest::newRow("day") << 1;
    QTest::newRow("week") << 7;
    QTest::newRow("month") << 30;
}

void TestCatalogContract::rankings()
{
    QFETCH(int, days);
    const auto result = QCoro::waitFor(m_service->api->fetchRankings(days));
    QVERIFY2(result.ok(), qPrintable(result.ok() ? QString() : result.error().toString()));
    const RankingsPayload& payload = result.value();
    QCOMPARE(payload.popular.size(), 30);
    QCOMPARE(payload.trending.size(), 30);
    // Trending entries wrap a station, so they are unpacked to go through the same helpers as the
    // popular list.
    QList<Station> trending;
    for (const TrendingEntry& entry : payload.trending)
        trending.append(entry.station);
    QCOMPARE(stationProblems(payload.popular), QString());
    QCOMPARE(stationProblems(trending), QString());
    // Fetched once, outside the loop, because each call is a full catalog request.
    const IdList catalog = catalogIds();
    for (const qint64 id : idsOf(payload.popular) + idsOf(trending))
        QVERIFY(catalog.contains(id));
}

void TestCatalogContract::analytics()
{
    CatalogApi& api = *m_service->api;
    // A failed read gives -1. If both reads failed, the later check would compare -1 with 0 and
    // still fail.
    const auto playCount = [&api] {
        const auto station = QCoro::waitFor(api.fetchStation(3));
        return station.ok() && station.value() ? station.value()->playCount() : -1;
    };
    // Both starting values are read before the first tracking call. The service is shared with the
    // other tests, so only growth can be checked, not absolute counts.
    const qint64 playsBefore = playCount();
    const QJsonObject before = m_service->adminState();
    QVERIFY(!before.isEmpty());

    QCoro::waitFor(api.trackPlay(3));
    QCoro::waitFor(api.trackListen(3));
    QCoro::waitFor(api.trackLaunch());
    // Sent while the client has no listener token, unlike the two listener plays after the
    // sign-in.
    QCoro::waitFor(api.trackListenerPlay(3, 60));
    const QString token
        = ListenerAccounts::signedInToken(m_service->process.origin(), QStringLiteral("eva@example.it"));
    QVERIFY(!token.isEmpty());
    m_service->client->setListenerToken(token);
    QCoro::waitFor(api.trackListenerPlay(3, 0));
    QCoro::waitFor(api.trackListenerPlay(3, 60));
    // The client is shared through m_service, so the token is removed again before anything else
    // uses it.
    m_service->client->setListenerToken(std::nullopt);

    const QJsonObject after = m_service->adminState();
    // Station 3 appears in several tracking calls, yet its public play count may rise by only one.
    QCOMPARE(playCount(), playsBefore + 1);
    // A missing key reads as 0 in both snapshots, so a renamed counter shows up as no growth and
    // fails the checks below.
    const auto grew = [&](const char* key) {
        return after.value(QLatin1String(key)).toInteger() - before.value(QLatin1String(key)).toInteger();
    };
    QCOMPARE(grew("plays"), 1);
    QCOMPARE(grew("listenSeconds"), 60);
    QCOMPARE(grew("launches"), 1);
    // Three listener plays were sent, the first without a token, and just two may be counted. A
    // play of 0 seconds is among the three.
    QCOMPARE(grew("listenerPlays"), 2);
}

// QCoro::waitFor() spins an event loop, so an application object has to exist. This main creates a
// QCoreApplication, which needs no display.
QTEST_GUILESS_MAIN(TestCatalogContract)
#include "tst_catalog_contract.moc"
