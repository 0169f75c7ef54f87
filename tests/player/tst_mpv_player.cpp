#include "player_test_support.h"
#include "services/player/mpv_player.h"
#include "services/player/video_controller.h"
#include "support/test_http_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace PlayerTest;

// The libmpv facade against real libmpv and a loopback server.
class TestMpvPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(startServer(m_server)); }

    // libmpv accepts every option of the fixed configuration, in both modes.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("libmpv refused option"))); }

    void videoModeCreatesAController()
    {
        MpvPlayer audio(MediaPlayer::Config{false});
        QVERIFY(!audio.videoController());
        MpvPlayer video(MediaPlayer::Config{true});
        QVERIFY(video.videoController());
        QVERIFY(!video.videoController()->renderReady());
        QTRY_VERIFY(video.videoController()->core());
        // Without a surface the load waits for a render context; the open itself succeeds.
        QVERIFY(await(video.open(m_server.url(QStringLiteral("/live/video.ts")), {})).ok());
        QTest::qWait(300);
        QVERIFY(!video.playing());
        QVERIFY(await(audio.setVolume(10)).ok());
    }

    void opensAStreamWithTheRequestHeaders()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);
        QStringList headers = StationPlayer::requestHeaders();
        const Status opened = await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), headers));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 5000);
        QCOMPARE(playing.count(), 1);
        QCOMPARE(playing.at(0).at(0).toBool(), true);

        const auto sent = m_server.lastHeaders(QStringLiteral("/live/tone.mp3"));
        QCOMPARE(sent.value("user-agent"),
            QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                       "(KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36"));
        QCOMPARE(sent.value("accept"), QByteArray("*/*"));
        QCOMPARE(sent.value("connection").toLower(), QByteArray("keep-alive"));
    }

    void pausePlayAndStopChangePlayingOnce()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        const Status opened = await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {}));
        QVERIFY(opened.ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 5000);
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);

        QVERIFY(await(player.pause()).ok());
        QTRY_VERIFY(!player.playing());
        QVERIFY(await(player.pause()).ok()); // a repeat is no change
        QTest::qWait(200);
        QVERIFY(await(player.play()).ok());
        QTRY_VERIFY(player.playing());
        QVERIFY(await(player.stop()).ok());
        QVERIFY(!player.playing());
        QTest::qWait(300);
        QCOMPARE(playing.count(), 3);
        QCOMPARE(playing.at(0).at(0).toBool(), false);
        QCOMPARE(playing.at(1).at(0).toBool(), true);
        QCOMPARE(playing.at(2).at(0).toBool(), false);
        QTRY_COMPARE(m_server.openLiveConnections(), 0);
    }

    void followsTheStreamTitle()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QStringList titles;
        QVERIFY(player.observeMediaTitle([&](const QString& t) { titles.append(t); }).ok());
        QVERIFY(!player.observeMediaTitle([](const QString&) {}).ok()); // one observation per instance
        QVERIFY(await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QStringLiteral("Titolo 2")), 10000);
        QVERIFY(titles.contains(QStringLiteral("Titolo 1")));
    }

    // However fast a live stream comes, libmpv reads only its few seconds ahead: the stream waits
    // in the server, not in this process.
    void readsOnlyAFewSecondsAhead()
    {
        StreamServer fast;
        fast.bytesPerSecond = 256 * 1024;
        fast.burstBytes = 256 * 1024;
        QVERIFY(startServer(fast));
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(await(player.open(fast.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 5000);
        const auto cacheState = [&player] {
            const Result<QString> text = await(player.readProperty(QStringLiteral("demuxer-cache-state")));
            return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
        };
        const auto ahead = [&] { return cacheState().value(QStringLiteral("cache-duration")).toDouble(); };
        // The server offers a minute of sound in the first seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ahead() >= MpvPlayer::cacheAheadSeconds - 1, 5000);
        QTest::qWait(2000);
        const QJsonObject state = cacheState();
        QVERIFY2(state.value(QStringLiteral("cache-duration")).toDouble() <= MpvPlayer::cacheAheadSeconds + 1,
            QJsonDocument(state).toJson().constData());
        QVERIFY(state.value(QStringLiteral("total-bytes")).toDouble()
            <= MpvPlayer::demuxerAheadBytes + MpvPlayer::demuxerBackBytes);

        QVERIFY(!await(player.readProperty(QStringLiteral("no-such-property"))).ok());
    }

    void volumeAndPropertyWrites()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(await(player.setVolume(55)).ok());
        QVERIFY(await(player.setVolume(250)).ok()); // clamped to 100
        QVERIFY(await(player.setProperty(QStringLiteral("network-timeout"), QStringLiteral("60"))).ok());
        QVERIFY(await(player.setProperty(QStringLiteral("load-unsafe-playlists"), QStringLiteral("yes"))).ok());
        QVERIFY(await(player.setProperty(QStringLiteral("demuxer-lavf-probescore"), QStringLiteral("1"))).ok());
        const Status unknown = await(player.setProperty(QStringLiteral("no-such-property"), QStringLiteral("1")));
        QVERIFY(!unknown.ok());
        QVERIFY(unknown.error().startsWith(QStringLiteral("no-such-property: ")));
        const Status refused = await(player.setProperty(QStringLiteral("network-timeout"), QStringLiteral("soon")));
        QVERIFY(!refused.ok());
    }

    void reportsErrorLinesOfAFailedOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("404") << "/status/404"
                             << "Failed to open";
        QTest::newRow("garbage") << "/garbage"
                                 << "";
    }
    void reportsErrorLinesOfAFailedOpen()
    {
        QFETCH(QString, path);
        QFETCH(QString, line);
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy errors(&player, &MediaPlayer::errorLine);
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);
        QVERIFY(await(player.open(m_server.url(path), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 5000);
        QTest::qWait(300);
        QStringList texts;
        for (const auto& e : errors)
            texts << e.at(0).toString().trimmed();
        qInfo() << "error lines:" << texts;
        if (!line.isEmpty())
            QVERIFY(texts.first().startsWith(line));
        QVERIFY(!player.playing());
    }

    void refusedConnectionIsAnErrorLine()
    {
        // "ffmpeg" lines count only when they begin with "tcp:".
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy errors(&player, &MediaPlayer::errorLine);
        QVERIFY(await(player.open(QStringLiteral("http://127.0.0.1:%1/x.mp3").arg(port), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 5000);
        QTest::qWait(300);
        QStringList texts;
        for (const auto& e : errors)
            texts << e.at(0).toString().trimmed();
        qInfo() << "error lines:" << texts;
        QVERIFY(std::any_of(
            texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("tcp:")); }));
    }

    void untrustedCertificateIsRefused()
    {
        QFile tone(QStringLiteral(VELLORA_TEST_MEDIA_DIR "/tone.mp3"));
        QVERIFY(tone.open(QIODevice::ReadOnly));
        TestHttpServer tls(TestHttpServer::Mode::UntrustedTls);
        QVERIFY(tls.start());
        tls.setFallback(ScriptedResponse::text(200, tone.readAll(), "audio/mpeg"));
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy errors(&player, &MediaPlayer::errorLine);
        QVERIFY(await(player.open(tls.origin() + QStringLiteral("/tone.mp3"), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 10000);
        QVERIFY(!player.playing());
        QVERIFY(tls.requests().isEmpty());
    }

    void disposedPlayerFailsEveryCall()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(player.dispose().ok());
        QVERIFY(!await(player.play()).ok());
        QVERIFY(!await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QVERIFY(!player.observeMediaTitle([](const QString&) {}).ok());
        QVERIFY(!player.playing());
    }

    void disposeWhileAnOperationWaits()
    {
        auto player = std::make_unique<MpvPlayer>(MediaPlayer::Config{false});
        auto pending = player->setVolume(40);
        player.reset();
        const Status result = await(std::move(pending));
        QVERIFY(!result.ok());
    }

private:
    StreamServer m_server;
};

QTEST_GUILESS_MAIN(TestMpvPlayer)
#include "tst_mpv_player.moc"
