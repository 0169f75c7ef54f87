/*
 * Tests the station catalog at two levels: first the pure rules and the search index, then the
 * application state that loads, syncs and browses the catalog. The index is also checked against
 * slow linear versions of the same work, written here, on a large generated list. Each state test
 * builds a fixture with its own profile and loopback server, waits for the coroutines to end and
 * then reads the state back. Scripted answers have to be in place before the refresh that uses
 * them, and the catalog stays empty until local data is loaded or a sync succeeds.
 */
#include "services/api/api_client.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/catalog/catalog_index.h"
#include "state/catalog/catalog_rules.h"
#include "state/session/pref_keys.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A null text leaves its key out of the object, while an empty but non-null one is written, so a
// missing field and a blank one stay distinct.
QJsonObject stationJson(qint64 id, const QString& name, const QString& genre = {}, const QString& country = {},
    const QString& createdAt = {})
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("playUrl"), QStringLiteral("/s/%1").arg(id)}};
    if (!genre.isNull())
        o.insert(QStringLiteral("genre"), genre);
    if (!country.isNull())
        o.insert(QStringLiteral("country"), country);
    if (!createdAt.isNull())
        o.insert(QStringLiteral("createdAt"), createdAt);
    return o;
}

// Built from fields, not JSON, so that texts keep the spaces the rules must not trim.
Station station(qint64 id, const QString& name, const QString& genre = {}, const QString& country = {},
    const QString& createdAt = {}, const QString& shortName = {})
{
    Station::Fields f;
    f.id = id;
    f.name = name;
    f.playUrl = QStringLiteral("/s/%1").arg(id);
    const auto optional
        = [](const QString& text) { return text.isNull() ? std::nullopt : std::optional<QString>(text); };
    f.genre = optional(genre);
    f.country = optional(country);
    f.shortName = optional(shortName);
    if (!createdAt.isNull())
        f.createdAt = Timestamp::parseIso8601(createdAt);
    return Station(std::move(f));
}

QByteArray catalogBody(const QJsonArray& items, const QString& revision, const QJsonObject& merges = {})
{
    QJsonObject body{{QStringLiteral("revision"), revision}, {QStringLiteral("items"), items}};
    if (!merges.isEmpty())
        body.insert(QStringLiteral("idMerges"), merges);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Keeps the order, so comparing ids checks the sorting as well as the content.
QList<qint64> ids(const QList<Station>& stations)
{
    QList<qint64> out;
    for (const Station& s : stations)
        out.append(s.id());
    return out;
}

// The plain linear rules, written from the catalog's contract, against which the index is checked.
QList<Station> linearFilter(const QList<Station>& stations, const QString& query, const std::optional<QString>& genre,
    const std::optional<QString>& country)
{
    // Query and country are trimmed and lowered here; the genre is only trimmed, because
    // stationHasGenre() ignores case itself.
    const QString q = query.trimmed().toLower();
    const QString g = genre.value_or(QString()).trimmed();
    const QString c = country.value_or(QString()).trimmed().toLower();
    QList<Station> out;
    for (const Station& s : stations) {
        if (!g.isEmpty() && !CatalogRules::stationHasGenre(s, g))
            continue;
        // The station's own country is lowered but not trimmed, so "Italia " does not match the
        // filter "italia".
        if (!c.isEmpty() && s.country().value_or(QString()).toLower() != c)
            continue;
        // Each field is searched on its own, so a query cannot match across the end of one field
        // and the start of the next. A missing field reads as empty text, which contains no
        // non-empty query.
        const auto has = [&q](const std::optional<QString>& f) { return f.value_or(QString()).toLower().contains(q); };
        if (!q.isEmpty() && !s.name().toLower().contains(q) && !has(s.shortName()) && !has(s.genre())
            && !has(s.country()))
            continue;
        out.append(s);
    }
    return out;
}

// Counts labels by exact spelling, most frequent first. A positive take cuts the list; 0 keeps all
// of it.
QList<CatalogFacet> linearFacets(const QList<Station>& stations, bool genres, int take)
{
    QMap<QString, qint64> counts;
    for (const Station& s : stations) {
        QStringList values;
        if (genres) {
            for (const QString& part :
                s.genre().value_or(QString()).split(QRegularExpression(QStringLiteral("[,;/|]"))))
                values.append(part);
        } else {
            values.append(s.country().value_or(QString()));
        }
        // Case is ignored within one station only: "Rock; Pop/rock" adds one to Rock and one to
        // Pop, while another station's "rock" opens a count of its own.
        QSet<QString> seen;
        for (const QString& raw : values) {
            const QString v = raw.trimmed();
            if (v.isEmpty() || seen.contains(v.toLower()))
                continue;
            seen.insert(v.toLower());
            counts[v] += 1;
        }
    }
    QList<CatalogFacet> facets;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        facets.append(CatalogFacet(it.key(), it.value()));
    // The map yields its keys in order, and the stable sort keeps that order where count and
    // lowered label are both equal, so "Rock" stays before "rock".
    std::stable_sort(facets.begin(), facets.end(), [](const CatalogFacet& a, const CatalogFacet& b) {
        return a.count() != b.count() ? a.count() > b.count() : a.label().toLower() < b.label().toLower();
    });
    if (take > 0 && take < facets.size())
        facets.resize(take);
    return facets;
}

// A state over a fresh profile whose client talks to a scripted loopback server.
struct Fixture {
    // The server starts first because the client needs its origin. The state gets plain pointers
    // to the client, the store and the credentials, so all three must exist by now and outlive it.
    Fixture()
    {
        server.start();
        prefs = std::make_unique<SqlitePreferenceStore>(profile.prefsPath());
        QCoro::waitFor(prefs->open());
        api = std::make_unique<ApiClient>(server.origin(), QStringLiteral("key"));
        state = std::make_unique<AppState>(api.get(), prefs.get(), &credentials, nullptr);
    }
    // Disposes of the state while everything it points to is alive. The members then go from the
    // bottom up: the state first, the client and the store after it, the profile last.
    ~Fixture() { state->dispose(); }

    TestProfile profile;
    TestHttpServer server;
    MemoryCredentialStore credentials;
    std::unique_ptr<SqlitePreferenceStore> prefs;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AppState> state;
};

const QByteArray popularAnswer = R"({"items":[]})";

using Merges = QList<std::pair<qint64, qint64>>;

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data is no test but
// fills the table for the slot of the same name.
class TestAppStateCatalog : public QObject {
    Q_OBJECT
private slots:
    void mergedIdsResolve_data();
    void mergedIdsResolve();
    void stationHasGenre_data();
    void stationHasGenre();
    void filterRules_data();
    void filterRules();
    void facetsCountEachStationOncePerGenre();
    void newestPutsUndatedStationsLast();
    void indexMatchesTheLinearRules();

    void freshProfileShowsTheSeed();
    void syncReplacesTheSeedAndCachesIt();
    void unchangedWhileTheSeedIsShownKeepsItAndRecordsTheRevision();
    void failedFirstSyncWithoutACatalogShowsTheError();
    void failedSyncWithACatalogOnlyGoesOffline();
    void mergesRewriteFavourites();
    void overlappingRefreshesLastToFinishWins();
    void browsingOperations();
};

void TestAppStateCatalog::mergedIdsResolve_data()
{
    QTest::addColumn<Merges>("merges");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("expected");
    using M = Merges;
    // 5 leads to 7 and 7 to 9, so a single lookup is not enough.
    QTest::newRow("chain") << M{{5, 7}, {7, 9}} << qint64(5) << qint64(9);
    QTest::newRow("not merged") << M{{5, 7}} << qint64(3) << qint64(3);
    QTest::newRow("self map stops") << M{{4, 4}} << qint64(4) << qint64(4);
    // 32 steps from 1 in a two-cycle land back on 1.
    QTest::newRow("cycle ends") << M{{1, 2}, {2, 1}} << qint64(1) << qint64(1);
}

void TestAppStateCatalog::mergedIdsResolve()
{
    QFETCH(Merges, merges);
    QFETCH(qint64, id);
    QFETCH(qint64, expected);
    QHash<qint64, qint64> map;
    for (const auto& [from, to] : merges)
        map.insert(from, to);
    QCOMPARE(CatalogRules::resolveMergedId(map, id), expected);
}

void TestAppStateCatalog::stationHasGenre_data()
{
    QTest::addColumn<QString>("stationGenre");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("matches");
    // Spaces around the filter and around a part are both ignored: splitting at the comma leaves "
    // Jazz" with its space.
    QTest::newRow("padded filter, second part") << "Blues, Jazz"
                                                << " jazz " << true;
    QTest::newRow("every separator") << "Rock|Pop;News/Talk"
                                     << "talk" << true;
    // A space does not separate genres, so "Jazz Funk" is one part and differs from "jazz".
    QTest::newRow("part must be whole") << "Jazz Funk"
                                        << "jazz" << false;
    QTest::newRow("blank filter matches all") << ""
                                              << "  " << true;
    QTest::newRow("no genre") << QString() << "jazz" << false;
}

void TestAppStateCatalog::stationHasGenre()
{
    QFETCH(QString, stationGenre);
    QFETCH(QString, filter);
    QFETCH(bool, matches);
    QCOMPARE(CatalogRules::stationHasGenre(station(1, QStringLiteral("A"), stationGenre), filter), matches);
}

void TestAppStateCatalog::filterRules_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QList<qint64>>("expected");
    // Station 1 matches by name, 2 by short name, 3 by genre (Trairan) and 5 by country (Ukraine);
    // 4 has it nowhere.
    QTest::newRow("rai in any field") << "rai" << QString() << QString() << QList<qint64>{1, 2, 3, 5};
    // Station 4 holds "Italia " with a trailing space and so stays out.
    QTest::newRow("country is not trimmed") << QString() << QString() << "italia" << QList<qint64>{2};
    QTest::newRow("country filter is trimmed") << QString() << QString() << "  ITALIA " << QList<qint64>{2};
    // Stations 1 and 5 are both Pop, but only 1 contains "radio": a station has to pass every
    // condition given.
    QTest::newRow("genre and text") << "radio"
                                    << "pop" << QString() << QList<qint64>{1};
}

void TestAppStateCatalog::filterRules()
{
    QFETCH(QString, query);
    QFETCH(QString, genre);
    QFETCH(QString, country);
    QFETCH(QList<qint64>, expected);
    const QList<Station> stations{
        station(1, QStringLiteral("Radio Raixa"), QStringLiteral("Pop")),
        station(2, QStringLiteral("Uno"), {}, QStringLiteral("Italia"), {}, QStringLiteral("RAI 1")),
        station(3, QStringLiteral("Due"), QStringLiteral("Trairan folk")),
        station(4, QStringLiteral("Tre"), {}, QStringLiteral("Italia ")),
        station(5, QStringLiteral("Quattro"), QStringLiteral("Pop"), QStringLiteral("Ukraine")),
    };
    // A null column in the table stands for no filter.
    const std::optional<QString> g = genre.isNull() ? std::nullopt : std::optional<QString>(genre);
    const std::optional<QString> c = country.isNull() ? std::nullopt : std::optional<QString>(country);
    CatalogIndex index(stations);
    // filter() gives positions, which select() turns into stations. The linear version has to meet
    // the same expectation, since it serves as the measure for the generated list further down.
    QCOMPARE(ids(index.select(index.filter(query, g, c))), expected);
    QCOMPARE(ids(linearFilter(stations, query, g, c)), expected);
}

void TestAppStateCatalog::facetsCountEachStationOncePerGenre()
{
    const QList<Station> stations{station(1, QStringLiteral("A"), QStringLiteral("Rock; Pop/rock")),
        station(2, QStringLiteral("B"), QStringLiteral("rock")),
        station(3, QStringLiteral("C"), QStringLiteral("Pop"), QStringLiteral(" IT "))};
    CatalogIndex index(stations);
    // "rock" in the first station is skipped: "Rock" was already seen there. Spellings stay apart.
    const QList<CatalogFacet> expected{CatalogFacet(QStringLiteral("Pop"), 2), CatalogFacet(QStringLiteral("Rock"), 1),
        CatalogFacet(QStringLiteral("rock"), 1)};
    QCOMPARE(index.genreFacets(), expected);
    // The label is trimmed to "IT", and the two stations without a country add nothing.
    QCOMPARE(index.countryFacets(), QList<CatalogFacet>{CatalogFacet(QStringLiteral("IT"), 1)});
}

void TestAppStateCatalog::newestPutsUndatedStationsLast()
{
    const QList<Station> stations{station(1, QStringLiteral("A")),
        station(2, QStringLiteral("B"), {}, {}, QStringLiteral("2024-01-01T00:00:00Z")),
        station(3, QStringLiteral("C")),
        station(4, QStringLiteral("D"), {}, {}, QStringLiteral("2025-06-01T00:00:00Z")),
        station(5, QStringLiteral("E"), {}, {}, QStringLiteral("2024-01-01T00:00:00Z"))};
    // 4 has the latest date. 5 and 2 share theirs, so the higher id goes first, and the undated 3
    // and 1 follow by the same rule.
    QCOMPARE(ids(CatalogIndex(stations).newest()), (QList<qint64>{4, 5, 2, 3, 1}));
}

void TestAppStateCatalog::indexMatchesTheLinearRules()
{
    // The fixed seed brings the same stations back on the next run, so a mismatch can be repeated.
    QRandomGenerator random(20261214);
    // Mixed case and letters beyond ASCII exercise the lowering; the control character inside the
    // last word has to be searched like plain text.
    const QStringList words{QStringLiteral("Rai"), QStringLiteral("radio"), QStringLiteral("Jazz"),
        QStringLiteral("ROCK"), QStringLiteral("pop"), QStringLiteral("Ñandú"), QStringLiteral("Zürich"),
        QStringLiteral("Москва"), QStringLiteral("東京"), QStringLiteral("Uno\u001fDue")};
    const QStringList separators{QStringLiteral(", "), QStringLiteral(";"), QStringLiteral(" / "), QStringLiteral("|")};
    // The facets trim, so "Italia " counts under "Italia", while the country filter leaves it out.
    // "FR" and "fr" are two facets but match the same filter.
    const QStringList countries{
        QStringLiteral("Italia"), QStringLiteral("Italia "), QStringLiteral("FR"), QStringLiteral("fr"), QString()};
    const auto pick = [&](const QStringList& list) { return list.at(random.bounded(int(list.size()))); };
    QList<Station> stations;
    for (int i = 1; i <= 3000; ++i) {
        QString genre = pick(words);
        // Adds none to two further parts, so a station has one to three genres, at times the same
        // one twice.
        for (int parts = random.bounded(3); parts > 0; --parts)
            genre += pick(separators) + pick(words);
        // About one station in four has no date and the rest share twelve, so the newest list
        // depends heavily on the rule for ties.
        const QString date = random.bounded(4) == 0
            ? QString()
            : QStringLiteral("2024-%1-01T00:00:00Z").arg(1 + random.bounded(12), 2, 10, QLatin1Char('0'));
        stations.append(station(i, pick(words) + QLatin1Char(' ') + pick(words), genre, pick(countries), date,
            random.bounded(2) ? pick(words) : QString()));
    }
    // The index and the linear versions both start from this order, so the comparisons also check
    // that a filtered list keeps it.
    stations = CatalogRules::sortedByName(stations);
    CatalogIndex index(stations);
    QCOMPARE(index.genreFacets(), linearFacets(stations, true, 40));
    QCOMPARE(index.countryFacets(), linearFacets(stations, false, 0));
    QList<Station> newest = stations;
    std::stable_sort(newest.begin(), newest.end(), CatalogRules::newerFirst);
    QCOMPARE(ids(index.newest()), ids(newest));

    // Trimmed and lowered, "r", "ra" and "rai" each contain the query before them, so these steps
    // also run the narrowing check; the later ones start afresh.
    const QStringList queries{QString(), QStringLiteral("r"), QStringLiteral("ra"), QStringLiteral(" RAI "),
        QStringLiteral("a"), QStringLiteral("ñ"), QStringLiteral("zz"), QStringLiteral("東"),
        QStringLiteral("o\u001fd")};
    const QList<std::optional<QString>> genres{std::nullopt, QStringLiteral(" jazz"), QStringLiteral("ROCK")};
    const QList<std::optional<QString>> filters{std::nullopt, QStringLiteral("italia"), QStringLiteral("FR")};
    for (const auto& genre : genres) {
        for (const auto& country : filters) {
            // Starts empty for each pair of filters, because an earlier answer may be narrowed
            // only under the same genre and country.
            std::optional<QList<int>> previous;
            QString previousQuery;
            for (const QString& query : queries) {
                // The search from scratch is the measure for the narrowed one. Narrowing can work
                // because a text containing "rai" also contains "ra", so the earlier positions
                // hold every match of the longer query.
                const QList<int> full = index.filter(query, genre, country);
                QCOMPARE(ids(index.select(full)), ids(linearFilter(stations, query, genre, country)));
                // Narrowing from the previous answer gives the same list when the query grew.
                if (previous && query.trimmed().toLower().contains(previousQuery))
                    QCOMPARE(index.filter(query, genre, country, &*previous), full);
                previous = full;
                previousQuery = query.trimmed().toLower();
            }
        }
    }
}

void TestAppStateCatalog::freshProfileShowsTheSeed()
{
    Fixture f;
    // A new profile has no cached catalog, so the seed is shown. It counts as offline and has no
    // revision until a server has answered.
    QCoro::waitFor(f.state->catalog()->loadLocalCatalog());
    QVERIFY(f.state->catalog()->stations().size() > 500);
    QVERIFY(f.state->catalog()->usingSeedCatalog());
    QVERIFY(f.state->catalog()->offline());
    QCOMPARE(f.state->catalog()->catalogRevision(), std::nullopt);
    QCOMPARE(f.state->catalog()->filteredStations().size(), f.state->catalog()->stations().size());
    QVERIFY(f.state->catalog()->stationOfTheDay().has_value());
    // The getter returns a plain list, while the property gives the model. The tester stays
    // attached during the search and checks that the model announces its changes correctly.
    QAbstractItemModelTester tester(f.state->catalog()->property("filteredStations").value<QAbstractItemModel*>());
    f.state->catalog()->search(QStringLiteral("radio"));
    QVERIFY(f.state->catalog()->filteredStations().size() < f.state->catalog()->stations().size());
}

void TestAppStateCatalog::syncReplacesTheSeedAndCachesIt()
{
    Fixture f;
    // Held until the test ends, so that each list's model is watched while the seed is loaded and
    // then replaced.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const char* list :
        {"stations", "filteredStations", "popularStations", "newestStations", "genreFacets", "countryFacets"}) {
        auto* model = f.state->catalog()->property(list).value<QAbstractItemModel*>();
        QVERIFY(model);
        testers.push_back(
            std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    }
    QCoro::waitFor(f.state->catalog()->loadLocalCatalog());
    // Answers go out in the order queued: the catalog, then the popular list. The stations are
    // sent with beta ahead of Alpha and have to come out sorted by name, as 1, 2.
    f.server.enqueue(ScriptedResponse::json(
        200, catalogBody({stationJson(2, QStringLiteral("beta")), stationJson(1, QStringLiteral("Alpha"))}, "r1")));
    f.server.enqueue(ScriptedResponse::json(500, "{}")); // popular fails: derived locally
    QCoro::waitFor(f.state->catalog()->refresh());
    QCOMPARE(ids(f.state->catalog()->stations()), (QList<qint64>{1, 2}));
    QVERIFY(!f.state->catalog()->offline());
    QVERIFY(!f.state->catalog()->usingSeedCatalog());
    QCOMPARE(f.state->catalog()->catalogRevision(), QStringLiteral("r1"));
    QCOMPARE(f.state->catalog()->popularStations().size(), 2);
    QVERIFY(!f.state->catalog()->loading());

    // The next start shows the cache, unconfirmed until its own sync.
    SqlitePreferenceStore prefs(f.profile.prefsPath());
    // A second store on the same file: the catalog can reach the new state only through what the
    // first one saved.
    QCoro::waitFor(prefs.open());
    ApiClient api(f.server.origin(), QStringLiteral("key"));
    AppState again(&api, &prefs, &f.credentials, nullptr);
    QCoro::waitFor(again.catalog()->loadLocalCatalog());
    QCOMPARE(ids(again.catalog()->stations()), (QList<qint64>{1, 2}));
    QVERIFY(again.catalog()->offline());
    QVERIFY(!again.catalog()->usingSeedCatalog());
    QCOMPARE(again.catalog()->catalogRevision(), QStringLiteral("r1"));
    // The fixture disposes only of its own state, so this one is shut down by hand.
    again.dispose();
}

void TestAppStateCatalog::unchangedWhileTheSeedIsShownKeepsItAndRecordsTheRevision()
{
    Fixture f;
    QCoro::waitFor(f.state->catalog()->loadLocalCatalog());
    const qsizetype seedSize = f.state->catalog()->stations().size();
    // The answer carries no stations, so the seed stays on show, yet the contact itself counts:
    // the state goes online and keeps the revision and the time of the sync.
    f.server.enqueue(ScriptedResponse::json(200, R"({"unchanged": true, "revision": "r9"})"));
    QCoro::waitFor(f.state->catalog()->refresh());
    QCOMPARE(f.state->catalog()->stations().size(), seedSize);
    QVERIFY(f.state->catalog()->usingSeedCatalog());
    QVERIFY(!f.state->catalog()->offline());
    QCOMPARE(f.state->catalog()->catalogRevision(), QStringLiteral("r9"));
    QVERIFY(f.state->catalog()->catalogSyncedAt().has_value());
    QCOMPARE(f.server.requests().size(), 1); // no popular request, nothing saved
}

void TestAppStateCatalog::failedFirstSyncWithoutACatalogShowsTheError()
{
    Fixture f;
    // The local catalog is not loaded here, so there are no stations to fall back on.
    f.server.enqueue(ScriptedResponse::json(500, "{}"));
    QCoro::waitFor(f.state->catalog()->refresh());
    // refresh() ends normally and leaves the failure in error(), with the HTTP status at the end
    // of the text.
    QCOMPARE(f.state->catalog()->error(), QStringLiteral("Exception: Errore catalogo 500"));
    QVERIFY(f.state->catalog()->stations().isEmpty());
    QVERIFY(f.state->catalog()->filteredStations().isEmpty());
    QVERIFY(!f.state->catalog()->loading());
}

void TestAppStateCatalog::failedSyncWithACatalogOnlyGoesOffline()
{
    Fixture f;
    f.server.enqueue(ScriptedResponse::json(200, catalogBody({stationJson(1, QStringLiteral("A"))}, "r1")));
    f.server.enqueue(ScriptedResponse::json(200, popularAnswer));
    QCoro::waitFor(f.state->catalog()->refresh());
    QVERIFY(!f.state->catalog()->offline());
    // Cleared so that the first request recorded from here on belongs to the failing sync.
    f.server.clearRequests();
    // The first refresh has used up both queued answers, so the next one meets the fallback.
    f.server.setFallback(ScriptedResponse::resetConnection());
    QCoro::waitFor(f.state->catalog()->refresh());
    QVERIFY(f.state->catalog()->offline());
    QCOMPARE(f.state->catalog()->error(), std::nullopt);
    QCOMPARE(ids(f.state->catalog()->stations()), QList<qint64>{1});
    // The revision already held goes out with the request, which lets the server answer that
    // nothing has changed.
    QCOMPARE(f.server.requests().first().query().queryItemValue(QStringLiteral("revision")), QStringLiteral("r1"));
}

void TestAppStateCatalog::mergesRewriteFavourites()
{
    Fixture f;
    f.prefs->setStringList(PrefKeys::favorites, {QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("3")});
    f.prefs->setInt(PrefKeys::autoPlayStationId, 7);
    // One target is a number and the other a text, and both forms have to be read. Together they
    // take 5 by way of 7 to 9.
    const QJsonObject merges{{QStringLiteral("5"), 7}, {QStringLiteral("7"), QStringLiteral("9")}};
    // Answers by path and not from a queue, because the background sync and the explicit refresh
    // may send their requests in any order.
    f.server.setHandler([&](const RecordedRequest& request) {
        if (request.path() == QLatin1String("/api/stations/catalog"))
            return ScriptedResponse::json(200, catalogBody({stationJson(9, QStringLiteral("Nine"))}, "r2", merges));
        return ScriptedResponse::json(200, popularAnswer);
    });
    // The start-up reads the stored ids, then syncs in the background against this server.
    qputenv("VELLORA_SERVICE_ORIGIN", f.server.origin().toUtf8());
    QCoro::waitFor(f.state->init(AppState::Progress()));
    QCoro::waitFor(f.state->catalog()->refresh(true, false));
    // The variable belongs to the whole process, so it is removed before the next test runs.
    qunsetenv("VELLORA_SERVICE_ORIGIN");
    // 5 becomes 9 and takes the first place, the 9 already there is dropped as a duplicate, and 3
    // stays although the new catalog does not contain it.
    QCOMPARE(f.state->session()->favoriteIds(), (QList<qint64>{9, 3}));
    QCOMPARE(f.state->schedule()->autoPlayStationId(), 9);
    // The new ids have to reach the store too, or the next start would read the old ones again.
    QCOMPARE(f.prefs->getStringList(PrefKeys::favorites), (QStringList{QStringLiteral("9"), QStringLiteral("3")}));
    QCOMPARE(f.prefs->getInt(PrefKeys::autoPlayStationId), 9);
}

void TestAppStateCatalog::overlappingRefreshesLastToFinishWins()
{
    Fixture f;
    ScriptedResponse slow = ScriptedResponse::json(200, catalogBody({stationJson(1, QStringLiteral("Slow"))}, "slow"));
    // Leaves the second refresh, started right after the first, ample time to finish before it.
    slow.headDelay = 1500ms;
    // The flag lives in the handler itself, hence mutable. Popular requests are answered before it
    // is read, so only a catalog request can use it up: the first gets the slow answer, later ones
    // the fast.
    f.server.setHandler([&, first = true](const RecordedRequest& request) mutable {
        if (request.path() == QLatin1String("/api/stations/popular"))
            return ScriptedResponse::json(200, popularAnswer);
        if (std::exchange(first, false))
            return slow;
        return ScriptedResponse::json(200, catalogBody({stationJson(2, QStringLiteral("Fast"))}, "fast"));
    });
    // Both are started before either is awaited, so they overlap.
    auto earlier = f.state->catalog()->refresh(true, true);
    auto later = f.state->catalog()->refresh(true, true);
    QCoro::waitFor(later);
    QCOMPARE(ids(f.state->catalog()->stations()), QList<qint64>{2});
    // The slow answer arrives last and replaces the fast one, revision included: the end of a
    // refresh decides, not its start.
    QCoro::waitFor(earlier);
    QCOMPARE(ids(f.state->catalog()->stations()), QList<qint64>{1});
    QCOMPARE(f.state->catalog()->catalogRevision(), QStringLiteral("slow"));
    QVERIFY(!f.state->catalog()->loading());
}

void TestAppStateCatalog::browsingOperations()
{
    Fixture f;
    QCoro::waitFor(f.state->catalog()->loadLocalCatalog());
    // Attached after the load, so that it counts only the operations below.
    QSignalSpy changed(f.state->catalog(), &CatalogState::browseChanged);
    // Blank text is kept as typed but does not count as browsing.
    f.state->catalog()->search(QStringLiteral("  "));
    QVERIFY(!f.state->catalog()->isCatalogBrowsing());
    QCOMPARE(f.state->catalog()->query(), QStringLiteral("  "));
    f.state->catalog()->setGenreFilter(QStringLiteral(" Jazz "));
    QCOMPARE(f.state->catalog()->genreFilter(), QStringLiteral("Jazz"));
    QVERIFY(f.state->catalog()->isCatalogBrowsing());
    // A genre is stored trimmed, so a blank one leaves nothing and removes the filter.
    f.state->catalog()->setGenreFilter(QStringLiteral("   "));
    QCOMPARE(f.state->catalog()->genreFilter(), std::nullopt);
    f.state->catalog()->search(QStringLiteral("radio"));
    // Opening a country drops the query typed before it, and opening a genre further down drops
    // the country in turn.
    f.state->catalog()->openCountry(QStringLiteral(" Italy "));
    QCOMPARE(f.state->catalog()->countryFilter(), QStringLiteral("Italy"));
    QCOMPARE(f.state->catalog()->query(), QString());
    for (const Station& s : f.state->catalog()->filteredStations())
        QCOMPARE(s.country().value_or(QString()).toLower(), QStringLiteral("italy"));
    f.state->catalog()->openGenre(QStringLiteral("Jazz"));
    QCOMPARE(f.state->catalog()->countryFilter(), std::nullopt);
    f.state->catalog()->clearCatalogBrowse();
    QVERIFY(!f.state->catalog()->isCatalogBrowsing());
    QCOMPARE(f.state->catalog()->filteredStations().size(), f.state->catalog()->stations().size());
    // One signal for each of the seven calls: two searches, two genre filters, openCountry,
    // openGenre and the clearing. openCountry signals once although it changes both query and
    // country, and the blank search signals too.
    QCOMPARE(changed.count(), 7);
}

// The item models need no GUI, but the sockets and QCoro::waitFor() need an event loop, which the
// core application provides.
QTEST_GUILESS_MAIN(TestAppStateCatalog)
#include "tst_app_state_catalog.moc"
