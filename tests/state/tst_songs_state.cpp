#include "player/player_test_support.h"
#include "services/songs/song_journal_store.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString firstTitle = QStringLiteral("Lucio Dalla - Caruso");
// The separator is an en dash here and a hyphen in the other titles; both have to split into
// artist and song.
const QString secondTitle = QStringLiteral("Mina \u2013 Se telefonando");
// Accents, an ampersand, an apostrophe and double quotes in one title, to put URL encoding, the
// database and JSON to the test.
const QString thirdTitle = QStringLiteral("Caffè & Perché - L'estate \"blu\"");
const QString stationName = QStringLiteral("Radio Prova");

// Follows the order of the journal, newest first, so expected lists run against the order in which
// the titles were sent.
QStringList heardTitles(const SongsState& songs)
{
    QStringList titles;
    for (const SongEntry& entry : songs.heard()->entries())
        titles.append(entry.title);
    return titles;
}

} // namespace

// Takes the place of the desktop browser and records each address handed to it.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as the string "open" in initTestCase, so it
    // has to stay a slot and a new name must be changed there too.
    void open(const QUrl& url) { opened.append(url); }
};

// The journal of songs over real libmpv: titles a loopback station sends, in the SQLite file, saved
// across a restart, searched, searched for on the web and written out.
class TestSongsState : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_service = std::make_unique<DevServiceProcess>();
        // The origin used on the next line is read only once the service has its port.
        QVERIFY(m_service->waitForPort());
        qputenv("VELLORA_SERVICE_ORIGIN", m_service->origin().toUtf8());
        QVERIFY(PlayerTest::startServer(m_server));
        StreamServer::Station latin;
        latin.file = QStringLiteral("tone.mp3");
        latin.titles = {QStringLiteral("Caffè Latino - Perché sì"), QStringLiteral("Über Straße - Größe")};
        // The titles go out in this encoding instead of UTF-8, so the receiving side has to
        // recognise it to get the accents right.
        latin.titleEncoding = "ISO-8859-1";
        m_server.addStation(QStringLiteral("latin"), latin);
        StreamServer::Station jingle;
        jingle.file = QStringLiteral("tone.mp3");
        // The first title is the station's own name, which must not become an entry.
        jingle.titles = {stationName, QStringLiteral("Nino Rota - Amarcord")};
        m_server.addStation(QStringLiteral("named"), jingle);
        // Only https is redirected. The search links opened in these tests all use it, so no real
        // browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
    }
    void cleanupTestCase()
    {
        // Qt holds a pointer to m_browser, so the handler is removed while that object still
        // exists.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        m_service.reset();
    }
    void init()
    {
        // With an hour between changes a new title comes only when a test sets one. The server is
        // shared, so this also undoes the 1500 ms set by another test.
        m_server.titlePeriodMs = 3600 * 1000;
        m_server.titles = {firstTitle};
        m_browser.opened.clear();
    }

    void threeTitlesAreKeptAndSavedAcrossARestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("songs.sqlite"));
        // Taken before playback starts, as the lower bound for the times of the entries.
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        {
            // The block ends the first application state before the second opens the same file,
            // which is what makes it a restart.
            StateFixture f(m_service->origin(), {}, {}, [&path](AppState& s) { s.songs()->setStorePath(path); });
            SongsState& songs = *f.state.songs();
            playLoopback(f, QStringLiteral("/live/tone.mp3"));
            for (const QString& title : {secondTitle, thirdTitle}) {
                m_server.titles = {title};
                // Each title has to arrive before the next is set; otherwise one could be replaced
                // before the player has seen it.
                QTRY_COMPARE_WITH_TIMEOUT(f.player.mediaTitle(), std::optional<QString>(title), 10000);
            }
            // The first title back within minutes is the same play.
            m_server.titles = {firstTitle};
            QTRY_COMPARE_WITH_TIMEOUT(f.player.mediaTitle(), std::optional<QString>(firstTitle), 10000);
            // Four titles were sent but three entries exist, and the returning first title keeps
            // its old place at the end instead of moving to the front.
            QCOMPARE(heardTitles(songs), (QStringList{thirdTitle, secondTitle, firstTitle}));
            const QList<SongEntry>& heard = songs.heard()->entries();
            for (const SongEntry& entry : heard) {
                QCOMPARE(entry.stationId, qint64(9001));
                QCOMPARE(entry.stationName, stationName);
                QVERIFY(entry.heardAtMs >= started && entry.heardAtMs <= QDateTime::currentMSecsSinceEpoch());
            }
            QVERIFY(heard.at(0).heardAtMs >= heard.at(1).heardAtMs && heard.at(1).heardAtMs >= heard.at(2).heardAtMs);

            const QVariantList newest = songs.newest();
            QCOMPARE(newest.size(), 3);
            // Index 1 is the second title, so this also checks the split at an en dash.
            QCOMPARE(newest.at(1).toMap().value(QStringLiteral("artist")).toString(), QStringLiteral("Mina"));
            QCOMPARE(f.state.snapshot().value(QStringLiteral("songs")).toArray().size(), 3);

            songs.setQuery(QStringLiteral("dalla"));
            QCOMPARE(songs.heard()->rowCount(), 1);
            QCOMPARE(songs.heard()->data(songs.heard()->index(0), SongsListModel::TitleRole).toString(), firstTitle);
            songs.setQuery(QString());

            // The saved mark must show up in the saved list and in newest() at once, before
            // anything is flushed.
            songs.setSaved(heard.at(1).id, true);
            QCOMPARE(songs.saved()->rowCount(), 1);
            QVERIFY(songs.newest().at(1).toMap().value(QStringLiteral("saved")).toBool());
            // Waits for pending writes. Without it the next state could open the file before the
            // saved mark is in it.
            QCoro::waitFor(songs.flush());
        }
        StateFixture again(m_service->origin(), {}, {}, [&path](AppState& s) { s.songs()->setStorePath(path); });
        SongsState& songs = *again.state.songs();
        // Compared without a wait, so the stored journal has to be loaded by the time the fixture
        // is ready.
        QCOMPARE(heardTitles(songs), (QStringList{thirdTitle, secondTitle, firstTitle}));
        QCOMPARE(songs.saved()->rowCount(), 1);
        QCOMPARE(songs.saved()->entries().first().title, secondTitle);
        QVERIFY(songs.isSaved(songs.heard()->entries().at(1).id));

        // Clearing keeps the saved song.
        songs.clearHeard();
        QCOMPARE(songs.heard()->rowCount(), 0);
        // The store below reads the file itself, so the clearing has to be written first.
        QCoro::waitFor(songs.flush());
        // A separate store on the same path shows what is on disk, not just what the model holds
        // in memory.
        SongJournalStore store(path);
        const SongJournalStore::Loaded loaded = store.open(QDateTime::currentMSecsSinceEpoch()).result();
        QVERIFY(loaded.heard.isEmpty());
        QCOMPARE(loaded.saved.size(), 1);
    }

    void titlesAreKeptAsDecoded_data()
    {
        QTest::addColumn<QString>("mount");
        QTest::addColumn<QStringList>("kept");
        // The server sends Caffè Latino first; newest first, it comes last.
        QTest::newRow("legacy encoding") << "/station/latin"
                                         << QStringList{QStringLiteral("Über Straße - Größe"),
                                                QStringLiteral("Caffè Latino - Perché sì")};
        QTest::newRow("the station's own name between songs")
            << "/station/named" << QStringList{QStringLiteral("Nino Rota - Amarcord")};
    }
    void titlesAreKeptAsDecoded()
    {
        QFETCH(QString, mount);
        QFETCH(QStringList, kept);
        // Short enough for the titles to change, and to come round again, within the timeouts
        // below.
        m_server.titlePeriodMs = 1500;
        QTemporaryDir dir;
        StateFixture f(m_service->origin(), {}, {},
            [&dir](AppState& s) { s.songs()->setStorePath(dir.filePath(QStringLiteral("songs.sqlite"))); });
        // The name is the same as the first title of the "named" station, which is what lets the
        // journal recognise it.
        const Station radio = PlayerTest::station(9002, stationName, m_server.url(mount));
        QVERIFY(QCoro::waitFor(f.state.playback()->playStation(radio)));
        QTRY_COMPARE_WITH_TIMEOUT(heardTitles(*f.state.songs()), kept, 10000);
        // The titles go round: what comes back within minutes is not kept again.
        QSignalSpy changes(f.state.nowPlaying(), &NowPlayingState::nowPlayingChanged);
        // The spy starts after the list is complete, so the two changes it waits for are later
        // ones, and the list must look the same after them.
        QTRY_VERIFY_WITH_TIMEOUT(changes.size() >= 2, 10000);
        QCOMPARE(heardTitles(*f.state.songs()), kept);
    }

    void searchLinksOpenTheSongInTheBrowser()
    {
        QTemporaryDir dir;
        StateFixture f(m_service->origin(), {}, {},
            [&dir](AppState& s) { s.songs()->setStorePath(dir.filePath(QStringLiteral("songs.sqlite"))); });
        SongsState& songs = *f.state.songs();
        m_server.titles = {thirdTitle};
        playLoopback(f, QStringLiteral("/live/tone.mp3"), thirdTitle);
        // playLoopback waits for the title in the player; this waits for the entry made from it,
        // whose id the rest of the test uses.
        QTRY_COMPARE_WITH_TIMEOUT(songs.heard()->rowCount(), 1, 10000);
        const qint64 id = songs.heard()->entries().first().id;

        // Link 1 is a {query} pattern: artist and song are joined by a space, & becomes %26, the
        // apostrophe %27 and the quotes %22. An unescaped & would end the query value after
        // "Caffè".
        const QUrl musicBrainz(
            QStringLiteral("https://musicbrainz.org/"
                           "search?query=Caff%C3%A8%20%26%20Perch%C3%A9%20L%27estate%20%22blu%22&type=recording"));
        QCOMPARE(songs.searchAddress(id, 1), musicBrainz);
        QVERIFY(songs.openSearch(id, 1));
        QCOMPARE(m_browser.opened, QList<QUrl>{musicBrainz});
        // There are three default links, so index 7 is out of range and the call returns false.
        QVERIFY(!songs.openSearch(id, 7));

        // An edited list keeps only web addresses; emptied, the defaults come back.
        songs.setSearchLinks(
            {QStringLiteral("file:///tmp/{title}"), QStringLiteral("https://lyrics.example/{artist}/{title}")});
        QCOMPARE(songs.searchLinks(), QStringList{QStringLiteral("https://lyrics.example/{artist}/{title}")});
        // The list now has a single link, so the index is 0 where it was 1 before.
        QVERIFY(songs.openSearch(id, 0));
        QCOMPARE(m_browser.opened.last(),
            QUrl(QStringLiteral("https://lyrics.example/Caff%C3%A8%20%26%20Perch%C3%A9/L%27estate%20%22blu%22")));
        // The preference holds the cleaned list, without the file pattern that was passed in.
        QCOMPARE(f.prefs.getStringList(PrefKeys::songSearchLinks), std::optional<QStringList>(songs.searchLinks()));
        songs.setSearchLinks({});
        QCOMPARE(songs.searchLinks().size(), 3);

        songs.copyTitle(id);
        QCOMPARE(QGuiApplication::clipboard()->text(), thirdTitle);

        songs.setSaved(id, true);
        const QString json = dir.filePath(QStringLiteral("out.json"));
        // The target is passed as a file URL in text form, not as a plain path.
        QVERIFY(songs.exportSongs(QUrl::fromLocalFile(json).toString(), QStringLiteral("json")));
        QFile file(json);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(
            doc.value(QStringLiteral("heard")).toArray().at(0).toObject().value(QStringLiteral("title")).toString(),
            thirdTitle);
        QCOMPARE(doc.value(QStringLiteral("saved")).toArray().size(), 1);
        QVERIFY(!songs.exportSongs(json, QStringLiteral("xml")));
    }

    void playAgainPlaysTheSongsStation()
    {
        QTemporaryDir dir;
        StateFixture f(m_service->origin(), {}, {},
            [&dir](AppState& s) { s.songs()->setStorePath(dir.filePath(QStringLiteral("songs.sqlite"))); });
        SongsState& songs = *f.state.songs();
        const Station first = f.state.catalog()->stations().at(0);
        f.play(first.id());
        QTRY_VERIFY_WITH_TIMEOUT(songs.heard()->rowCount() > 0, 20000);
        const SongEntry heard = songs.heard()->entries().first();
        QCOMPARE(heard.stationId, first.id());
        // Another station has to play in between; otherwise the check of the current station would
        // pass even if playAgain did nothing.
        f.play(f.state.catalog()->stations().at(1).id());
        QVERIFY(waitForQml(songs.playAgain(heard.id)).toBool());
        QCOMPARE(f.state.playback()->currentStation()->id(), first.id());

        // A station the catalog does not know is not played once another one plays.
        playLoopback(f, QStringLiteral("/live/tone.mp3"));
        // The journal already has a row from the first station, so a row count would not do; the
        // wait is for the newest entry to carry the loopback id.
        QTRY_VERIFY_WITH_TIMEOUT(songs.heard()->entries().first().stationId == 9001, 10000);
        const qint64 unknown = songs.heard()->entries().first().id;
        f.play(first.id());
        // Station 9001 was handed straight to the player and is not in the catalog, so its id
        // leads nowhere. The call must give false and leave the current station playing.
        QVERIFY(!waitForQml(songs.playAgain(unknown)).toBool());
        QCOMPARE(f.state.playback()->currentStation()->id(), first.id());
    }

private:
    // Plays a station that is not from the catalog and waits until the player reports the title.
    // The default title is the one init gives the server, so a test that sets another has to pass
    // it. A failed check here returns only from this helper, and the calling test runs on.
    void playLoopback(StateFixture& f, const QString& mount, const QString& title = firstTitle)
    {
        const Station radio = PlayerTest::station(9001, stationName, m_server.url(mount));
        QVERIFY(QCoro::waitFor(f.state.playback()->playStation(radio)));
        QTRY_COMPARE_WITH_TIMEOUT(f.player.mediaTitle(), std::optional<QString>(title), 10000);
    }

    std::unique_ptr<DevServiceProcess> m_service;
    // Tests change its titles and period freely; init puts both back before the next one.
    StreamServer m_server;
    BrowserStandIn m_browser;
};

// The clipboard and QDesktopServices belong to Qt GUI, so this test needs a GUI application object
// and cannot use the guiless main.
QTEST_MAIN(TestSongsState)
#include "tst_songs_state.moc"
