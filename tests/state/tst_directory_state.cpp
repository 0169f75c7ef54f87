// The directory part of the state against the loopback stand-in of the directory API and a real
// preference store: searches as typed, paging, offline results and favourites, votes, the local ids,
// and a directory station played by real libmpv with its click reported to the directory only.
#include "models/catalog/station_ids.h"
#include "services/directory/directory_api.h"
#include "services/player/mpv_player.h"
#include "services/player/station_player.h"
#include "services/prefs/sqlite_preference_store.h"
#include "state/app_state.h"
#include "state/directory/directory_state.h"
#include "support/directory_stand_in.h"
#include "support/qml_task_wait.h"
#include "support/stream_server.h"
#include "support/test_http_server.h"
#include "support/test_profile.h"

#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace std::chrono_literals;

namespace {

// A directory part over its own store file; a second one over the same file is the next run.
struct Part {
    // The members are built in the order they are declared, so the state receives addresses of a
    // store and an API that already exist. The body then runs in a fixed order: the store is open
    // and both time settings are in place before load() brings back what an earlier run kept. When
    // the constructor returns, restored results and favourites can be read without any further
    // wait.
    Part(const QString& prefsPath, QStringList servers)
        : prefs(prefsPath)
        , api(DirectoryServers::listed(std::move(servers)))
        , directory(&api, &prefs, nullptr)
    {
        QCoro::waitFor(prefs.open());
        // A server that gives no answer costs a test two seconds at the most per attempt, well
        // below the limits of the waits used here.
        api.setTimeLimit(2s);
        // The pause is short so that the typing test is quick, yet long against a few setText()
        // calls made in a row.
        directory.setTypingPause(30ms);
        directory.load();
    }
    // Waits for pending writes while the store is still alive. Tests open a second Part over the
    // same file right after the first one ends, and would miss its last favourite or vote without
    // this.
    ~Part() { prefs.flush().waitForFinished(); }

    // The order matters: the directory state points to the two members above it, is built last and
    // is destroyed first.
    SqlitePreferenceStore prefs;
    DirectoryApi api;
    DirectoryState directory;
};

// Keeps the order of the list and any repeats, so the outcome serves both to compare the order of
// two lists and to look for a station listed twice.
QStringList uuidsOf(const QList<DirectoryStation>& stations)
{
    QStringList uuids;
    for (const DirectoryStation& s : stations)
        uuids.append(s.uuid);
    return uuids;
}

// An origin where nothing listens.
QString deadOrigin()
{
    // The server is started only to be given a free port. It is destroyed when the function
    // returns, after the origin has been copied out, so a connection to that origin finds no
    // listener.
    TestHttpServer gone;
    gone.start();
    return gone.origin();
}

} // namespace

class TestDirectoryState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void idsStayInTheirRange_data();
    void idsStayInTheirRange();
    void idsFollowTheUuid();
    void typingSearchesOnceItRests();
    void pagesFollowEachOther();
    void filtersAndOrderReachTheSearch();
    void resultsAndFavouritesOutliveTheRunAndTheNetwork();
    void aFailedSearchKeepsWhatIsShownAndSaysWhy();
    void votesOncePerDay();
    void aDirectoryStationPlaysAndOnlyTheDirectoryHearsOfIt();

private:
    // Filled once in initTestCase(). The generated stations of the other tests only carry its
    // address; the last test really plays from it.
    StreamServer m_streams;
};

// Runs once before the tests; if a check fails here, QtTest runs none of them. It prepares one
// looping-free path of names: the file tone.mp3, the station "legacy" that sends it, and the
// playlist "legacy" that leads to that station.
void TestDirectoryState::initTestCase()
{
    const QString media = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    QVERIFY(m_streams.addFile(QStringLiteral("tone.mp3"), media + QStringLiteral("/tone.mp3"), "audio/mpeg"));
    QVERIFY(m_streams.listen());
    StreamServer::Station station;
    station.file = QStringLiteral("tone.mp3");
    // The title ends in U+00E8, which ISO-8859-1 sends as the single byte E8. That byte at the end
    // of a text is not valid UTF-8, so this is a station with titles in an old encoding.
    station.titles = {QStringLiteral("Song \xe8")};
    station.titleEncoding = "ISO-8859-1";
    m_streams.addStation(QStringLiteral("legacy"), station);
    m_streams.addPlaylist(QStringLiteral("legacy"), {QStringLiteral("/station/legacy")});
}

// Directory ids count downwards from directoryFirst and there are directorySpan of them, so the
// last one is first - span + 1. With a first of -100 and a span of 10 the range would be -100 to
// -109, and -110 would be outside. The rows test both ends and the first value past them.
void TestDirectoryState::idsStayInTheirRange_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("directory");
    QTest::newRow("a service station") << qint64(42) << false;
    QTest::newRow("an own station") << qint64(-1) << false;
    // This is -1099511627776, far from zero and yet not in the directory's range. The inner cast
    // is needed because shifting a 32-bit int by 40 is undefined.
    QTest::newRow("a far own station") << qint64(-(qint64(1) << 40)) << false;
    QTest::newRow("the first directory id") << StationIds::directoryFirst << true;
    QTest::newRow("the last directory id") << StationIds::directoryFirst - StationIds::directorySpan + 1 << true;
    QTest::newRow("past the range") << StationIds::directoryFirst - StationIds::directorySpan << false;
}

void TestDirectoryState::idsStayInTheirRange()
{
    QFETCH(qint64, id);
    QFETCH(bool, directory);
    QCOMPARE(StationIds::isDirectory(id), directory);
    // Every directory id is also local: nothing of it is the service's.
    if (directory)
        QVERIFY(StationIds::isOwn(id));
}

// Covers both ways an id is settled: worked out from the uuid by idFor(), or handed in by keep()
// when it was stored earlier. In both cases one id belongs to one uuid within a table, and whoever
// comes first holds it.
void TestDirectoryState::idsFollowTheUuid()
{
    DirectoryIds first;
    DirectoryIds second;
    const QString a = QStringLiteral("9617a958-0601-11e8-ae97-52543be04c81");
    const QString b = QStringLiteral("00000000-0000-4000-8000-000000000001");
    const qint64 idA = first.idFor(a);
    QVERIFY(StationIds::isDirectory(idA));
    // The second table shares nothing with the first and still arrives at the same number, which
    // is what lets an id mean the same station in another run.
    QCOMPARE(second.idFor(a), idA);
    QCOMPARE(first.idFor(a), idA);
    QCOMPARE(first.uuidOf(idA), std::optional(a));
    // A kept id that another uuid already holds is not given twice.
    QVERIFY(!first.keep(b, idA));
    // The refused keep() must leave b without a claim on that id, so b gets one of its own.
    QVERIFY(first.idFor(b) != idA);
    // The number 7 is free but positive, so it lies outside the directory's range and is refused
    // for that reason.
    QVERIFY(!first.keep(b, 7));
    // The reverse order: here b takes the number first, and a, which would normally get it, has to
    // move to another one.
    DirectoryIds third;
    QVERIFY(third.keep(b, idA));
    QCOMPARE(third.idFor(b), idA);
    QVERIFY(third.idFor(a) != idA);
}

// Several edits in quick succession must lead to one request that carries the last text.
void TestDirectoryState::typingSearchesOnceItRests()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(30, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    Part part(profile.prefsPath(), {standIn.origin()});
    QSignalSpy results(&part.directory, &DirectoryState::resultsChanged);
    // No event loop runs between these calls, so the typing pause cannot end before the last text
    // is set. The first three texts therefore never become searches.
    for (const char* typed : {"S", "St", "Station 00", "Station 001"})
        part.directory.setText(QString::fromLatin1(typed));
    QVERIFY(results.wait(5000));
    // The signal may arrive while the search is still finishing, so the test keeps the event loop
    // running until the state is idle before it counts requests.
    QTRY_VERIFY(!part.directory.busy());
    QCOMPARE(standIn.searches().size(), 1);
    QVERIFY(standIn.searches().first().contains(QLatin1String("name=Station 001")));
    // Thirty stations were added and ten of their names begin with the typed text.
    QCOMPARE(part.directory.results().size(), 10);
    // The list is read through the property by its name, as QML reads it, so this covers the maps
    // given to the view and not just the C++ records.
    for (const QVariant& row : part.directory.property("directoryResults").toList()) {
        const QVariantMap fields = row.toMap();
        QVERIFY(StationIds::isDirectory(fields.value(QStringLiteral("id")).toLongLong()));
        QVERIFY(fields.value(QStringLiteral("name")).toString().startsWith(QLatin1String("Station 001")));
        QVERIFY(!fields.value(QStringLiteral("uuid")).toString().isEmpty());
        QVERIFY(!fields.value(QStringLiteral("country")).toString().isEmpty());
        // A comma shows that more than one tag was joined into the genre text.
        QVERIFY(fields.value(QStringLiteral("genre")).toString().contains(QLatin1Char(',')));
    }
}

// Two full pages and a rest of five: the list grows from pageSize to twice that and then by five.
// The short last page is what ends the paging, after which loadMore() answers false.
void TestDirectoryState::pagesFollowEachOther()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(DirectoryState::pageSize * 2 + 5, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    Part part(profile.prefsPath(), {standIn.origin()});
    // Empty text, country and tag leave the search unfiltered, so the total is known in advance.
    QVERIFY(waitForQml(part.directory.search({}, {}, {}, QStringLiteral("votes"))).toBool());
    QCOMPARE(part.directory.results().size(), DirectoryState::pageSize);
    QVERIFY(part.directory.moreAvailable());
    QVERIFY(waitForQml(part.directory.loadMore()).toBool());
    QVERIFY(waitForQml(part.directory.loadMore()).toBool());
    QCOMPARE(part.directory.results().size(), DirectoryState::pageSize * 2 + 5);
    QVERIFY(!part.directory.moreAvailable());
    QVERIFY(!waitForQml(part.directory.loadMore()).toBool());
    const QStringList uuids = uuidsOf(part.directory.results());
    // A set drops repeats, so equal sizes prove that no station appears on two pages.
    QCOMPARE(QSet<QString>(uuids.cbegin(), uuids.cend()).size(), uuids.size());
    // Most votes first, across the pages.
    for (qsizetype i = 1; i < part.directory.results().size(); ++i)
        QVERIFY(part.directory.results()[i - 1].votes >= part.directory.results()[i].votes);
}

// The country is given in lower case and comes back as FR, both in the state and in the stations
// found.
void TestDirectoryState::filtersAndOrderReachTheSearch()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(40, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    Part part(profile.prefsPath(), {standIn.origin()});
    QVERIFY(waitForQml(
        part.directory.search(QString(), QStringLiteral("fr"), QStringLiteral("rock"), QStringLiteral("clickcount")))
                .toBool());
    QVERIFY(!part.directory.results().isEmpty());
    for (const DirectoryStation& s : part.directory.results()) {
        QCOMPARE(s.countryCode, QStringLiteral("FR"));
        QVERIFY(s.tags.contains(QStringLiteral("rock")));
    }
    QCOMPARE(part.directory.country(), QStringLiteral("FR"));
    QCOMPARE(part.directory.orderName(), QStringLiteral("clickcount"));
    // A facet changed keeps the others and starts again at the first page.
    QVERIFY(waitForQml(part.directory.setTag(QString())).toBool());
    const QString sent = standIn.searches().last();
    QVERIFY(sent.contains(QLatin1String("countrycode=FR")));
    QVERIFY(!sent.contains(QLatin1String("tag=")));
    QVERIFY(sent.contains(QLatin1String("offset=0")));
    QVERIFY(waitForQml(part.directory.loadFacets()).toBool());
    const QVariantList countries = part.directory.property("directoryCountries").toList();
    // The forty generated stations are spread over four countries, and the first in the list has
    // ten of them.
    QCOMPARE(countries.size(), 4);
    QCOMPARE(countries.first().toMap().value(QStringLiteral("count")).toInt(), 10);
}

// Two runs over one preference file: the first searches and marks a favourite, the second has no
// server to ask and must show the same from the store alone.
void TestDirectoryState::resultsAndFavouritesOutliveTheRunAndTheNetwork()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(5, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    QStringList shown;
    qint64 favouriteId = 0;
    {
        Part part(profile.prefsPath(), {standIn.origin()});
        QVERIFY(waitForQml(part.directory.search({}, {}, {}, {})).toBool());
        shown = uuidsOf(part.directory.results());
        // Takes the third row, which exists because five stations were added. The id is kept for
        // the second run, where it must still name the same station.
        favouriteId = part.directory.property("directoryResults").toList().at(2).toMap().value("id").toLongLong();
        QVERIFY(waitForQml(part.directory.toggleFavorite(favouriteId)).toBool());
        QVERIFY(part.directory.isFavorite(favouriteId));
    }
    // The next run, with no directory to reach.
    Part again(profile.prefsPath(), {deadOrigin()});
    // Nothing has been searched yet in this run: loading kept results is enough for the state to
    // count as offline.
    QVERIFY(again.directory.offline());
    QCOMPARE(uuidsOf(again.directory.results()), shown);
    QVERIFY(again.directory.isFavorite(favouriteId));
    QCOMPARE(again.directory.favoriteStations().size(), 1);
    QCOMPARE(again.directory.favoriteStations().first().id(), favouriteId);
    // The kept record is complete enough to play, with its stream address, though the directory
    // cannot be reached.
    const std::optional<Station> station = again.directory.findStation(favouriteId);
    QVERIFY(station);
    QCOMPARE(station->playUrl(), m_streams.url(QStringLiteral("/station/legacy")));
    // A search that fails must not disturb the favourites, and removing one below works without
    // the network.
    QVERIFY(!waitForQml(again.directory.search(QStringLiteral("x"), {}, {}, {})).toBool());
    QVERIFY(again.directory.isFavorite(favouriteId));
    QVERIFY(waitForQml(again.directory.toggleFavorite(favouriteId)).toBool());
    QVERIFY(!again.directory.isFavorite(favouriteId));
}

void TestDirectoryState::aFailedSearchKeepsWhatIsShownAndSaysWhy()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(3, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    Part part(profile.prefsPath(), {standIn.origin()});
    QVERIFY(waitForQml(part.directory.search({}, {}, {}, {})).toBool());
    QVERIFY(!part.directory.offline());
    // One scripted answer is queued, so it meets the next request only. The search after it gets a
    // normal answer again, and must clear both the message and the offline mark.
    standIn.server().enqueue(ScriptedResponse::json(503, "busy"));
    QVERIFY(!waitForQml(part.directory.search(QStringLiteral("Station"), {}, {}, {})).toBool());
    QCOMPARE(part.directory.results().size(), 3);
    QVERIFY(part.directory.offline());
    // The message is optional, and this check returns from the test before the next line could
    // read an absent one.
    QVERIFY(part.directory.message());
    QVERIFY2(part.directory.message()->contains(QLatin1String("503")), qPrintable(*part.directory.message()));
    QVERIFY(waitForQml(part.directory.search(QStringLiteral("Station"), {}, {}, {})).toBool());
    QVERIFY(!part.directory.message());
    QVERIFY(!part.directory.offline());
}

// The vote is remembered in the preference file, so the limit holds across runs and not merely
// within one object.
void TestDirectoryState::votesOncePerDay()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    standIn.addGenerated(2, m_streams.url(QStringLiteral("/station/legacy")));
    TestProfile profile;
    qint64 id = 0;
    QString uuid;
    qint64 before = 0;
    {
        Part part(profile.prefsPath(), {standIn.origin()});
        QVERIFY(waitForQml(part.directory.search({}, {}, {}, {})).toBool());
        id = part.directory.property("directoryResults").toList().first().toMap().value("id").toLongLong();
        uuid = part.directory.results().first().uuid;
        before = standIn.votes(uuid);
        QVERIFY(!part.directory.votedToday(id));
        QVERIFY(waitForQml(part.directory.vote(id)).toBool());
        QVERIFY(part.directory.votedToday(id));
    }
    // Counted after the first run has ended. The comparison below then shows that neither loading
    // the second Part nor the refused vote sent anything.
    const qsizetype requests = standIn.server().requests().size();
    Part again(profile.prefsPath(), {standIn.origin()});
    QVERIFY(again.directory.votedToday(id));
    QVERIFY(!waitForQml(again.directory.vote(id)).toBool());
    QCOMPARE(standIn.server().requests().size(), requests);
    // The count was read before the first vote, so exactly one vote has reached the directory over
    // both runs.
    QCOMPARE(standIn.votes(uuid), before + 1);
}

// Uses the whole application state instead of a Part, with two separate servers: one for the
// directory and one for the service. Keeping them apart lets the test tell which of them was told
// about the station.
void TestDirectoryState::aDirectoryStationPlaysAndOnlyTheDirectoryHearsOfIt()
{
    DirectoryStandIn standIn;
    QVERIFY(standIn.start());
    DirectoryStandIn::Entry entry;
    entry.uuid = QStringLiteral("5a1c0f00-0000-4000-8000-00000000beef");
    entry.name = QStringLiteral("Legacy FM");
    // Directory addresses are often playlist documents.
    entry.url = m_streams.url(QStringLiteral("/list/legacy.pls"));
    entry.countryCode = QStringLiteral("IT");
    entry.country = QStringLiteral("Italy");
    entry.tags = {QStringLiteral("jazz")};
    standIn.add(entry);
    TestHttpServer service;
    QVERIFY(service.start());
    // Both origins are set before the application state is built and started, and removed again at
    // the end.
    qputenv("VELLORA_DIRECTORY_ORIGIN", standIn.origin().toUtf8());
    qputenv("VELLORA_SERVICE_ORIGIN", service.origin().toUtf8());

    TestProfile profile;
    SqlitePreferenceStore prefs(profile.prefsPath());
    MemoryCredentialStore credentials;
    ApiClient api(service.origin(), QStringLiteral("key"));
    api.setTimeLimitScale(0.01);
    StationPlayer::Timing timing;
    // Shorter than the ten seconds the test waits for playback, so a failed start is over before
    // the test gives up.
    timing.startLimit = 8000ms;
    StationPlayer player(&MpvPlayer::create, timing);
    AppState state(&api, &prefs, &credentials, &player);
    QCoro::waitFor(state.init(AppState::Progress()));
    // The start goes on in the background after init() has returned, and its requests have to be
    // over before they are cleared below.
    QTRY_VERIFY_WITH_TIMEOUT(state.launchTracked(), 10000);

    QVERIFY(waitForQml(state.directory()->search(QStringLiteral("legacy"), {}, {}, {})).toBool());
    const qint64 id = state.directory()->property("directoryResults").toList().first().toMap().value("id").toLongLong();
    // Drops what the start sent, so that the loop below looks only at requests made since the
    // station was played.
    service.clearRequests();
    QVERIFY(waitForQml(state.directory()->play(id)).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(state.playback()->isPlaying(), 10000);
    QCOMPARE(state.playback()->currentStation()->id(), id);
    // The click travels on its own and may arrive after playback has begun, hence the retrying
    // comparison.
    QTRY_COMPARE(standIn.clicks(entry.uuid), qint64(1));
    // The snapshot lists the station, and nothing named it to the service.
    const QJsonArray listed = state.snapshot().value(QStringLiteral("directoryResults")).toArray();
    QCOMPARE(listed.first().toObject().value(QStringLiteral("uuid")).toString(), entry.uuid);
    for (const RecordedRequest& request : service.requests())
        QVERIFY2(!request.target.contains(QByteArray::number(id)) && !request.body.contains(QByteArray::number(id)),
            request.target.constData());
    // The player is stopped while the event loop can still serve it, and only then is the state
    // that uses it disposed of.
    QCoro::waitFor(player.stop());
    state.dispose();
    qunsetenv("VELLORA_DIRECTORY_ORIGIN");
    qunsetenv("VELLORA_SERVICE_ORIGIN");
}

// Supplies a main() with a core application, which has an event loop but needs no display. The
// generated .moc is included below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestDirectoryState)
#include "tst_directory_state.moc"
