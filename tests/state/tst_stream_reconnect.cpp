/*
 * Tests how the playback state reacts to a lost stream: it reconnects, gives up, yields to the
 * listener, or stays paused when reconnecting is off. One service process and one stream server
 * are started before the first test and serve them all, while each test builds its own
 * StateFixture. A test plays a station, has the server drop or stall it, then polls the state and
 * the server's request counts. The tests of the pause lengths and of the stored title encodings
 * need no outage.
 */
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"
#include "support/stream_server.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Short pauses, so that a three-second outage costs a few attempts.
StreamReconnect::Policy shortPolicy(std::chrono::milliseconds giveUpAfter)
{
    // Doubling from 200 ms up to the cap gives pauses of 200, 400, 800 and again 800 ms, so about
    // 2.2 s of waiting for four attempts. Only the give-up limit differs between tests.
    StreamReconnect::Policy policy;
    policy.firstDelay = 200ms;
    policy.maxDelay = 800ms;
    policy.giveUpAfter = giveUpAfter;
    return policy;
}

} // namespace

// Bringing back a station whose stream dropped: the real state and libmpv against a loopback stream
// server that drops its connections and answers 503 for a while.
class TestStreamReconnect : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Ends the service process here, after the last test; the fixtures that use it are local to
    // their tests and already gone.
    void cleanupTestCase() { m_service.reset(); }
    // Runs after failed tests too. Several tests start an outage with no end (-1 ms), and 0 ms
    // ends it, so the next test finds the shared server answering.
    void cleanup() { m_streams.interruptLive(0ms); }

    void delayBefore_data();
    void delayBefore();

    void playsAgainWhenTheServerIsBack();
    void givesUpAfterTheLimit();
    void listenerActionsCancel_data();
    void listenerActionsCancel();
    void switchedOffLeavesTheStationPaused();
    void aStalledStreamReconnectsWithinTheLimit();
    void titleEncodingsAreKeptPerStation();

private:
    Station liveStation() const;
    void playLive(StateFixture& f, std::chrono::milliseconds giveUpAfter);

    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
    // Shared by all tests, so its request counts add up across them; tests compare with a count
    // taken beforehand instead of expecting absolute numbers.
    StreamServer m_streams;
};

void TestStreamReconnect::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    // Set before any test builds its StateFixture. The origin is read only after waitForPort() has
    // succeeded.
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
    const QString media = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
    QVERIFY(m_streams.addFile(QStringLiteral("tone.mp3"), media + QStringLiteral("/tone.mp3"), "audio/mpeg"));
    QVERIFY(m_streams.listen());
    StreamServer::Station stalling;
    stalling.file = QStringLiteral("tone.mp3");
    // Long enough for playback to start before the bytes stop.
    stalling.stallAfter = 3s;
    m_streams.addStation(QStringLiteral("stalls"), stalling);
    StreamServer::Station cyrillic;
    cyrillic.file = QStringLiteral("tone.mp3");
    cyrillic.titles = {QStringLiteral("Кино - Группа крови"), QStringLiteral("ДДТ")};
    // The titles go out as windows-1251 bytes, so they are readable only if the player works out
    // the encoding.
    cyrillic.titleEncoding = "windows-1251";
    cyrillic.shoutcast = true;
    m_streams.addStation(QStringLiteral("cyrillic"), cyrillic);
}

Station TestStreamReconnect::liveStation() const
{
    Station::Fields fields;
    // The tests look for id 4 to tell that the station was kept, and the give-up message contains
    // the name below.
    fields.id = 4;
    fields.name = QStringLiteral("Radio Intermittente");
    fields.playUrl = m_streams.url(QStringLiteral("/live/tone.mp3"));
    return Station(fields);
}

void TestStreamReconnect::playLive(StateFixture& f, std::chrono::milliseconds giveUpAfter)
{
    // The policy is in place before playback starts, so it already applies to the first drop.
    f.state.reconnect()->setPolicy(shortPolicy(giveUpAfter));
    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(liveStation(), false)));
    QVERIFY(f.state.playback()->isPlaying());
}

// Attempts count from 0 and the pause is 2^attempt seconds, capped at 30: attempt 4 gives 16 s,
// attempt 5 would give 32 and is cut to 30. Attempt 40 checks that a doubling far beyond 32 bits
// still ends at the cap.
void TestStreamReconnect::delayBefore_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("seconds");
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("doubles") << 1 << 2;
    QTest::newRow("doubles again") << 2 << 4;
    QTest::newRow("below the cap") << 4 << 16;
    QTest::newRow("capped") << 5 << 30;
    QTest::newRow("stays capped") << 40 << 30;
}

void TestStreamReconnect::delayBefore()
{
    QFETCH(int, attempt);
    QFETCH(int, seconds);
    QCOMPARE(
        StreamReconnect::delayBefore(attempt, StreamReconnect::Policy()), std::chrono::milliseconds(seconds * 1000));
}

void TestStreamReconnect::playsAgainWhenTheServerIsBack()
{
    StateFixture f(m_origin);
    playLive(f, 60s);
    const QString path = QStringLiteral("/live/tone.mp3");
    // Taken once the station plays, so the opening request is already counted; the two more
    // expected below are at least one refusal and the success.
    const int requestsBefore = m_streams.requestCount(path);

    m_streams.interruptLive(3s);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.reconnect()->reconnecting(), 10000);
    QVERIFY(f.state.snapshot().value(QStringLiteral("reconnecting")).toBool());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);

    QTRY_VERIFY_WITH_TIMEOUT(f.state.playback()->isPlaying(), 15000);
    QVERIFY(!f.state.reconnect()->reconnecting());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
    // Refused attempts during the outage, then the one that plays.
    QVERIFY(m_streams.requestCount(path) >= requestsBefore + 2);
    // Polled, as the server may notice closed connections late. More than one left open would mean
    // that an earlier attempt still holds its stream.
    QTRY_COMPARE_WITH_TIMEOUT(m_streams.openLiveConnections(), 1, 8000);
}

void TestStreamReconnect::givesUpAfterTheLimit()
{
    StateFixture f(m_origin);
    playLive(f, 2s);
    m_streams.interruptLive(-1ms);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.reconnect()->reconnecting(), 10000);
    // The wait above must come first: before the drop is noticed reconnecting() is false as well,
    // and this one would pass at once.
    QTRY_VERIFY_WITH_TIMEOUT(!f.state.reconnect()->reconnecting(), 15000);
    QVERIFY(!f.state.playback()->currentStation());
    QVERIFY(!f.state.playback()->isPlaying());
    QCOMPARE(f.state.playback()->playbackError(),
        std::optional<QString>(
            QStringLiteral("Impossibile riprodurre Radio Intermittente. Controlla lo stream o riprova.")));
}

void TestStreamReconnect::listenerActionsCancel_data()
{
    // A stationAfter of 0 stands for no current station. Any action other than "pause" and "stop"
    // plays station 1.
    QTest::addColumn<QString>("action");
    QTest::addColumn<qint64>("stationAfter");
    QTest::addColumn<bool>("playingAfter");
    QTest::newRow("pause keeps the station, paused") << QStringLiteral("pause") << qint64(4) << false;
    QTest::newRow("stop") << QStringLiteral("stop") << qint64(0) << false;
    QTest::newRow("another station") << QStringLiteral("play 1") << qint64(1) << true;
}

void TestStreamReconnect::listenerActionsCancel()
{
    QFETCH(QString, action);
    QFETCH(qint64, stationAfter);
    QFETCH(bool, playingAfter);
    StateFixture f(m_origin);
    playLive(f, 60s);
    // With an outage that doesn't end and a 60 s limit, neither success nor giving up can end the
    // reconnecting, which leaves the listener's action.
    m_streams.interruptLive(-1ms);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.reconnect()->reconnecting(), 10000);

    if (action == QLatin1String("pause"))
        waitForQml(f.state.playback()->togglePlay());
    else if (action == QLatin1String("stop"))
        waitForQml(f.state.playback()->stopPlayback());
    else
        f.play(1);
    // Checked without polling: the cancelling must be complete when the action's task is.
    QVERIFY(!f.state.reconnect()->reconnecting());
    QCOMPARE(f.state.playback()->isPlaying(), playingAfter);
    const std::optional<Station> station = f.state.playback()->currentStation();
    QCOMPARE(station ? station->id() : 0, stationAfter);

    // No attempt waits any more.
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("reconnectTimer")));
}

void TestStreamReconnect::switchedOffLeavesTheStationPaused()
{
    StateFixture f(m_origin);
    waitForQml(f.state.reconnect()->setAutoReconnect(false));
    QCOMPARE(f.prefs.getBool(PrefKeys::autoReconnect), std::optional<bool>(false));
    playLive(f, 60s);
    m_streams.interruptLive(-1ms);
    // Reconnecting never starts here, so the loss is awaited on the player itself.
    QTRY_VERIFY_WITH_TIMEOUT(f.player.isStreamLost(), 10000);
    QVERIFY(!f.state.reconnect()->reconnecting());
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    QVERIFY(!f.state.playback()->isPlaying());

    // The play button opens the stream again once the server is back.
    m_streams.interruptLive(0ms);
    waitForQml(f.state.playback()->togglePlay());
    QVERIFY(f.state.playback()->isPlaying());
}

// The engine's real stall limit: the stream goes silent with its connection open and the state
// reconnects within 20 s of the last byte, buffered audio included.
void TestStreamReconnect::aStalledStreamReconnectsWithinTheLimit()
{
    StateFixture f(m_origin);
    // Set directly, because playLive() would play the other station.
    f.state.reconnect()->setPolicy(shortPolicy(60s));
    Station::Fields fields;
    fields.id = 4;
    fields.name = QStringLiteral("Radio Muta");
    fields.playUrl = m_streams.url(QStringLiteral("/station/stalls"));
    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(Station(fields), false)));
    const QString path = QStringLiteral("/station/stalls");
    const int requestsBefore = m_streams.requestCount(path);
    // Waits for the silence to begin; the station must still count as playing at that moment.
    QTRY_VERIFY_WITH_TIMEOUT(m_streams.msSinceLastByte(QStringLiteral("stalls")) > 0, 8000);
    QVERIFY(f.state.playback()->isPlaying());
    // Either sign will do, as a reconnect after a 200 ms pause may be over between two polls. The
    // 25 s exceed the 20 s limit, so a reconnect after 22 s fails below with its measured time.
    QTRY_VERIFY_WITH_TIMEOUT(
        f.state.reconnect()->reconnecting() || m_streams.requestCount(path) > requestsBefore, 25000);
    const qint64 silentFor = m_streams.msSinceLastByte(QStringLiteral("stalls"));
    QVERIFY2(silentFor < 20000, qPrintable(QString::number(silentFor)));
    QCOMPARE(f.state.playback()->currentStation()->id(), 4);
    QCOMPARE(f.state.playback()->playbackError(), std::nullopt);
    // The reconnect opens the station again, and it plays (until it stalls again).
    QTRY_VERIFY_WITH_TIMEOUT(m_streams.requestCount(path) > requestsBefore, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.state.playback()->isPlaying() && !f.state.reconnect()->reconnecting(), 10000);
}

// What a station's titles taught of its encoding reaches the preferences and comes back with them.
void TestStreamReconnect::titleEncodingsAreKeptPerStation()
{
    Station::Fields fields;
    fields.id = 9;
    fields.name = QStringLiteral("Radio Kirillica");
    fields.playUrl = m_streams.url(QStringLiteral("/station/cyrillic"));
    const Station station(fields);
    {
        StateFixture f(m_origin);
        QVERIFY(QCoro::waitFor(f.state.playback()->playStation(station, false)));
        QTRY_COMPARE_WITH_TIMEOUT(
            f.state.playback()->mediaTitle(), std::optional<QString>(QStringLiteral("Кино - Группа крови")), 8000);
        // Each entry is the station's id, an equals sign and the encoding, here for id 9.
        QTRY_COMPARE(f.prefs.getStringList(PrefKeys::stationTitleEncodings),
            std::optional<QStringList>(QStringList{QStringLiteral("9=windows-1251")}));
    }
    // Starts from a different encoding than the one learnt above, and nothing is played, so the
    // player can have it only from the preferences.
    StateFixture f(m_origin, {}, {{PrefKeys::stationTitleEncodings, QStringList{QStringLiteral("9=koi8-r")}}});
    QCOMPARE(f.player.titleEncodings(), QStringList({QStringLiteral("9=koi8-r")}));
}

QTEST_MAIN(TestStreamReconnect)
#include "tst_stream_reconnect.moc"
