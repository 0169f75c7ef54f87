/*
 * Plays stations whose address leads to a playlist document instead of a stream. The small
 * builders write PLS, M3U, ASX and XSPF bodies, serve() puts them on a loopback server, and
 * playStation() is given the document's address. Success is judged from three sides: the playback
 * state, the address the player really opened, and the number of requests the server counted.
 * Those counts run on for the whole program, so the tests compare them with a figure taken
 * beforehand.
 */
#include "services/playlists/playlist_document_rules.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/stream_server.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// One answer of the stream server. A row can list several, for documents that point to others.
struct Document {
    QString path;
    QByteArray contentType;
    QByteArray body;
};

// Entries are numbered from 1, so two addresses give NumberOfEntries=2 with File1, Title1, File2
// and Title2.
QByteArray pls(const QStringList& addresses)
{
    QByteArray body = "[playlist]\nNumberOfEntries=" + QByteArray::number(addresses.size()) + "\n";
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        body += "File" + n + "=" + addresses[i].toUtf8() + "\nTitle" + n + "=Relay " + n + "\n";
    }
    return body + "Version=2\n";
}

// The -1 is the usual M3U length for a stream without an end.
QByteArray m3u(const QStringList& addresses)
{
    QByteArray body = "#EXTM3U\n";
    for (const QString& address : addresses)
        body += "#EXTINF:-1,Relay\n" + address.toUtf8() + "\n";
    return body;
}

QByteArray asx(const QStringList& addresses)
{
    QByteArray body = "<ASX version=\"3.0\">\n  <Title>Radio</Title>\n";
    for (const QString& address : addresses)
        body += "  <Entry><Title>Relay</Title><Ref HREF=\"" + address.toUtf8() + "\" /></Entry>\n";
    return body + "</ASX>\n";
}

// Addresses go into the XML unescaped, so one with an ampersand would make the document malformed.
QByteArray xspf(const QStringList& addresses)
{
    QByteArray body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n";
    for (const QString& address : addresses)
        body += "<track><title>Relay</title><location>" + address.toUtf8() + "</location></track>\n";
    return body + "</trackList></playlist>\n";
}

} // namespace

// Lets the document list travel through a test data column and QFETCH.
Q_DECLARE_METATYPE(QList<Document>)

// Stations whose address is a playlist document, played by the real state and libmpv from a loopback
// server: the first entry that plays, the usual failure when none does, and the document asked
// again when the stream is lost.
class TestPlaylistStations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }
    // Runs after each row and cuts any live stream still open, with no outage to follow, so the
    // next one starts from a quiet server.
    void cleanup() { m_streams.interruptLive(0ms); }

    void playsTheFirstEntryThatPlays_data();
    void playsTheFirstEntryThatPlays();
    void failsWithTheUsualTextWhenNoEntryPlays_data();
    void failsWithTheUsualTextWhenNoEntryPlays();
    void reconnectAsksTheDocumentAgain();

private:
    // Built from the server's address, so it can be used only after listen() in initTestCase().
    QString live() const { return m_streams.url(QStringLiteral("/live/tone.mp3")); }
    // An address that the server answers with 404, for an entry that has to be passed over.
    QString dead() const { return m_streams.url(QStringLiteral("/status/404/relay")); }
    Station stationAt(const QString& address) const;
    void serve(const QList<Document>& documents);

    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
    StreamServer m_streams;
};

void TestPlaylistStations::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
    const QString media = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    QVERIFY(m_streams.addFile(QStringLiteral("tone.mp3"), media + QStringLiteral("/tone.mp3"), "audio/mpeg"));
    QVERIFY(m_streams.listen());
}

// The name given here turns up in the failure text that the tests compare.
Station TestPlaylistStations::stationAt(const QString& address) const
{
    Station::Fields fields;
    // A negative id, as own stations have, so the station is not taken for one from the catalog.
    fields.id = -3;
    fields.name = QStringLiteral("Radio Elenco");
    fields.playUrl = address;
    return Station(fields);
}

// Documents stay on the shared server after a row ends. Every row therefore uses paths of its own;
// a repeated path could serve a document meant for another test.
void TestPlaylistStations::serve(const QList<Document>& documents)
{
    for (const Document& d : documents)
        m_streams.addDocument(d.path, d.contentType, d.body);
}

void TestPlaylistStations::playsTheFirstEntryThatPlays_data()
{
    QTest::addColumn<QList<Document>>("documents");
    QTest::addColumn<QString>("address");

    // The dead entry comes first, so a row passes only if the failure leads on to the second
    // entry.
    const QStringList deadThenLive{dead(), live()};
    // Nothing listens on port 1: the connection is refused, and libmpv's failure hands over.
    const QStringList refusedThenLive{QStringLiteral("http://127.0.0.1:1/stream"), live()};
    QTest::newRow("pls") << QList<Document>{{"/a.pls", "audio/x-scpls", pls(deadThenLive)}} << "/a.pls";
    QTest::newRow("m3u") << QList<Document>{{"/a.m3u", "audio/x-mpegurl", m3u(deadThenLive)}} << "/a.m3u";
    // Both the extension and the type suggest HLS, but the body is a plain list. It has to be
    // judged by its content and not handed to the player as it is.
    QTest::newRow("m3u8 that is no HLS") << QList<Document>{{"/a.m3u8", "application/vnd.apple.mpegurl",
        m3u(deadThenLive)}} << "/a.m3u8";
    QTest::newRow("asx") << QList<Document>{{"/a.asx", "video/x-ms-asf", asx(deadThenLive)}} << "/a.asx";
    QTest::newRow("xspf") << QList<Document>{{"/a.xspf", "application/xspf+xml", xspf(deadThenLive)}} << "/a.xspf";
    QTest::newRow("plain list without an extension")
        << QList<Document>{{"/listen", "text/plain", (dead() + "\r\n" + live() + "\r\n").toUtf8()}} << "/listen";
    QTest::newRow("pls under a stream's type, told by its bytes")
        << QList<Document>{{"/tune", "audio/mpeg", pls(deadThenLive)}} << "/tune";
    QTest::newRow("refused entry, then one that plays")
        << QList<Document>{{"/b.m3u", "audio/x-mpegurl", m3u(refusedThenLive)}} << "/b.m3u";
    // The outer list leads to a dead entry and then to an inner list, which has a dead entry of
    // its own before the live one. Both levels must go on after a failure.
    QTest::newRow("nested one level") << QList<Document>{
        {"/outer.pls", "audio/x-scpls", pls({dead(), m_streams.url(QStringLiteral("/inner.m3u"))})},
        {"/inner.m3u", "audio/x-mpegurl",
            m3u(deadThenLive)}} << "/outer.pls";
}

void TestPlaylistStations::playsTheFirstEntryThatPlays()
{
    QFETCH(QList<Document>, documents);
    QFETCH(QString, address);
    serve(documents);
    StateFixture f(m_origin);
    // Earlier rows have already asked for the live stream, so only the increase says something
    // about this one.
    const int liveRequests = m_streams.requestCount(QStringLiteral("/live/tone.mp3"));

    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(stationAt(m_streams.url(address)), false)));
    QVERIFY(f.state.playback()->isPlaying());
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
    // The player holds the entry's address while the current station, checked below, keeps the
    // document's. Replacing the station's address would tie it to one server of the list.
    QCOMPARE(f.player.streamAddress(), std::optional<QString>(live()));
    QCOMPARE(f.state.snapshot().value(QStringLiteral("streamAddress")).toString(), live());
    QCOMPARE(f.state.playback()->currentStation()->playUrl(), m_streams.url(address));
    QVERIFY(m_streams.requestCount(QStringLiteral("/live/tone.mp3")) > liveRequests);
    // The entry's titles are the station's.
    QTRY_VERIFY_WITH_TIMEOUT(f.player.mediaTitle().value_or(QString()).startsWith(QStringLiteral("Titolo")), 8000);
}

void TestPlaylistStations::failsWithTheUsualTextWhenNoEntryPlays_data()
{
    QTest::addColumn<QList<Document>>("documents");
    QTest::addColumn<QString>("address");

    // This file exists and can be played, so the row fails only because a station's list may not
    // lead to local files.
    const QString local = QStringLiteral("file://") + QStringLiteral(VELLORA_TEST_MEDIA_DIR) + "/tone.mp3";
    QTest::newRow("every entry dead") << QList<Document>{{"/dead.pls", "audio/x-scpls", pls({dead(), dead() + "2"})}}
                                      << "/dead.pls";
    QTest::newRow("entries that are no web addresses") << QList<Document>{{"/local.m3u", "audio/x-mpegurl",
        m3u({local, QStringLiteral("/etc/passwd"), QStringLiteral("rtsp://127.0.0.1/x"), "ftp://127.0.0.1/x"})}}
                                                       << "/local.m3u";
    QTest::newRow("an entry that is a web page")
        << QList<Document>{{"/page.xspf", "application/xspf+xml", xspf({m_streams.url(QStringLiteral("/page"))})},
               {"/page", "text/html", "<!doctype html><html><body>Ascolta ora</body></html>"}}
        << "/page.xspf";
    // The live entry sits behind a third document: one.pls, two.m3u, three.asx. The success test
    // allows one nested list, so this is the first depth that must fail.
    QTest::newRow("nested two levels") << QList<Document>{{"/one.pls", "audio/x-scpls",
                                                              pls({m_streams.url(QStringLiteral("/two.m3u"))})},
        {"/two.m3u", "audio/x-mpegurl", m3u({m_streams.url(QStringLiteral("/three.asx"))})},
        {"/three.asx", "video/x-ms-asf", asx({live()})}}
                                       << "/one.pls";
    // Following the entry leads back to the same document, so the attempt has to end by itself.
    QTest::newRow("a document that names itself")
        << QList<Document>{{"/loop.m3u", "audio/x-mpegurl", m3u({m_streams.url(QStringLiteral("/loop.m3u"))})}}
        << "/loop.m3u";
    // The live entry comes first, so reading just the allowed part would find it and play. The
    // document must be refused as a whole.
    QByteArray huge = m3u({live()});
    // Stops with the first entry that passes the limit, which keeps the body just over it.
    while (huge.size() <= PlaylistDocumentRules::maxDocumentBytes)
        huge += "#EXTINF:-1,Padding\n" + dead().toUtf8() + "\n";
    QTest::newRow("a document past its size limit")
        << QList<Document>{{"/huge.m3u", "audio/x-mpegurl", huge}} << "/huge.m3u";
    QTest::newRow("broken xspf") << QList<Document>{{"/broken.xspf", "application/xspf+xml",
        "<?xml version=\"1.0\"?><playlist><trackList><track>"}}
                                 << "/broken.xspf";
}

// Whatever is wrong with the document, the listener sees the same text with the station's name, no
// station stays current and the call reports failure.
void TestPlaylistStations::failsWithTheUsualTextWhenNoEntryPlays()
{
    QFETCH(QList<Document>, documents);
    QFETCH(QString, address);
    serve(documents);
    StateFixture f(m_origin);
    const int liveRequests = m_streams.requestCount(QStringLiteral("/live/tone.mp3"));

    QVERIFY(!QCoro::waitFor(f.state.playback()->playStation(stationAt(m_streams.url(address)), false)));
    QVERIFY(!f.state.playback()->isPlaying());
    QVERIFY(!f.state.playback()->currentStation());
    QCOMPARE(f.state.playback()->playbackError(),
        std::optional<QString>(QStringLiteral("Impossibile riprodurre Radio Elenco. Controlla lo stream o riprova.")));
    // Two of the documents do contain the live address, behind too many lists or in a file that is
    // too large. It must not even be requested.
    QCOMPARE(m_streams.requestCount(QStringLiteral("/live/tone.mp3")), liveRequests);
}

void TestPlaylistStations::reconnectAsksTheDocumentAgain()
{
    serve({{"/again.pls", "audio/x-scpls", pls({dead(), live()})}});
    StateFixture f(m_origin);
    StreamReconnect::Policy policy;
    // Short delays keep the test quick, and the longest, 800 ms, is still well under the
    // two-second outage below.
    policy.firstDelay = 200ms;
    policy.maxDelay = 800ms;
    f.state.reconnect()->setPolicy(policy);
    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(stationAt(m_streams.url("/again.pls")), false)));
    // Taken after the first play, which has already asked for the document.
    const int documentRequests = m_streams.requestCount(QStringLiteral("/again.pls"));

    m_streams.interruptLive(2s);
    // The loss has to be seen first. Right after the interruption the player may still count as
    // playing, and the next check would pass before any reconnect.
    QTRY_VERIFY_WITH_TIMEOUT(f.state.reconnect()->reconnecting(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.playback()->isPlaying(), 15000);
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
    QCOMPARE(f.player.streamAddress(), std::optional<QString>(live()));
    // Each attempt starts from the document: the station says which servers it has now.
    QVERIFY(m_streams.requestCount(QStringLiteral("/again.pls")) > documentRequests);
}

QTEST_GUILESS_MAIN(TestPlaylistStations)
#include "tst_playlist_stations.moc"
