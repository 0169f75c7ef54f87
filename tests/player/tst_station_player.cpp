#include "local_files.h"
#include "player_test_support.h"
#include "scripted_player.h"
#include "services/player/recording_paths.h"
#include "support/test_http_server.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace PlayerTest;

namespace {
// Compared word for word by the two tests in which a recording gets no data: one where the file
// exists but is empty, one where it is not created.
const QString emptyText = QStringLiteral("Registrazione non avviata (file vuoto). Riprova o cambia emittente.");
} // namespace

// The player engine against real libmpv and a loopback server, with shortened durations.
class TestStationPlayer : public QObject {
    Q_OBJECT
private slots:
    // A failed check here makes Qt Test skip all the test functions, so none of them runs against
    // a server that did not start.
    void initTestCase() { QVERIFY(startServer(m_server)); }

    void init()
    {
        m_scripted = nullptr;
        // The factory is called while the player is set up, not at the first playStation(): tests
        // use m_scripted before they start any station.
        m_player = std::make_unique<StationPlayer>(
            [this](const MediaPlayer::Config& config) -> std::unique_ptr<MediaPlayer> {
                auto p = std::make_unique<ScriptedPlayer>(config);
                // The pointer is taken before the return moves the ownership to the player. It
                // must not be used once m_player is reset.
                m_scripted = p.get();
                return p;
            },
            shortTiming());
    }

    // Runs after a failed test too, since a failed QVERIFY merely returns from the test function.
    // The player is stopped and destroyed first, so the server's settings change with no player
    // left to react to them.
    void cleanup()
    {
        if (m_player)
            await(m_player->stop());
        m_player.reset();
        // Zero ends an interruption without a time limit, such as the -1 ms one of the lost stream
        // test. Left in force, it would make the next test's start fail.
        m_server.interruptLive(0ms);
        m_server.bytesPerSecond = m_defaultRate;
        m_server.burstBytes = m_defaultRate;
        m_server.titlePeriodMs = m_defaultTitlePeriod;
        m_server.titles.clear();
    }

    void playsAStreamAndFollowsItsTitle()
    {
        StationPlayer& p = *m_player;
        QElapsedTimer clock;
        clock.start();
        // The second argument asks for video. With false the player must end up without video mode
        // and without a video controller, which is checked below.
        const Status started = await(p.playStation(live(7, QStringLiteral("Radio Test")), false));
        QVERIFY2(started.ok(), qPrintable(started.error()));
        qInfo() << "started in" << clock.elapsed() << "ms";
        QVERIFY(p.currentStation());
        QCOMPARE(p.currentStation()->id(), 7);
        QVERIFY(p.isPlaying());
        QVERIFY(!p.lastError());
        QVERIFY(!p.videoMode());
        QVERIFY(!p.videoController());
        // The volume reads from 0 to 100, while setVolume() takes a level from 0 to 1, so this
        // starting volume corresponds to a level of 0.8.
        QCOMPARE(p.volume(), 80.0);
        QVERIFY(p.mediaPlayer()->playing());

        // The title cleared at the start, then the stream's titles one after the other.
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle().has_value(), 8000);
        // Copied, because the wait below compares the player's current title with this one.
        // Dereferencing is allowed here since the wait above returned with a value present.
        const QString first = *p.mediaTitle();
        QVERIFY2(first.startsWith(QStringLiteral("Titolo ")), qPrintable(first));
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle() && *p.mediaTitle() != first, 8000);
        QVERIFY(p.mediaTitle()->startsWith(QStringLiteral("Titolo ")));

        // The header names are looked up in lower case. Only the start of the user agent is
        // compared, so what follows the platform part may change without touching this test.
        const auto headers = m_server.lastHeaders(QStringLiteral("/live/tone.mp3"));
        QVERIFY(headers.value("user-agent").startsWith("Mozilla/5.0 (Windows NT 10.0; Win64; x64)"));
        QCOMPARE(headers.value("accept"), QByteArray("*/*"));
    }

    // The engine plays before the start is complete: nobody may see the player playing without the
    // station it plays, nor with the station it is leaving.
    void playingIsToldOnlyWithItsStation()
    {
        StationPlayer& p = *m_player;
        QList<QString> seen;
        // Takes a sample at each change signal and skips those where the player is not playing. A
        // playing state without a station is recorded as "(none)", which the check below then
        // finds.
        connect(&p, &StationPlayer::changed, this, [&p, &seen] {
            if (p.isPlaying())
                seen << (p.currentStation() ? p.currentStation()->name() : QStringLiteral("(none)"));
        });
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Prima")), false)).ok());
        QVERIFY(await(p.playStation(live(8, QStringLiteral("Seconda")), false)).ok());
        QVERIFY(p.isPlaying());
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.first(), QStringLiteral("Prima"));
        QCOMPARE(seen.last(), QStringLiteral("Seconda"));
        QVERIFY2(!seen.contains(QStringLiteral("(none)")), qPrintable(seen.join(u',')));
        // Duplicates are allowed, a return to the old station is not. With Prima, Prima, Seconda
        // the last Prima is at 1 and the first Seconda at 2, so 2 = 1 + 1 holds; Prima, Seconda,
        // Prima would give 1 against 3.
        QCOMPARE(seen.indexOf(QStringLiteral("Seconda")), seen.lastIndexOf(QStringLiteral("Prima")) + 1);
    }

    // With a title period of one hour no second title comes to the rescue within the 8 seconds: a
    // first title dropped by the clearing at the start would stay missing.
    void aTitleThatNeverChangesIsKept()
    {
        // The first title comes with the first bytes, before the stream counts as playing.
        m_server.titlePeriodMs = 3600 * 1000;
        m_server.titles = {QStringLiteral("Sempre lo stesso")};
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        QTRY_COMPARE_WITH_TIMEOUT(p.mediaTitle(), std::optional<QString>(QStringLiteral("Sempre lo stesso")), 8000);
    }

    // The %1 marks where the full address belongs. It is known only once the server runs, so the
    // test fills it in from the path column.
    void failuresGiveTheirText_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("404") << "/status/404"
                             << "Failed to open %1.";
        QTest::newRow("garbage body") << "/garbage"
                                      << "Failed to recognize file format.";
    }
    void failuresGiveTheirText()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        StationPlayer& p = *m_player;
        const QString url = m_server.url(path);
        QSignalSpy changed(&p, &StationPlayer::changed);
        QElapsedTimer clock;
        clock.start();
        const Status started = await(p.playStation(station(3, QStringLiteral("Rotta"), url), false));
        QVERIFY(!started.ok());
        // Only texts with a placeholder go through arg(), which prints a warning when there is
        // none. The 404 row thus expects the address of /status/404 inside the sentence, the
        // garbage row its text unchanged.
        QCOMPARE(started.error(), text.contains(QLatin1String("%1")) ? text.arg(url) : text);
        // The error line waited for the debounce before it counted.
        QVERIFY(clock.elapsed() >= shortTiming().errorDebounce.count());
        // Ending before the start limit proves that the error line itself ended the attempt, and
        // not the timeout, which has a text of its own.
        QVERIFY(clock.elapsed() < shortTiming().startLimit.count());
        QVERIFY(!p.currentStation());
        QVERIFY(!p.isPlaying());
        QCOMPARE(p.lastError(), std::optional<QString>(started.error()));
        QVERIFY(changed.count() > 0);
    }

    // An error text that counts as benign is treated in two ways: the returned status carries it
    // unchanged, while lastError() gets a request to retry. The station is dropped in both cases.
    void benignFailureAsksToRetry()
    {
        StationPlayer& p = *m_player;
        QVERIFY(m_scripted);
        m_scripted->failOpenWith = QStringLiteral("Audio device underrun");
        const Status started = await(p.playStation(live(5, QStringLiteral("Radio")), false));
        QVERIFY(!started.ok());
        QCOMPARE(started.error(), QStringLiteral("Audio device underrun"));
        QCOMPARE(p.lastError(), std::optional<QString>(QStringLiteral("Stream non avviato, riprova")));
        QVERIFY(!p.currentStation());
        QVERIFY(!p.isPlaying());

        // A real failure text is kept as it is.
        m_scripted->failOpenWith = QStringLiteral("loadfile: invalid parameter");
        const Status again = await(p.playStation(live(5, QStringLiteral("Radio")), false));
        QCOMPARE(p.lastError(), std::optional<QString>(QStringLiteral("loadfile: invalid parameter")));
        QVERIFY(!again.ok());
    }

    // The server sends nothing that could start playback and no error line either, so the start
    // limit has to end the attempt with its own text.
    void stallPastTheStartLimit()
    {
        StationPlayer& p = *m_player;
        QElapsedTimer clock;
        clock.start();
        const Status started
            = await(p.playStation(station(9, QStringLiteral("Muta"), m_server.url(QStringLiteral("/stall"))), false));
        const qint64 elapsed = clock.elapsed();
        QVERIFY(!started.ok());
        QCOMPARE(started.error(), QStringLiteral("Stream non avviato"));
        QVERIFY2(elapsed >= shortTiming().startLimit.count(), qPrintable(QString::number(elapsed)));
        // The 1500 ms above the limit are room for a slow machine; a start that hung until some
        // longer network timeout would exceed them.
        QVERIFY2(elapsed < shortTiming().startLimit.count() + 1500, qPrintable(QString::number(elapsed)));
        QVERIFY(!p.currentStation());
        QCOMPARE(p.lastError(), std::optional<QString>(QStringLiteral("Stream non avviato")));
    }

    void stillBufferingAtTheLimitCountsAsStarted()
    {
        // libmpv holds playback until 30 seconds are cached, which a real-time stream cannot give
        // within the start limit: the stream is loaded and unpaused, but buffering throughout.
        StationPlayer& p = *m_player;
        QString name = QStringLiteral("cache-pause-initial");
        QString value = QStringLiteral("yes");
        // Both properties are set and awaited before the station is opened, so that they hold for
        // the cache of this very start.
        QVERIFY(await(m_scripted->setProperty(std::move(name), std::move(value))).ok());
        // The strings were moved from by the call above, so they get new values before they are
        // used again.
        name = QStringLiteral("cache-pause-wait");
        value = QStringLiteral("30");
        QVERIFY(await(m_scripted->setProperty(std::move(name), std::move(value))).ok());
        QElapsedTimer clock;
        clock.start();
        const Status started = await(p.playStation(live(7, QStringLiteral("Radio Test")), false));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(started.ok(), qPrintable(started.error()));
        // The start has to use up the whole limit, as buffering does not end before it. The 50 ms
        // of slack allow for a timer that fires slightly early.
        QVERIFY2(elapsed >= shortTiming().startLimit.count() - 50, qPrintable(QString::number(elapsed)));
        QVERIFY(p.isPlaying());
        QVERIFY(p.mediaPlayer()->playing());
        // Playing and buffering are both true at once: the engine is unpaused and loaded, yet
        // still waits for its cache. This pair is what lets the start succeed at the limit.
        QVERIFY(p.mediaPlayer()->buffering());
    }

    void errorBurstIsDebounced()
    {
        // A failing open with four error lines within milliseconds: three told at once, then libmpv's.
        StationPlayer& p = *m_player;
        m_scripted->linesAfterOpen = {QStringLiteral("Failed to recognize file format."),
            QStringLiteral("Opening failed or was aborted"), QStringLiteral("stream: cannot open")};
        int errorChanges = 0;
        std::optional<QString> seen;
        QList<QString> lines;
        QObject scope; // ends the connections with this test
        connect(m_scripted, &MediaPlayer::errorLine, &scope, [&](const QString& t) { lines << t.trimmed(); });
        connect(&p, &StationPlayer::changed, &scope, [&] {
            if (p.lastError() != seen) {
                seen = p.lastError();
                if (seen)
                    ++errorChanges;
            }
        });
        const QString dead = m_server.url(QStringLiteral("/status/404/burst"));
        const Status started = await(p.playStation(station(4, QStringLiteral("Rotta"), dead), false));
        QVERIFY(!started.ok());
        qInfo() << "error lines:" << lines;
        QVERIFY(lines.size() >= 4);
        QCOMPARE(started.error(), QStringLiteral("Failed to open ") + dead + QLatin1Char('.'));
        QCOMPARE(errorChanges, 1);
    }

    // The engine's own writes after creation leave a network playlist's local entries refused.
    void playlistNamingALocalFileDoesNotStart()
    {
        LocalFiles local;
        QVERIFY(local.ready());
        const int own = local.accesses();
        TestHttpServer documents;
        QVERIFY(documents.start());
        const QByteArray list = "#EXTM3U\nfile://" + local.path().toUtf8() + "/secret.mp3\n";
        documents.setHandler(
            [&](const RecordedRequest&) { return ScriptedResponse::text(200, list, "audio/x-mpegurl"); });
        const Status started = await(m_player->playStation(
            station(5, QStringLiteral("Lista"), documents.origin() + QStringLiteral("/list.m3u")), false));
        QVERIFY(!started.ok());
        QCOMPARE(documents.requests().size(), 1);
        QCOMPARE(local.accesses(), own);
    }

    void aNewerPlayWinsOverAnAddressStillBeingAsked()
    {
        StationPlayer& p = *m_player;
        // Headers, then silence: the older play waits to learn whether a document comes.
        QCoro::Task<Status> older = p.playStation(station(5, QStringLiteral("Lenta"), m_server.url("/stall")), false);
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        QVERIFY(!await(std::move(older)).ok());
        QCOMPARE(p.currentStation()->id(), 7);
        QVERIFY(p.isPlaying());
        QVERIFY(p.mediaPlayer()->playing());
        QCOMPARE(p.streamAddress(), std::optional<QString>(m_server.url(QStringLiteral("/live/tone.mp3"))));
        QVERIFY(!p.lastError());
    }

    void errorLinesRightAfterResumeAreDropped()
    {
        StationPlayer& p = *m_player;
        // Must come before the start, because the grace period runs from this call and has to
        // cover the moment when the 404 line arrives.
        p.noteAppResumed();
        // The 404 line arrives within the grace period, so only the start limit ends the attempt.
        const Status started = await(
            p.playStation(station(3, QStringLiteral("Rotta"), m_server.url(QStringLiteral("/status/404"))), false));
        QVERIFY(!started.ok());
        QCOMPARE(started.error(), QStringLiteral("Stream non avviato"));
    }

    void errorLinesWhilePlayingAreIgnored()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        m_scripted->injectErrorLine(QStringLiteral("Failed to open something else."));
        // Waits 300 ms past the debounce, so a line that was merely delayed and not dropped would
        // have shown up in lastError() by now.
        QTest::qWait(int(shortTiming().errorDebounce.count()) + 300);
        QVERIFY(!p.lastError());
        QVERIFY(p.isPlaying());
        // Benign noise is dropped whatever the state.
        await(p.stop());
        // The capitals matter: the benign texts are recognised in any letter case, here UNDERRUN
        // where another test uses underrun.
        m_scripted->injectErrorLine(QStringLiteral("Audio device UNDERRUN"));
        QTest::qWait(int(shortTiming().errorDebounce.count()) + 300);
        QVERIFY(!p.lastError());
        // Without a station a real error line becomes lastError after the debounce.
        m_scripted->injectErrorLine(QStringLiteral("  Failed to open x.  "));
        // Well within the debounce: not yet.
        QTest::qWait(100);
        // Holds as long as the debounce of shortTiming() is longer than the 100 ms just waited.
        QVERIFY(!p.lastError());
        QTRY_COMPARE(p.lastError(), std::optional<QString>(QStringLiteral("Failed to open x.")));
        QVERIFY(!p.isPlaying());
    }

    void errorDuringAStartThatThenPlaysIsCleared()
    {
        // An error line during a start that succeeds meanwhile clears itself when the debounce fires.
        StationPlayer& p = *m_player;
        // Injected before playStation(), so its debounce is already running when the start begins.
        // The line must neither fail the start nor remain as an error afterwards.
        m_scripted->injectErrorLine(QStringLiteral("Failed to open a previous attempt."));
        const Status started = await(p.playStation(live(7, QStringLiteral("Radio Test")), false));
        QVERIFY(started.ok());
        QTest::qWait(int(shortTiming().errorDebounce.count()) + 200);
        QVERIFY(!p.lastError());
        QVERIFY(p.isPlaying());
    }

    // A pause changes isPlaying() by the time its task is done, while the engine's own playing
    // flag follows later; hence a direct check for the first and a wait for the second. The
    // station stays set, so resume() needs no arguments.
    void pauseAndResume()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        await(p.pause());
        QVERIFY(!p.isPlaying());
        QTRY_VERIFY(!p.mediaPlayer()->playing());
        QVERIFY(p.currentStation());
        await(p.resume());
        QVERIFY(p.isPlaying());
        QTRY_VERIFY(p.mediaPlayer()->playing());
        QVERIFY(!p.lastError());
        // Titles go on after the pause.
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle().has_value(), 8000);
        const QString t = *p.mediaTitle();
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaTitle() != t, 8000);
    }

    void stopClearsTheStation()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        await(p.stop());
        QVERIFY(!p.currentStation());
        QVERIFY(!p.isPlaying());
        QVERIFY(!p.mediaTitle());
        // The server notices the closed connection only after the player has let go of it, so the
        // count is waited for.
        QTRY_COMPARE(m_server.openLiveConnections(), 0);
    }

    void aDroppedStreamIsLostAndOpensAgain()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        QSignalSpy lost(&p, &StationPlayer::streamLost);
        // A negative duration cuts the live streams and keeps the server refusing new ones until
        // interruptLive() is called with zero.
        m_server.interruptLive(-1ms);
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
        // A lost stream differs from a stop: the station stays set and isStreamLost() is true,
        // which is what reopen() and resume() work from.
        QCOMPARE(p.currentStation()->id(), 7);
        QVERIFY(!p.isPlaying());
        QVERIFY(p.isStreamLost());

        // While the server refuses, an attempt fails and the station stays.
        QVERIFY(!await(p.reopen()).ok());
        QCOMPARE(p.currentStation()->id(), 7);
        QVERIFY(!p.isPlaying());
        QVERIFY(p.isStreamLost());

        // Back again: a resume opens the stream anew.
        m_server.interruptLive(0ms);
        // After a loss there is nothing to unpause, so resume() must open the address again; the
        // lost flag goes away only when that succeeds.
        await(p.resume());
        QVERIFY(p.isPlaying());
        QVERIFY(!p.isStreamLost());
        QTRY_VERIFY(p.mediaPlayer()->playing());

        // Neither a stop nor a failed attempt counts as a loss.
        await(p.stop());
        // The spy has been counting since the first start, so a count of 1 also covers the refused
        // reopen() above.
        QCOMPARE(lost.count(), 1);
    }

    // The level is limited to the range 0 to 1 and then scaled by 100: 1.7 becomes 1 and gives
    // 100, -0.2 becomes 0, and 0.5 gives 50.
    void setVolumeClamps_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("volume");
        QTest::newRow("above 1") << 1.7 << 100.0;
        QTest::newRow("below 0") << -0.2 << 0.0;
        QTest::newRow("half") << 0.5 << 50.0;
    }
    void setVolumeClamps()
    {
        QFETCH(double, level);
        QFETCH(double, volume);
        QSignalSpy changed(m_player.get(), &StationPlayer::changed);
        await(m_player->setVolume(level));
        QCOMPARE(m_player->volume(), volume);
        // One call gives exactly one change signal, also when the level had to be limited.
        QCOMPARE(changed.count(), 1);
    }

    // A station of this kind counts as playing without the engine opening anything. Its address
    // would answer 404, so an attempt to open it would raise the request count and fail the start.
    void youTubeStationOpensNothing()
    {
        StationPlayer& p = *m_player;
        const int before = m_server.requestCount(QStringLiteral("/status/404"));
        const Station yt = station(12, QStringLiteral("Tubo"), m_server.url(QStringLiteral("/status/404")),
            std::nullopt, QStringLiteral("YouTube"));
        QVERIFY(await(p.playStation(yt, true)).ok());
        QVERIFY(p.isPlaying());
        QCOMPARE(p.currentStation()->id(), 12);
        QVERIFY(!p.videoMode());
        QCOMPARE(m_server.requestCount(QStringLiteral("/status/404")), before);
    }

    // live() gives the station no video address, so a request for video falls back to the sound
    // instead of failing.
    void videoWithoutVideoAddressPlaysAudio()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), true)).ok());
        QVERIFY(!p.videoMode());
        QVERIFY(p.isPlaying());
    }

    // Nothing has been started in this test, so the request must be refused with a text and leave
    // no recording state behind.
    void recordingNeedsPlayback()
    {
        QTemporaryDir dir;
        const Status s = await(m_player->startRecording(dir.filePath(QStringLiteral("x.mp3"))));
        QVERIFY(!s.ok());
        QCOMPARE(s.error(), QStringLiteral("Avvia la riproduzione prima di registrare"));
        QVERIFY(!m_player->isRecording());
    }

    void recordsARealStream()
    {
        fastStream();
        StationPlayer& p = *m_player;
        QTemporaryDir dir;
        const Station radio = live(21, QStringLiteral("Radio Città Più!"));
        QVERIFY(await(p.playStation(radio, false)).ok());
        const Result<QString> file
            = RecordingPaths::nextOutputFile(dir.filePath(QStringLiteral("Rec/Files")), radio.playUrl(), radio.name());
        QVERIFY(file.ok());
        // The name is made safe for a file system: "Radio Città Più!" becomes Radio_Citta_Piu,
        // with accents removed, blanks turned into underscores and the exclamation mark dropped.
        // The ending is that of the play address, tone.mp3.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d-\\d\\d-\\d{4}_\\d\\d-\\d\\d-\\d\\d_Radio_Citta_Piu\\.mp3$"))
                     .match(QFileInfo(*file).fileName())
                     .hasMatch(),
            qPrintable(*file));

        QElapsedTimer wall;
        wall.start();
        const Status recording = await(p.startRecording(*file));
        QVERIFY2(recording.ok(), qPrintable(recording.error()));
        QVERIFY(p.isRecording());
        QCOMPARE(p.recordingPath(), std::optional<QString>(*file));
        QVERIFY(p.recordingStartedAt());

        // The file grows while the stream plays.
        QTRY_VERIFY_WITH_TIMEOUT(p.recordingFileSize() > 0, 5000);
        const qint64 early = p.recordingFileSize();
        QTRY_VERIFY_WITH_TIMEOUT(p.recordingFileSize() > early, 5000);
        // The first check is due by now; a failed one would have left its error.
        QTest::qWait(int(shortTiming().recordingCheck.count()));
        QVERIFY(!p.lastError()); // the two-second check found data

        // A pause does not count as recorded time.
        await(p.pause());
        // A pause of known length, which the duration leaves out.
        QTest::qWait(1500);
        await(p.resume());
        const qint64 duration = p.recordingDurationMs();
        const qint64 elapsed = wall.elapsed();
        // The 1500 ms of pause are taken off the wall clock. With 6500 ms elapsed and a duration
        // of 4800, the difference is |5000 - 4800| = 200 and passes; counting the pause would add
        // about 1500 and fail.
        QVERIFY2(qAbs((elapsed - 1500) - duration) < 400,
            qPrintable(QStringLiteral("duration %1, wall %2").arg(duration).arg(elapsed)));

        // Replaying the recorded station keeps the recording; another station stops it.
        QVERIFY(await(p.playStation(radio, false)).ok());
        QVERIFY(p.isRecording());
        QVERIFY(await(p.playStation(live(22, QStringLiteral("Altra")), false)).ok());
        QVERIFY(!p.isRecording());
        QVERIFY(!p.recordingPath());
        QCOMPARE(p.recordingDurationMs(), 0);
        QCOMPARE(p.recordingFileSize(), 0);
        QVERIFY(QFileInfo(*file).size() > 0);
    }

    void stopEndsTheRecording()
    {
        fastStream();
        StationPlayer& p = *m_player;
        QTemporaryDir dir;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        // The folders a/b do not exist in the fresh directory, so starting the recording has to
        // create them.
        const QString file = dir.filePath(QStringLiteral("a/b/rec.mp3"));
        QVERIFY(await(p.startRecording(file)).ok());
        // A second start while recording succeeds but changes nothing: the path stays that of the
        // first file, as the next check shows.
        QVERIFY(await(p.startRecording(dir.filePath(QStringLiteral("other.mp3")))).ok()); // already recording
        QCOMPARE(p.recordingPath(), std::optional<QString>(file));
        QTRY_VERIFY_WITH_TIMEOUT(p.recordingFileSize() > 0, 5000);
        QElapsedTimer clock;
        clock.start();
        await(p.stopRecording());
        // The stop is not instant: it must take at least 250 ms before it reports that it is done.
        QVERIFY(clock.elapsed() >= 250);
        QVERIFY(!p.isRecording());
        const qint64 size = QFileInfo(file).size();
        // At this rate libmpv would write another 256 KiB block within 1.5 s if it still recorded.
        QTest::qWait(1500);
        // The rate is one 256 KiB block per second, so 1.5 s are enough for an engine that still
        // recorded to make the file grow.
        QCOMPARE(QFileInfo(file).size(), size);
        // A relative path, so this looks in the working directory: turning the recording off must
        // not make the engine write to a file named "no".
        QVERIFY(!QFileInfo::exists(QStringLiteral("no")));
        await(p.stop());
        QVERIFY(!p.isRecording());
    }

    void playerGoneBeforeItsRecordingCheck()
    {
        // The check of a new recording file is due after the player has gone: it must do nothing.
        StationPlayer& p = *m_player;
        QTemporaryDir dir;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        QVERIFY(await(p.startRecording(dir.filePath(QStringLiteral("gone.mp3")))).ok());
        m_player.reset();
        QTest::qWait(int(shortTiming().recordingCheck.count()) + 500);
    }

    void emptyRecordingIsReportedOnlyAtTheLimit()
    {
        // At an ordinary rate libmpv creates the file at once but fills its first 256 KiB block only
        // after about ten seconds: an empty file is no failure until the limit.
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("slow.mp3"));
        QVERIFY(await(p.startRecording(file)).ok());
        // Stops 500 ms short of the limit, when the file exists with no bytes in it and no error
        // may be shown yet. The wait below then covers those 500 ms and two seconds more.
        QTest::qWait(int(shortTiming().recordingEmptyLimit.count()) - 500);
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(p.recordingFileSize(), 0);
        QVERIFY(!p.lastError());
        QTRY_COMPARE_WITH_TIMEOUT(p.lastError(), std::optional<QString>(emptyText), 2500);
        // The report does not end the recording; it goes on until stopRecording() is called.
        QVERIFY(p.isRecording());
        await(p.stopRecording());
    }

    void missingRecordingFileIsReportedAtTheFirstCheck()
    {
        // The stream stops sending after its first seconds: libmpv records only new data and never
        // creates the file.
        StationPlayer& p = *m_player;
        // Six seconds of sound at the current rate: enough for the start to succeed, after which
        // the stream goes silent with its connection open.
        m_server.stallAfterBytes = 6 * m_server.bytesPerSecond;
        QTemporaryDir dir;
        QVERIFY(await(
            p.playStation(
                station(30, QStringLiteral("Ferma"), m_server.url(QStringLiteral("/stall-after/tone.mp3"))), false))
                    .ok());
        // Waiting for data once it has played all it got, libmpv has read every byte of the stream:
        // no packet can reach the recording, however slow the machine.
        QTRY_VERIFY_WITH_TIMEOUT(p.mediaPlayer()->buffering(), 20000);
        QVERIFY(p.isPlaying());
        const QString file = dir.filePath(QStringLiteral("empty.mp3"));
        QVERIFY(await(p.startRecording(file)).ok());
        // Ends 300 ms before the first check is due, so an error seen here would have come too
        // early.
        QTest::qWait(int(shortTiming().recordingCheck.count()) - 300);
        QVERIFY(!p.lastError());
        QTRY_COMPARE_WITH_TIMEOUT(p.lastError(), std::optional<QString>(emptyText), 8000);
        // The missing file is what allows the report at the first check; a file that exists but is
        // empty is given time until the later limit.
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(p.isRecording());
        await(p.stopRecording());
        QVERIFY(!p.isRecording());
    }

    void disposeStopsEverything()
    {
        StationPlayer& p = *m_player;
        QVERIFY(await(p.playStation(live(7, QStringLiteral("Radio Test")), false)).ok());
        // Not awaited, so the connections are waited for. Later calls must still complete:
        // playStation() returns a failed status, and cleanup() awaits stop() on the disposed
        // player.
        p.dispose();
        QTRY_COMPARE(m_server.openLiveConnections(), 0);
        const Status after = await(p.playStation(live(7, QStringLiteral("Radio Test")), false));
        QVERIFY(!after.ok());
    }

private:
    // libmpv writes a recording in blocks of 256 KiB, which an ordinary stream fills only after many
    // seconds; the recording tests get their data faster than real time, and the engine reads it
    // further ahead than its few seconds.
    void fastStream()
    {
        m_server.bytesPerSecond = 256 * 1024;
        m_server.burstBytes = 256 * 1024;
        QVERIFY(await(m_player->mediaPlayer()->setProperty(QStringLiteral("cache-secs"), QStringLiteral("120"))).ok());
    }

    // All live stations share one address, so tests tell them apart by id and name alone.
    Station live(qint64 id, const QString& name)
    {
        return station(id, name, m_server.url(QStringLiteral("/live/tone.mp3")));
    }

    StreamServer m_server;
    // Copied from the server when the test object is built, before any test changes it. Members
    // are initialised in the order of declaration, so these two must stay below m_server.
    const int m_defaultRate = m_server.bytesPerSecond;
    const int m_defaultTitlePeriod = m_server.titlePeriodMs;
    std::unique_ptr<StationPlayer> m_player;
    // Not owned: it points into m_player and is valid only while that player lives.
    ScriptedPlayer* m_scripted = nullptr;
};

QTEST_GUILESS_MAIN(TestStationPlayer)
#include "tst_station_player.moc"
