#include "player_test_support.h"
#include "services/player/mpv_player.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace PlayerTest;

// The engine on real libmpv against servers that behave as real stations do: titles in legacy
// encodings, Shoutcast answers, streams that stall with their connection open, slow ones.
class TestStationStreams : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString dir = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
        QVERIFY(m_server.addFile(QStringLiteral("tone-24k.mp3"), dir + QStringLiteral("/tone-24k.mp3"), "audio/mpeg"));
        QVERIFY(startServer(m_server));
        m_server.titlePeriodMs = 60000;
    }

    void titlesReadInTheStationsEncoding_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<bool>("shoutcast");
        QTest::addColumn<QString>("title");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << false
                                      << QStringLiteral("Café del Mar - Señorita");
        QTest::newRow("latin-1 over shoutcast")
            << QByteArray("ISO-8859-1") << true << QStringLiteral("Mylène Farmer - Désenchantée");
        QTest::newRow("windows-1251 over shoutcast")
            << QByteArray("windows-1251") << true << QStringLiteral("Кино - Группа крови");
        QTest::newRow("iso-8859-2") << QByteArray("ISO-8859-2") << false
                                    << QStringLiteral("Czesław Niemen - Dziwny jest ten świat");
        QTest::newRow("utf-8") << QByteArray("UTF-8") << false << QStringLiteral("Земфира - Хочешь? Café");
    }
    void titlesReadInTheStationsEncoding()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(bool, shoutcast);
        QFETCH(QString, title);
        StreamServer::Station mount;
        mount.file = QStringLiteral("tone.mp3");
        mount.titles = {title};
        mount.titleEncoding = encoding;
        mount.shoutcast = shoutcast;
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        m_server.addStation(name, mount);

        StationPlayer p(&MpvPlayer::create, shortTiming());
        QSignalSpy learnt(&p, &StationPlayer::titleEncodingLearned);
        const Status started = await(p.playStation(
            station(41, QStringLiteral("Radio"), m_server.url(QStringLiteral("/station/") + name)), false));
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle().has_value(), 8000);
        QCOMPARE(*p.mediaTitle(), title);
        // What a legacy title taught is kept for that station, ready for the preferences.
        if (encoding == "UTF-8") {
            QCOMPARE(learnt.count(), 0);
            QVERIFY(p.titleEncodings().isEmpty());
        } else {
            QCOMPARE(learnt.count(), 1);
            QCOMPARE(p.titleEncodings().size(), 1);
            QVERIFY(p.titleEncodings().constFirst().startsWith(QStringLiteral("41=")));
        }
        await(p.stop());
    }

    // A station that sends no title has none: libmpv's stand-in, the last part of the address, is
    // not shown as what is on air.
    void aStreamWithoutTitlesHasNone()
    {
        StreamServer::Station mount;
        mount.file = QStringLiteral("tone.mp3");
        mount.untitled = true;
        m_server.addStation(QStringLiteral("untitled"), mount);
        StationPlayer p(&MpvPlayer::create, shortTiming());
        QVERIFY(
            await(p.playStation(
                      station(43, QStringLiteral("Radio"), m_server.url(QStringLiteral("/station/untitled"))), false))
                .ok());
        // Time for a title to come: none may.
        QTest::qWait(2000);
        QVERIFY2(!p.mediaTitle(), qPrintable(p.mediaTitle().value_or(QString())));
        await(p.stop());
    }

    // The data stops, the connection stays open: the stream is lost within the stall limit of its
    // last byte, the audio still buffered included, and not before its buffer ran out.
    void aStalledStreamIsLostWithinTheLimit()
    {
        StreamServer::Station mount;
        mount.file = QStringLiteral("tone.mp3");
        mount.stallAfter = 3000ms;
        m_server.addStation(QStringLiteral("stalls"), mount);
        StationPlayer::Timing timing = shortTiming();
        timing.stallLimit = 6s;
        StationPlayer p(&MpvPlayer::create, timing);
        QSignalSpy lost(&p, &StationPlayer::streamLost);
        QVERIFY(await(
            p.playStation(station(42, QStringLiteral("Radio"), m_server.url(QStringLiteral("/station/stalls"))), false))
                    .ok());
        QTRY_VERIFY_WITH_TIMEOUT(m_server.msSinceLastByte(QStringLiteral("stalls")) >= 1000, 8000);
        QCOMPARE(m_server.openLiveConnections(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 15000);
        const qint64 silentFor = m_server.msSinceLastByte(QStringLiteral("stalls"));
        QVERIFY2(silentFor <= 6000 + 1000, qPrintable(QString::number(silentFor)));
        QVERIFY2(silentFor >= 6000 - 1000, qPrintable(QString::number(silentFor)));
        QVERIFY(p.isStreamLost());
        QCOMPARE(p.currentStation()->id(), 42);
        QVERIFY(!p.isPlaying());
    }

    // Slow but live: neither a low bit rate nor a long wait for the first byte is a stall.
    void aSlowButLiveStreamIsNotLost_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("bytesPerSecond");
        QTest::addColumn<int>("firstByteMs");
        QTest::addColumn<int>("stallLimitS");
        // 24 kbit/s: a read waits for each small piece, never for the limit (shortened so that the
        // stream plays past it).
        QTest::newRow("24 kbit/s") << QStringLiteral("tone-24k.mp3") << 3000 << 0 << 4;
        // The first byte after 6 s, under the engine's real limits.
        QTest::newRow("6 s first byte") << QStringLiteral("tone.mp3") << 0 << 6000
                                        << int(StationPlayer::Timing{}.stallLimit.count());
    }
    void aSlowButLiveStreamIsNotLost()
    {
        QFETCH(QString, file);
        QFETCH(int, bytesPerSecond);
        QFETCH(int, firstByteMs);
        QFETCH(int, stallLimitS);
        StreamServer::Station mount;
        mount.file = file;
        mount.bytesPerSecond = bytesPerSecond;
        mount.firstByteDelay = std::chrono::milliseconds(firstByteMs);
        const QString name = QString::fromLatin1(QTest::currentDataTag());
        m_server.addStation(name, mount);
        StationPlayer::Timing timing = firstByteMs > 0 ? StationPlayer::Timing{} : shortTiming();
        timing.stallLimit = std::chrono::seconds(stallLimitS);
        StationPlayer p(&MpvPlayer::create, timing);
        QSignalSpy lost(&p, &StationPlayer::streamLost);
        QElapsedTimer clock;
        clock.start();
        const Status started = await(p.playStation(
            station(43, QStringLiteral("Radio"), m_server.url(QStringLiteral("/station/") + name)), false));
        QVERIFY2(started.ok(), qPrintable(started.error()));
        QVERIFY(clock.elapsed() >= firstByteMs);
        // Plays on past the stall limit, without waiting for data.
        QSignalSpy buffering(p.mediaPlayer(), &MediaPlayer::bufferingChanged);
        QTest::qWait(stallLimitS * 1000 + 3000 - int(clock.elapsed() - firstByteMs));
        QCOMPARE(lost.count(), 0);
        QVERIFY(p.isPlaying());
        QVERIFY(p.mediaPlayer()->playing());
        QVERIFY(!p.mediaPlayer()->buffering());
        QCOMPARE(buffering.count(), 0);
        await(p.stop());
    }

private:
    StreamServer m_server;
};

QTEST_GUILESS_MAIN(TestStationStreams)
#include "tst_station_streams.moc"
