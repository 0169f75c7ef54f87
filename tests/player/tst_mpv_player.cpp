/*
 * Drives MpvPlayer on real libmpv against loopback servers and checks what a caller can observe:
 * returned statuses, signals and the requests that reached the server. A good status from open
 * tells only that the load was taken; a stream that fails afterwards shows itself as error lines,
 * so the tests await the call and then poll state or a signal spy with a timeout. That something
 * does not happen is checked by waiting a fixed time first. One server started before the first
 * test is shared, and tests that need their own documents, certificate or pace start another.
 */
#include "local_files.h"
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

namespace {

// A file that cannot be opened gives an empty array, so a missing fixture shows up later as an
// empty response body and not as a failure here.
QByteArray mediaBytes(const QString& name)
{
    QFile file(QStringLiteral(VELLORA_TEST_MEDIA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps segment lines into a finished manifest. The end mark tells a reader that no more segments
// will come, so it does not reload the list, and the target duration of 40 covers the longest
// segment the rows declare (40.0 seconds).
QByteArray hlsManifest(const QByteArray& lines)
{
    return "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:40\n#EXT-X-MEDIA-SEQUENCE:0\n" + lines
        + "#EXT-X-ENDLIST\n";
}

// The lists are served under the path /list, which has no extension, so the content type is what
// tells one kind of list from another.
constexpr char m3uType[] = "audio/x-mpegurl";
constexpr char plsType[] = "audio/x-scpls";
constexpr char hlsType[] = "application/vnd.apple.mpegurl";
// @KEY@ is replaced by each row with a local or a network address. Rows edit a QByteArray copy, so
// the constant itself stays a template.
constexpr char aesKeyLine[] = "#EXT-X-KEY:METHOD=AES-128,URI=\"@KEY@\",IV=0x00000000000000000000000000000000\n";

} // namespace

// The libmpv facade against real libmpv and a loopback server.
class TestMpvPlayer : public QObject {
    Q_OBJECT
private slots:
    // A failure here makes Qt Test skip the test functions, none of which could reach the shared
    // server.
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
        // Polled, since the core may appear only some time after the constructor has returned.
        QTRY_VERIFY(video.videoController()->core());
        // Without a surface the load waits for a render context; the open itself succeeds.
        QVERIFY(await(video.open(m_server.url(QStringLiteral("/live/video.ts")), {})).ok());
        // Time enough to start: it may not.
        QTest::qWait(300);
        QVERIFY(!video.playing());
        // The audio player still answers while the video player beside it holds a load that waits.
        QVERIFY(await(audio.setVolume(10)).ok());
    }

    void opensAStreamWithTheRequestHeaders()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        // Attached before the open, so that the first change cannot slip by uncounted.
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);
        QStringList headers = StationPlayer::requestHeaders();
        const Status opened = await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), headers));
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        // Both conditions are needed: playing alone could already be true while the stream is
        // still filling its buffer.
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 5000);
        // Exactly one change from the start of the load to steady playback; a flicker during
        // buffering would add more.
        QCOMPARE(playing.count(), 1);
        QCOMPARE(playing.at(0).at(0).toBool(), true);

        const auto sent = m_server.lastHeaders(QStringLiteral("/live/tone.mp3"));
        QCOMPARE(sent.value("user-agent"),
            QByteArray("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                       "(KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36"));
        QCOMPARE(sent.value("accept"), QByteArray("*/*"));
        // Lowered before comparing because the case of a connection token carries no meaning in
        // HTTP.
        QCOMPARE(sent.value("connection").toLower(), QByteArray("keep-alive"));
    }

    void pausePlayAndStopChangePlayingOnce()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        const Status opened = await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {}));
        QVERIFY(opened.ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 5000);
        // Attached only after playback has begun, so the initial change to true is left out and
        // the count below starts at the first pause.
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);

        QVERIFY(await(player.pause()).ok());
        // The pause may be acknowledged before the state change arrives, so it is polled. After
        // stop, by contrast, playing must already be false when the call returns.
        QTRY_VERIFY(!player.playing());
        QVERIFY(await(player.pause()).ok()); // a repeat is no change
        // Time for a stray change to arrive: none may.
        QTest::qWait(200);
        QVERIFY(await(player.play()).ok());
        QTRY_VERIFY(player.playing());
        QVERIFY(await(player.stop()).ok());
        QVERIFY(!player.playing());
        // Nor a late change after the stop.
        QTest::qWait(300);
        // Pause, play and stop give false, true, false. A signal for the repeated pause, or a late
        // one after the stop, would make this four or more.
        QCOMPARE(playing.count(), 3);
        QCOMPARE(playing.at(0).at(0).toBool(), false);
        QCOMPARE(playing.at(1).at(0).toBool(), true);
        QCOMPARE(playing.at(2).at(0).toBool(), false);
        // Stopping must also let go of the connection. The server notices the closed socket a
        // little later, hence the polling.
        QTRY_COMPARE(m_server.openLiveConnections(), 0);
    }

    void followsTheStreamTitle()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QList<QByteArray> titles;
        // Registered before the open, so that the first title of the stream is caught as well.
        QVERIFY(player.observeMediaTitle([&](const QByteArray& t) { titles.append(t); }).ok());
        QVERIFY(!player.observeMediaTitle([](const QByteArray&) {}).ok()); // one observation per instance
        QVERIFY(await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        // Waiting for the second title is enough: the first comes earlier in the stream, so by
        // then it must be in the list and needs no wait of its own.
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains("Titolo 2"), 10000);
        QVERIFY(titles.contains("Titolo 1"));
    }

    // However fast a live stream comes, libmpv reads only its few seconds ahead: the stream waits
    // in the server, not in this process.
    void readsOnlyAFewSecondsAhead()
    {
        StreamServer fast;
        // 256 KiB each second, with a burst of the same size, is far more than playback uses, so
        // it is the player's own limits that hold the reading back.
        fast.bytesPerSecond = 256 * 1024;
        fast.burstBytes = 256 * 1024;
        QVERIFY(startServer(fast));
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(await(player.open(fast.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 5000);
        // Asks afresh at each call. A property that cannot be read gives an empty object, whose
        // duration reads as 0, so the poll for the lower bound simply goes on.
        const auto cacheState = [&player] {
            const Result<QString> text = await(player.readProperty(QStringLiteral("demuxer-cache-state")));
            return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
        };
        const auto ahead = [&] { return cacheState().value(QStringLiteral("cache-duration")).toDouble(); };
        // The server offers a minute of sound in the first seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ahead() >= MpvPlayer::cacheAheadSeconds - 1, 5000);
        // Reading on for a while, it stays within its bounds.
        QTest::qWait(2000);
        // One snapshot serves both upper bounds, so the values checked and the values printed on
        // failure belong to the same moment.
        const QJsonObject state = cacheState();
        QVERIFY2(state.value(QStringLiteral("cache-duration")).toDouble() <= MpvPlayer::cacheAheadSeconds + 1,
            QJsonDocument(state).toJson().constData());
        // The total is held against the forward and the backward limit added together, as packets
        // already played may be kept too.
        QVERIFY(state.value(QStringLiteral("total-bytes")).toDouble()
            <= MpvPlayer::demuxerAheadBytes + MpvPlayer::demuxerBackBytes);

        // An unknown name must give a failed result and not an empty text that passes for a value.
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
        // The error begins with the name of the property, which tells the caller which write was
        // refused.
        QVERIFY(unknown.error().startsWith(QStringLiteral("no-such-property: ")));
        // The name is known here but the value is not a number, so a refusal of the value has to
        // reach the caller as well.
        const Status refused = await(player.setProperty(QStringLiteral("network-timeout"), QStringLiteral("soon")));
        QVERIFY(!refused.ok());
    }

    void reportsErrorLinesOfAFailedOpen_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("line");
        QTest::newRow("404") << "/status/404"
                             << "Failed to open";
        // An empty expected line means that any error text will do; only its arrival is checked.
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
        // The open succeeds even for a missing page, because the server's answer comes only after
        // the load has been accepted.
        QVERIFY(await(player.open(m_server.url(path), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 5000);
        // The later lines come too; and playback may not start meanwhile.
        QTest::qWait(300);
        QStringList texts;
        for (const auto& e : errors)
            texts << e.at(0).toString().trimmed();
        qInfo() << "error lines:" << texts;
        // Compares only the first line and only its beginning, since the rest of the text holds
        // the address with a port that changes from run to run.
        if (!line.isEmpty())
            QVERIFY(texts.first().startsWith(line));
        QVERIFY(!player.playing());
    }

    void refusedConnectionIsAnErrorLine()
    {
        // "ffmpeg" lines count only when they begin with "tcp:".
        QTcpServer closed;
        // Port 0 lets the system pick a free port. Closing the listener at once leaves a port
        // number on which nobody answers, so the connection is refused instead of timing out.
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy errors(&player, &MediaPlayer::errorLine);
        QVERIFY(await(player.open(QStringLiteral("http://127.0.0.1:%1/x.mp3").arg(port), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 5000);
        // The later lines come too; and playback may not start meanwhile.
        QTest::qWait(300);
        QStringList texts;
        for (const auto& e : errors)
            texts << e.at(0).toString().trimmed();
        qInfo() << "error lines:" << texts;
        // Looks through all the lines, as others may come before the one from the connection
        // itself.
        QVERIFY(std::any_of(
            texts.begin(), texts.end(), [](const QString& t) { return t.startsWith(QStringLiteral("tcp:")); }));
    }

    void untrustedCertificateIsRefused()
    {
        QFile tone(QStringLiteral(VELLORA_TEST_MEDIA_DIR "/tone.mp3"));
        QVERIFY(tone.open(QIODevice::ReadOnly));
        TestHttpServer tls(TestHttpServer::Mode::UntrustedTls);
        QVERIFY(tls.start());
        // Proper media is ready to be served, so if the certificate were accepted the stream would
        // play and the checks below would fail.
        tls.setFallback(ScriptedResponse::text(200, tone.readAll(), "audio/mpeg"));
        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy errors(&player, &MediaPlayer::errorLine);
        QVERIFY(await(player.open(tls.origin() + QStringLiteral("/tone.mp3"), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(errors.count() > 0, 10000);
        QVERIFY(!player.playing());
        // The connection has to break off during the TLS handshake, before an HTTP request with
        // its headers is sent.
        QVERIFY(tls.requests().isEmpty());
    }

    // The object outlives its own dispose, and calls made on it afterwards must come back with a
    // failed status instead of hanging or crashing.
    void disposedPlayerFailsEveryCall()
    {
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(player.dispose().ok());
        QVERIFY(!await(player.play()).ok());
        QVERIFY(!await(player.open(m_server.url(QStringLiteral("/live/tone.mp3")), {})).ok());
        QVERIFY(!player.observeMediaTitle([](const QByteArray&) {}).ok());
        QVERIFY(!player.playing());
    }

    void disposeWhileAnOperationWaits()
    {
        auto player = std::make_unique<MpvPlayer>(MediaPlayer::Config{false});
        // A QCoro task starts running when it is called, so the operation is already under way
        // when the player is destroyed on the next line.
        auto pending = player->setVolume(40);
        player.reset();
        // The waiting caller must still be resumed, with a failure. If the destroyed player left
        // the task pending, this await would not finish.
        const Status result = await(std::move(pending));
        QVERIFY(!result.ok());
    }

    // A playlist or manifest from the network that names a file of this machine, or a station
    // address that is one: the local entry is passed over (the network entry after it is asked for;
    // it has a segment's extension, or FFmpeg would refuse the whole manifest) and nothing of the
    // folder is opened or read.
    void refusesLocalFilesNamedByTheNetwork_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("document");
        // @ORIGIN@ and @DIR@ are filled in by the test itself, because the server's port and the
        // temporary folder are not known while the rows are built.
        const QString served = QStringLiteral("@ORIGIN@/list");
        QTest::newRow("m3u file:// entry")
            << served << QByteArray(m3uType) << QByteArray("#EXTM3U\nfile://@DIR@/secret.mp3\n@ORIGIN@/after.ts\n");
        QTest::newRow("m3u path entry") << served << QByteArray(m3uType)
                                        << QByteArray("#EXTM3U\n@DIR@/secret.mp3\n@ORIGIN@/after.ts\n");
        QTest::newRow("m3u lavf:// entry") << served << QByteArray(m3uType)
                                           << QByteArray("#EXTM3U\nlavf://file:@DIR@/secret.mp3\n@ORIGIN@/after.ts\n");
        QTest::newRow("pls file:// entry")
            << served << QByteArray(plsType)
            << QByteArray("[playlist]\nNumberOfEntries=2\nFile1=file://@DIR@/secret.mp3\nFile2=@ORIGIN@/after.ts\n");
        QTest::newRow("hls file:// segment")
            << served << QByteArray(hlsType)
            << hlsManifest("#EXTINF:40.0,\nfile://@DIR@/secret.ts\n#EXTINF:40.0,\n@ORIGIN@/after.ts\n");
        // FFmpeg takes a path as relative to the manifest; libmpv then reads the failed manifest as
        // a playlist of its own, whose entries are the segment lines.
        QTest::newRow("hls path segment")
            << served << QByteArray(hlsType)
            << hlsManifest("#EXTINF:40.0,\n@DIR@/secret.ts\n#EXTINF:40.0,\n@ORIGIN@/after.ts\n");
        // Here both segments are network addresses and only the key is local, so the key's address
        // is the one thing this row can be refused for.
        QTest::newRow("hls file:// key")
            << served << QByteArray(hlsType)
            << hlsManifest(QByteArray(aesKeyLine).replace("@KEY@", "file://@DIR@/key.ts")
                   + "#EXTINF:8.0,\n@ORIGIN@/tone-aes128.ts\n#EXTINF:8.0,\n@ORIGIN@/after.ts\n");
        // An empty document marks a row whose address is itself local. The test then expects the
        // open to fail and no request to be made.
        QTest::newRow("station address file://")
            << QStringLiteral("file://@DIR@/secret.mp3") << QByteArray() << QByteArray();
        QTest::newRow("station address path") << QStringLiteral("@DIR@/secret.mp3") << QByteArray() << QByteArray();
        // Names a file descriptor that is already open, 0 being standard input, so no path appears
        // in the address at all.
        QTest::newRow("station address fd://") << QStringLiteral("fd://0") << QByteArray() << QByteArray();
    }
    void refusesLocalFilesNamedByTheNetwork()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, document);
        LocalFiles local;
        QVERIFY(local.ready());
        // Taken once the fixture is ready, so that its own accesses while setting up are not
        // blamed on the player.
        const int own = local.accesses();

        TestHttpServer documents;
        QVERIFY(documents.start());
        // Takes its argument by value because replace edits in place; the row's template stays as
        // it was.
        const auto fill = [&](QByteArray text) {
            return text.replace("@DIR@", local.path().toUtf8()).replace("@ORIGIN@", documents.origin().toUtf8());
        };
        const QByteArray body = fill(document);
        const QByteArray segment = mediaBytes(QStringLiteral("tone-aes128.ts"));
        // /after.ts is answered with 404 on purpose: the request for it proves that the player got
        // past the local entry, while nothing there can start playback.
        documents.setHandler([&](const RecordedRequest& request) {
            if (request.path() == QLatin1String("/list"))
                return ScriptedResponse::text(200, body, contentType);
            if (request.path() == QLatin1String("/tone-aes128.ts"))
                return ScriptedResponse::text(200, segment, "video/mp2t");
            return ScriptedResponse::text(404, "not here");
        });
        const auto asked = [&](const char* path) {
            return std::any_of(documents.requests().begin(), documents.requests().end(),
                [path](const RecordedRequest& r) { return r.path() == QLatin1String(path); });
        };

        MpvPlayer player(MediaPlayer::Config{false});
        QSignalSpy playing(&player, &MediaPlayer::playingChanged);
        const Status opened = await(player.open(QString::fromUtf8(fill(address.toUtf8())), {}));
        if (document.isEmpty()) {
            QVERIFY(!opened.ok());
            QVERIFY(documents.requests().isEmpty());
        } else {
            QVERIFY2(opened.ok(), qPrintable(opened.error()));
            // Ends on either outcome. A request for the later entry shows that the local one was
            // dealt with, and a local access stops the wait early so that the comparison below
            // reports it.
            QTRY_VERIFY_WITH_TIMEOUT(asked("/after.ts") || local.accesses() > own, 10000);
            QVERIFY(asked("/list"));
        }
        // The count must equal the one taken before the player existed: not even an open that
        // fails later is allowed.
        QCOMPARE(local.accesses(), own);
        QVERIFY(!player.playing());
        QVERIFY(playing.isEmpty());
    }

    // The same documents with network entries play. The encrypted segment plays only through
    // FFmpeg's HLS reader (libmpv's own reading of a failed manifest would play it undecrypted), so
    // that row also shows that the reader, its key and its segments open over http.
    void playsNetworkEntriesOfPlaylists_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("document");
        // The path whose request proves the row. For the encrypted stream it is the key, since
        // fetching the segment alone would not show that it was decrypted.
        QTest::addColumn<QString>("fetched");
        QTest::newRow("m3u") << QByteArray(m3uType) << QByteArray("#EXTM3U\n@ORIGIN@/tone.mp3\n")
                             << QStringLiteral("/tone.mp3");
        QTest::newRow("pls") << QByteArray(plsType)
                             << QByteArray("[playlist]\nNumberOfEntries=1\nFile1=@ORIGIN@/tone.mp3\n")
                             << QStringLiteral("/tone.mp3");
        QTest::newRow("hls aes-128") << QByteArray(hlsType)
                                     << hlsManifest(QByteArray(aesKeyLine).replace("@KEY@", "@ORIGIN@/key")
                                            + "#EXTINF:8.0,\n@ORIGIN@/tone-aes128.ts\n")
                                     << QStringLiteral("/key");
    }
    void playsNetworkEntriesOfPlaylists()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, document);
        QFETCH(QString, fetched);
        TestHttpServer documents;
        QVERIFY(documents.start());
        // The replacement edits the fetched document itself, which is harmless because each row
        // gets its own copy.
        const QByteArray body = document.replace("@ORIGIN@", documents.origin().toUtf8());
        const QHash<QString, ScriptedResponse> answers{
            {QStringLiteral("/list"), ScriptedResponse::text(200, body, contentType)},
            {QStringLiteral("/tone.mp3"),
                ScriptedResponse::text(200, mediaBytes(QStringLiteral("tone.mp3")), "audio/mpeg")},
            {QStringLiteral("/tone-aes128.ts"),
                ScriptedResponse::text(200, mediaBytes(QStringLiteral("tone-aes128.ts")), "video/mp2t")},
            {QStringLiteral("/key"),
                ScriptedResponse::text(200, QByteArray::fromHex(VELLORA_TEST_AES_KEY), "application/octet-stream")}};
        // Paths outside the table get a 404, so a wrongly resolved entry ends as a stream that
        // does not play.
        documents.setHandler([&](const RecordedRequest& request) {
            return answers.value(request.path(), ScriptedResponse::text(404, "not here"));
        });
        MpvPlayer player(MediaPlayer::Config{false});
        QVERIFY(await(player.open(documents.origin() + QStringLiteral("/list"), {})).ok());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && !player.buffering(), 10000);
        // Checked after playback has started, by which time the file or key must have been asked
        // for.
        QVERIFY(std::any_of(documents.requests().begin(), documents.requests().end(),
            [&](const RecordedRequest& r) { return r.path() == fetched; }));
    }

private:
    StreamServer m_server;
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestMpvPlayer)
#include "tst_mpv_player.moc"
