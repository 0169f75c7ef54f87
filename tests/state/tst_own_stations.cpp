/*
 * Runs a listener's own stations through the real state objects: adding, refusing, editing,
 * removing, exporting and importing them, and keeping them out of what is sent to the service.
 * Most tests share one development service and one loopback stream server, both started in
 * initTestCase, and build a fresh StateFixture so that favourites and preferences do not leak
 * between them. addOwn() blocks on the asynchronous add, after which a test reads the outcome from
 * the state's message, count and stations. The last test builds its state by hand against a
 * scripted server, because it has to inspect the recorded requests.
 */
#include "l10n/l10n.h"
#include "models/catalog/station_ids.h"
#include "state/app_state.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"
#include "support/stream_server.h"
#include "support/test_http_server.h"
#include "widgets/station/station_actions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns the asynchronous add into a blocking call. An empty result means the station was refused,
// and the reason is then in ownStations()->message().
std::optional<qint64> addOwn(AppState& state, const QString& name, const QString& address)
{
    // waitFor() keeps an event loop running until the coroutine ends, so network replies and
    // timers are still handled while the test waits.
    return QCoro::waitFor(state.ownStations()->add(name, address));
}

// Unwraps the Station inside each variant, so that a test can look for an id with contains()
// instead of comparing whole stations.
QVariantList ids(const QVariantList& stations)
{
    QVariantList list;
    for (const QVariant& station : stations)
        list.append(station.value<Station>().id());
    return list;
}

// Every "favoriteIds" list anywhere in a JSON body.
void collectFavoriteIds(const QJsonValue& value, QList<qint64>& out)
{
    // An array is searched element by element, so a list nested inside objects inside arrays is
    // found too.
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            collectFavoriteIds(element, out);
        return;
    }
    // toObject() gives an empty object for a string, number, bool or null, so the loop below does
    // nothing and the recursion ends there.
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The ids are taken here and not searched further. With {"user":{"favoriteIds":[7,8]}} the
        // first call descends into "user" and the second appends 7 and 8. An element that is not a
        // whole number reads as 0, which the caller's id > 0 check rejects.
        if (it.key() == QLatin1String("favoriteIds")) {
            for (const QJsonValue& id : it.value().toArray())
                out.append(id.toInteger());
        } else {
            collectFavoriteIds(it.value(), out);
        }
    }
}

} // namespace

// Qt Test runs initTestCase() first, so the _data functions can already build addresses from
// m_origin and m_streams. init() runs before each test and each data row.
class TestOwnStations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }
    // Sets the variable again every time because ownStationsNeverReachTheService() points it at a
    // server of its own, which is gone when that test returns.
    void init() { qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8()); }

    void anAddedStationIsAFavouriteThatOutlivesSyncAndRestart();
    void anAddressThatDoesNotPlayIsNotKept_data();
    void anAddressThatDoesNotPlayIsNotKept();
    void exportedFavouritesImportBackWithoutDuplicates();
    void importListsSkippedEntriesAndTouchesNothingElse();
    void ownStationsNeverReachTheService();
    void stationsThatAnswerAsRealServersDoAreKept_data();
    void stationsThatAnswerAsRealServersDoAreKept();

private:
    // Held by pointer because the process is started in initTestCase(), not with the test object,
    // and is ended by cleanupTestCase().
    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
    StreamServer m_streams;
};

// A failed check here makes Qt Test skip the test functions, so they can rely on a running service
// and a listening stream server.
void TestOwnStations::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    // Read only after waitForPort() has succeeded.
    m_origin = m_service->origin();
    const QString media = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    // Registered under the name that the stations below refer to in their file field.
    QVERIFY(m_streams.addFile(QStringLiteral("tone.mp3"), media + QStringLiteral("/tone.mp3"), "audio/mpeg"));
    QVERIFY(m_streams.listen());
    StreamServer::Station icecast;
    icecast.file = QStringLiteral("tone.mp3");
    m_streams.addStation(QStringLiteral("icecast"), icecast);
    // Each variant is a copy of the plain station with one trait changed, so a failing row points
    // at that trait alone.
    StreamServer::Station shoutcast = icecast;
    shoutcast.shoutcast = true;
    m_streams.addStation(QStringLiteral("shoutcast"), shoutcast);
    StreamServer::Station slow = icecast;
    // The "slow first byte" row passes only if add() is still waiting for data after three
    // seconds.
    slow.firstByteDelay = std::chrono::seconds(3);
    m_streams.addStation(QStringLiteral("slow"), slow);
}

// Follows one station through its whole life: added, refused as a duplicate, played, synced,
// edited and read back by a second set of state objects. The steps build on each other, so the ids
// and counts further down depend on the adds and the removal before them.
void TestOwnStations::anAddedStationIsAFavouriteThatOutlivesSyncAndRestart()
{
    StateFixture f(m_origin);
    OwnStationsState& own = *f.state.ownStations();
    StationActions actions(&f.state);
    const L10n texts(f.state.settings()->locale());

    // The spaces around the name are deliberate: the name compared below has lost them.
    const std::optional<qint64> id = addOwn(f.state, QStringLiteral(" Radio di casa "), m_origin + "/s/4");
    QVERIFY(id);
    // Own stations have negative ids, which keeps them apart from the catalog's positive ones in a
    // shared favourites list.
    QVERIFY(*id < 0);
    QVERIFY(!own.busy());
    QCOMPARE(own.message(), std::nullopt);
    QVERIFY(actions.isFavorite(*id));
    QVERIFY(ids(actions.property("favoriteStations").toList()).contains(*id));
    QCOMPARE(own.findStation(*id)->name(), QStringLiteral("Radio di casa"));

    // The same address again is refused without trying it.
    QCOMPARE(addOwn(f.state, QStringLiteral("Doppione"), m_origin + "/s/4/"), std::nullopt);
    // The address differs from the first one by a trailing slash only, so addresses are compared
    // in a normalised form and not letter by letter.
    QCOMPARE(own.message(), texts.ownStationDuplicate());

    // It plays like any station, and a catalog sync leaves it where it is.
    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(*own.findStation(*id))));
    QCOMPARE(f.state.playback()->currentStation()->id(), *id);
    QCoro::waitFor(f.player.stop());
    QCoro::waitFor(f.state.catalog()->refresh(true, false));
    QVERIFY(ids(actions.property("favoriteStations").toList()).contains(*id));

    // Ids are never given twice, even after the newest station is gone.
    const std::optional<qint64> second = addOwn(f.state, QStringLiteral("Seconda"), m_origin + "/s/5");
    // Ids only have to be negative and different at this point; their downward order is checked
    // after the restart.
    QVERIFY(second && *second < 0 && *second != *id);
    QVERIFY(waitForQml(own.removeStation(*second)).toBool());
    const std::optional<qint64> third = addOwn(f.state, QStringLiteral("Terza"), m_origin + "/s/6");
    QVERIFY(third && *third != *second && *third != *id);

    // The address stays the same while the name changes. An edit must therefore not count the
    // station as a duplicate of itself.
    QVERIFY(waitForQml(own.editStation(*id, QStringLiteral("Radio di casa (FM)"), m_origin + "/s/4")).toBool());
    // Three were added and one removed, which leaves the first and the third.
    QCOMPARE(f.state.snapshot().value(QStringLiteral("ownStations")).toInt(), 2);

    // A new start reads them back as they were.
    f.prefs.flush().waitForFinished();
    // A second store on the same file plays the part of the next start. The flush before it
    // matters: a write still waiting in the first store would not be in the file yet.
    SqlitePreferenceStore stored(f.profile.prefsPath());
    QCoro::waitFor(stored.open());
    SettingsState settings(&stored);
    OwnStationsState again(&stored, &settings);
    // load() comes after open(), since it reads the stations from the store.
    again.load();
    QCOMPARE(again.count(), 2);
    QCOMPARE(again.findStation(*id)->name(), QStringLiteral("Radio di casa (FM)"));
    QCOMPARE(again.findStation(*id)->playUrl(), m_origin + "/s/4");
    QCOMPARE(again.findStation(*third)->name(), QStringLiteral("Terza"));
    const std::optional<qint64> fourth = QCoro::waitFor(again.add(QStringLiteral("Quarta"), m_origin + "/s/7"));
    // Numbering goes on downward from where the first run stopped: if the third station had -3,
    // the fourth must get -4 or lower. Starting again from -1 would give a new station the id of
    // one already stored.
    QVERIFY(fourth && *fourth < *third);
}

// The first three rows are streams that must be accepted in spite of how they answer; the last
// answers as a web page and must be refused.
void TestOwnStations::stationsThatAnswerAsRealServersDoAreKept_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("kept");
    QTest::newRow("icecast") << QStringLiteral("/station/icecast") << true;
    // "ICY 200 OK", which Qt's HTTP client cannot read.
    QTest::newRow("shoutcast v1") << QStringLiteral("/station/shoutcast") << true;
    QTest::newRow("slow first byte") << QStringLiteral("/station/slow") << true;
    QTest::newRow("a station's web page") << QStringLiteral("/page") << false;
}

void TestOwnStations::stationsThatAnswerAsRealServersDoAreKept()
{
    QFETCH(QString, path);
    QFETCH(bool, kept);
    StateFixture f(m_origin);
    const std::optional<qint64> id = addOwn(f.state, QStringLiteral("Radio"), m_streams.url(path));
    QCOMPARE(id.has_value(), kept);
    QCOMPARE(f.state.ownStations()->count(), kept ? 1 : 0);
    // The message matters only for a refusal. It is compared with the text of a default L10n, so
    // it holds while the fixture runs in that same language.
    if (!kept)
        QCOMPARE(f.state.ownStations()->message(), L10n().ownStationNotAStream());
}

// Each row has one thing wrong, and the message column tells which check must have caught it.
void TestOwnStations::anAddressThatDoesNotPlayIsNotKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("message");

    const L10n texts;
    // Fills the placeholder in the translated text, so status(404) is the sentence with 404 where
    // {status} stood.
    const auto status = [&texts](int code) {
        return texts.ownStationHttpError().replace(QStringLiteral("{status}"), QString::number(code));
    };
    // The address is one that plays, so the blank name is the only possible reason for the
    // refusal.
    QTest::newRow("no name") << "  " << m_origin + "/s/4" << texts.ownStationNameMissing();
    QTest::newRow("ftp") << "Radio"
                         << "ftp://127.0.0.1/stream" << texts.ownStationAddressInvalid();
    QTest::newRow("no scheme") << "Radio"
                               << "radio.example.org/stream" << texts.ownStationAddressInvalid();
    // This row and the next expect the server's own status in the message, 404 and 502, and not
    // one general failure text.
    QTest::newRow("missing") << "Radio" << m_origin + "/no-such-stream" << status(404);
    QTest::newRow("failing stream") << "Radio" << m_origin + "/s/33" << status(502);
    QTest::newRow("web page") << "Radio" << m_origin + "/embed/4" << texts.ownStationNotAStream();
    // A refused connection has no status to report, so it gets the text for a server that did not
    // answer.
    QTest::newRow("refused") << "Radio"
                             << "http://127.0.0.1:9/stream" << texts.ownStationNoAnswer();
}

void TestOwnStations::anAddressThatDoesNotPlayIsNotKept()
{
    QFETCH(QString, name);
    QFETCH(QString, address);
    QFETCH(QString, message);

    StateFixture f(m_origin);
    OwnStationsState& own = *f.state.ownStations();
    QSignalSpy activity(&own, &OwnStationsState::activityChanged);
    QCOMPARE(addOwn(f.state, name, address), std::nullopt);
    QCOMPARE(own.message(), message);
    QVERIFY(!own.busy());
    QCOMPARE(own.count(), 0);
    // Flushing first means that a write made by the refused add would have landed before the key
    // is looked up.
    f.prefs.flush().waitForFinished();
    // The key must be absent, not just hold an empty list: a refused station writes nothing at
    // all.
    QVERIFY(!f.prefs.contains(PrefKeys::ownStations));
}

// Exports two catalog favourites and one own station in two formats, takes two of the three away,
// and imports both files. The first import must restore what is gone, the second must find
// everything in place.
void TestOwnStations::exportedFavouritesImportBackWithoutDuplicates()
{
    StateFixture f(m_origin);
    ListenerSession& session = *f.state.session();
    OwnStationsState& own = *f.state.ownStations();
    PlaylistsState& playlists = *f.state.playlists();
    QTemporaryDir dir;
    waitForQml(session.toggleFavorite(f.station(2)));
    waitForQml(session.toggleFavorite(f.station(4)));
    // Not a catalog station's relay address, so it comes back as an own station.
    const std::optional<qint64> mine = addOwn(f.state, QStringLiteral("Radio di casa"), m_origin + "/v/7");
    QVERIFY(mine);

    const QString m3u = dir.filePath(QStringLiteral("favourites.m3u"));
    const QString pls = dir.filePath(QStringLiteral("favourites.pls"));
    // The target is given once as a file URL and once, below, as a plain path; both forms must
    // work.
    QVERIFY(playlists.exportFavorites(QUrl::fromLocalFile(m3u).toString(), QStringLiteral("m3u")));
    QVERIFY(playlists.exportFavorites(pls, QStringLiteral("pls")));
    // An unknown format is refused even though the folder is writable and there are favourites to
    // export.
    QVERIFY(!playlists.exportFavorites(dir.filePath(QStringLiteral("favourites.xspf")), QStringLiteral("xspf")));

    // Back to one catalog favourite and no own station.
    waitForQml(session.toggleFavorite(f.station(4)));
    QVERIFY(waitForQml(own.removeStation(*mine)).toBool());

    const std::optional<PlaylistsState::ImportCounts> first = QCoro::waitFor(playlists.import(m3u));
    QVERIFY(first);
    // Of the three exported entries, station 4 and the own station were removed and come back,
    // while station 2 was never gone: two added, one present.
    QCOMPARE(first->added, 2);
    QCOMPARE(first->present, 1);
    QCOMPARE(first->skipped, 0);
    // Station 4 returns as a catalog favourite under its own id. Had its address not been
    // recognised, it would have become a second own station and the count below would be 2.
    QCOMPARE(session.favoriteIds(), (QList<qint64>{2, 4}));
    QCOMPARE(own.count(), 1);
    QCOMPARE(own.stations().first().name(), QStringLiteral("Radio di casa"));
    QCOMPARE(own.stations().first().playUrl(), m_origin + "/v/7");
    // Checked by kind and not against the old id, because the imported station is a new one and
    // ids of removed stations are not given again.
    QVERIFY(StationIds::isOwn(own.stations().first().id()));

    const std::optional<PlaylistsState::ImportCounts> again = QCoro::waitFor(playlists.import(pls));
    QVERIFY(again);
    QCOMPARE(again->added, 0);
    // The PLS file holds the same three entries, and now all of them are there already: 2, 4 and
    // the own station.
    QCOMPARE(again->present, 3);
    QCOMPARE(session.favoriteIds(), (QList<qint64>{2, 4}));
    QCOMPARE(own.count(), 1);
}

// Imports files that cannot be read and then one with good and bad entries mixed, and checks that
// a refused entry is listed with its reason while catalog favourites stay as they were.
void TestOwnStations::importListsSkippedEntriesAndTouchesNothingElse()
{
    StateFixture f(m_origin);
    ListenerSession& session = *f.state.session();
    PlaylistsState& playlists = *f.state.playlists();
    const L10n texts(f.state.settings()->locale());
    waitForQml(session.toggleFavorite(f.station(2)));

    // Not a playlist: nothing changes, and the page says so.
    for (const QString& path : {QStringLiteral(PLAYLIST_DATA "/broken.xspf"), QStringLiteral(PLAYLIST_DATA "/gone.m3u"),
             QStringLiteral(PLAYLIST_DATA "/no-section.pls")}) {
        // An empty result stands for a file that could not be used as a whole. A readable file
        // with refused entries gives counts instead.
        QCOMPARE(QCoro::waitFor(playlists.import(path)), std::nullopt);
        QCOMPARE(playlists.message(), texts.playlistUnreadable());
    }
    // Checked before the good import, whose three stations would hide one left behind by a failed
    // import.
    QCOMPARE(f.state.ownStations()->count(), 0);
    QCOMPARE(session.favoriteIds(), QList<qint64>{2});

    const std::optional<PlaylistsState::ImportCounts> counts
        = QCoro::waitFor(playlists.import(QStringLiteral(PLAYLIST_DATA "/mixed.m3u")));
    QVERIFY(counts);
    // Three of seven entries are kept. Some point to radio.example.org, a reserved example domain,
    // so an import must not depend on the stream answering the way add() does.
    QCOMPARE(counts->added, 3);
    QCOMPARE(counts->skipped, 4);
    QCOMPARE(playlists.skipped(),
        (QStringList{QStringLiteral("music/track01.mp3 — ") + texts.playlistSkippedLocalPath(),
            QStringLiteral("/home/ada/Music/song.ogg — ") + texts.playlistSkippedLocalPath(),
            QStringLiteral("rtsp://radio.example.org/tre — ") + texts.playlistSkippedScheme(),
            QStringLiteral("file:///srv/radio.mp3 — ") + texts.playlistSkippedScheme()}));
    // The imported stations show up in ownStations() and not here: favoriteIds() lists catalog
    // ids.
    QCOMPARE(session.favoriteIds(), QList<qint64>{2});
    QCOMPARE(f.state.ownStations()->count(), 3);
    // An entry without a title is named by its host.
    QCOMPARE(f.state.ownStations()->findByAddress(QStringLiteral("http://radio.example.org/quattro"))->name(),
        QStringLiteral("radio.example.org"));
}

// Records what a whole session sends, from start through sign-in to a settings change, and
// searches it for negative ids. Two sources could leak them: an own station and a negative id in
// an older favourites list.
void TestOwnStations::ownStationsNeverReachTheService()
{
    TestHttpServer server;
    QVERIFY(server.start());
    // Set before the state is created, so that this run talks to the scripted server instead of
    // the shared service.
    qputenv("VELLORA_SERVICE_ORIGIN", server.origin().toUtf8());
    server.setHandler([](const RecordedRequest& request) {
        // Only the sign-in needs a real answer, with two favourites of its own; other requests get
        // an empty object.
        if (request.path() == QStringLiteral("/api/listener/login"))
            return ScriptedResponse::json(200,
                QJsonDocument(QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-0123456789")},
                                  {QStringLiteral("user"),
                                      QJsonObject{{QStringLiteral("id"), 5},
                                          {QStringLiteral("email"), QStringLiteral("ada@example.org")},
                                          {QStringLiteral("name"), QStringLiteral("Ada")}}},
                                  {QStringLiteral("favoriteIds"), QJsonArray{7, 8}}})
                    .toJson());
        return ScriptedResponse::json(200, "{}");
    });
    // A stored negative favourite (an older list) and an own station.
    const QString ownText = QStringLiteral(
        "{\"lastId\":-1,\"stations\":[{\"id\":-1,\"name\":\"Casa\",\"address\":\"http://127.0.0.1:9/casa\"}]}");
    StateFixture::Stored stored{{PrefKeys::favorites, QStringList{QStringLiteral("7"), QStringLiteral("-3")}},
        {PrefKeys::ownStations, ownText}};
    // The profile, stores and client are declared before the state that holds pointers to them, so
    // they are destroyed after it.
    TestProfile profile;
    StateFixture::seed(profile.prefsPath(), stored);
    SqlitePreferenceStore prefs(profile.prefsPath());
    MemoryCredentialStore credentials;
    ApiClient api(server.origin(), QStringLiteral("key"));
    api.setTimeLimitScale(0.01);
    AppState state(&api, &prefs, &credentials, nullptr);
    QCoro::waitFor(state.init(AppState::Progress()));
    // Waits for the launch to be tracked, so that what it sends is among the requests searched at
    // the end.
    QTRY_VERIFY_WITH_TIMEOUT(state.launchTracked(), 10000);
    ListenerSession& session = *state.session();
    // A copy, so the test still has a station to toggle whatever happens to the list.
    const Station casa = *state.ownStations()->findStation(-1);

    // The stored list was 7 and -3; the negative id is dropped on reading.
    QCOMPARE(session.favoriteIds(), QList<qint64>{7});
    // Toggling an own station must leave the catalog list alone. It is tried here signed out and
    // again below signed in, when a change could also reach the service.
    waitForQml(session.toggleFavorite(casa));
    QCOMPARE(session.favoriteIds(), QList<qint64>{7});

    waitForQml(session.signInListener(QStringLiteral("ada@example.org"), QStringLiteral("Abcdefg1!")));
    QVERIFY(session.isSignedIn());
    waitForQml(session.toggleFavorite(casa));
    // Changing a setting while signed in gives the state a reason to push, and the PUT awaited
    // next is the sign of it.
    waitForQml(state.settings()->setLocale(QStringLiteral("en")));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(server.requests().cbegin(), server.requests().cend(),
                                 [](const RecordedRequest& r) { return r.method == "PUT"; }),
        10000);

    // Matches a minus and a digit right after a slash, as in /stations/-1. A hyphen inside a word,
    // as in /sign-in, does not match.
    static const QRegularExpression negativeInPath(QStringLiteral("/-\\d"));
    int favouriteLists = 0;
    for (const RecordedRequest& request : server.requests()) {
        QVERIFY2(!negativeInPath.match(QString::fromUtf8(request.target)).hasMatch(), request.target.constData());
        QList<qint64> favourites;
        // A body that is empty or not JSON parses to an empty object and so adds no ids.
        collectFavoriteIds(QJsonDocument::fromJson(request.body).object(), favourites);
        favouriteLists += favourites.isEmpty() ? 0 : 1;
        for (qint64 id : favourites)
            QVERIFY2(id > 0, request.body.constData());
    }
    // Without this the loop could pass because no favourites were ever sent.
    QVERIFY(favouriteLists >= 2); // the sign-in and the settings push
    // Shuts the state down while the server, client and stores it uses still exist.
    state.dispose();
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestOwnStations)
#include "tst_own_stations.moc"
