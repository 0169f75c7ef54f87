/*
 * Follows recording timers from the schedule to the entry and file they leave. TestClock holds the
 * time of day still, so a timer is due when the test says so, while the recording itself runs in
 * real time and is awaited with timeouts. Tests add a timer and call tickSchedule(), or store
 * timers beforehand and look at what the state lists once it is up; the last one records by hand
 * while the listener pauses and goes back. The dev service and the stream server are shared by all
 * tests and must be up before the first StateFixture is made.
 */
#include "player/player_test_support.h"
#include "state/scheduled_recording/scheduled_recording_rules.h"
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/media_probe.h"
#include "support/qml_task_wait.h"
#include "support/stream_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDate aDay(2025, 3, 5);

// The clock handed to the state reads `now` through a pointer to this object, so the object must
// outlive the state. The tests therefore declare it before their StateFixture.
struct TestClock {
    QDateTime now{aDay, QTime(7, 0)};
    std::function<void(AppState&)> install()
    {
        // The outer function is given the state to set up; the inner one is the clock, which reads
        // `now` afresh at each call, so a later change to it is seen.
        return [this](AppState& state) { state.schedule()->setClock([this] { return now; }); };
    }
};

QString storedTimer(const QString& time, const QString& extra)
{
    // `extra` lands right after the station name's closing quote, so it is either empty or starts
    // with a comma, as in ,"recordMinutes":60. Both places are filled in one call, so a percent
    // sign in `extra` is not taken for another place.
    return QStringLiteral(R"([{"id":"1","time":"%1","stationId":2,"stationName":"Due"%2}])").arg(time, extra);
}

std::optional<ScheduledRecordingEntry> latest(const ScheduledRecordingState& recordings)
{
    // The list must hold the newest entry first. An empty list is caught here because first() may
    // not be called on one.
    return recordings.entries().isEmpty() ? std::nullopt
                                          : std::optional<ScheduledRecordingEntry>(recordings.entries().first());
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

} // namespace

// Recording timers on the real state, libmpv and the dev service: the file they leave, read back by
// ffprobe, what plays meanwhile, and the recordings missed while the program was not running.
class TestScheduledRecording : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_service = std::make_unique<DevServiceProcess>();
        QVERIFY(m_service->waitForPort());
        qputenv("VELLORA_SERVICE_ORIGIN", m_service->origin().toUtf8());
        QVERIFY(PlayerTest::startServer(m_server));
        // A second station on the same server, reached at /station/clock. It serves the tone with
        // a time code for the test in which the listener goes back.
        StreamServer::Station clock;
        clock.file = QStringLiteral("tone.mp3");
        clock.timeCode = true;
        m_server.addStation(QStringLiteral("clock"), clock);
    }
    void cleanupTestCase() { m_service.reset(); }

    void aTimerRecordsTheLengthAsked_data();
    void aTimerRecordsTheLengthAsked();
    void recordingsDueWhileNotRunningAreListedMissed_data();
    void recordingsDueWhileNotRunningAreListedMissed();
    void aSideRecordingStopsWhenAsked();
    void theRecordingTakesWhatIsReceivedWhileTheListenerGoesBack();

private:
    std::unique_ptr<DevServiceProcess> m_service;
    StreamServer m_server;
};

void TestScheduledRecording::aTimerRecordsTheLengthAsked_data()
{
    // `playing` is the id of the station heard beforehand, 0 for none. The rows pair switching
    // with muting and with a station already on, as each changes what must be true during and
    // after the recording.
    QTest::addColumn<bool>("switchStation");
    QTest::addColumn<bool>("muted");
    // A station the listener hears while the timer records another one on the side.
    QTest::addColumn<qint64>("playing");
    QTest::newRow("switches to the station") << true << false << qint64(0);
    QTest::newRow("switches, silenced") << true << true << qint64(0);
    QTest::newRow("on the side, nothing playing") << false << false << qint64(0);
    QTest::newRow("on the side while another station plays") << false << false << qint64(3);
    QTest::newRow("switches away from another station") << true << false << qint64(3);
}

void TestScheduledRecording::aTimerRecordsTheLengthAsked()
{
    QFETCH(bool, switchStation);
    QFETCH(bool, muted);
    QFETCH(qint64, playing);
    QTemporaryDir folder;
    TestClock clock;
    StateFixture f(m_service->origin(), {}, {{PrefKeys::recordingFolder, folder.path()}}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    ScheduledRecordingState& recordings = *f.state.scheduledRecordings();
    PlaybackState& playback = *f.state.playback();
    // Read before the timer starts, since a muted recording sets the volume to 0 and has to bring
    // this value back.
    const double volume = playback.volume();
    if (playing) {
        f.play(playing);
        QVERIFY(playback.isPlaying());
    }
    constexpr double minutes = 0.15; // 9 s
    waitForQml(schedule.addRecordingSchedule(f.station(2), QStringLiteral("07:00"), minutes, switchStation, muted));
    // The fraction must come through the schedule: rounded to whole minutes, 0.15 would no longer
    // be 9 s.
    QCOMPARE(schedule.schedule().first().recordMinutes(), minutes);

    // The clock stands at 07:00, the timer's own time, so this one tick finds it due.
    QCoro::waitFor(schedule.tickSchedule());
    QTRY_COMPARE_WITH_TIMEOUT(recordings.runningCount(), 1, 10000);
    // A recording can count as running before its file is there, so the file gets a wait of its
    // own.
    QTRY_VERIFY_WITH_TIMEOUT(filesIn(folder.path()).size() == 1, 10000);
    // A timer that switches station records through the listener's own player, so it is not
    // counted as a side recording. One on the side leaves that player's recorder unused.
    QCOMPARE(recordings.sideRecordingsRunning(), switchStation ? 0 : 1);
    if (switchStation) {
        QTRY_COMPARE_WITH_TIMEOUT(playback.currentStation().value_or(Station()).id(), qint64(2), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(f.player.isRecording(), 10000);
        QCOMPARE(playback.volume(), muted ? 0.0 : volume);
    } else {
        // Nothing changes for the listener: the station heard plays on, and the recorder is free.
        QCOMPARE(playback.currentStation().has_value(), playing != 0);
        if (playing)
            QCOMPARE(playback.currentStation()->id(), playing);
        QCOMPARE(playback.isPlaying(), playing != 0);
        QVERIFY(!f.player.isRecording());
        QCOMPARE(playback.volume(), volume);
    }

    // The 9 s pass in real time, so the wait has to be longer than the recording plus its closing.
    QTRY_COMPARE_WITH_TIMEOUT(recordings.runningCount(), 0, 40000);
    QCOMPARE(recordings.sideRecordingsRunning(), 0);
    const std::optional<ScheduledRecordingEntry> entry = latest(recordings);
    QVERIFY(entry);
    QCOMPARE(entry->outcome(), ScheduledRecordingEntry::recorded);
    // The entry carries the time the timer was set for, not the moment the recording got going.
    QCOMPARE(entry->dueAt(), QDateTime(aDay, QTime(7, 0)));
    QCOMPARE(filesIn(folder.path()).size(), 1);
    QCOMPARE(entry->path(), folder.filePath(filesIn(folder.path()).first()));
    const std::optional<ProbedAudio> audio = ProbedAudio::of(entry->path());
    QVERIFY2(audio, qPrintable(entry->path()));
    QCOMPARE(audio->codec, QStringLiteral("mp3"));
    // An MP3 frame at 44100 Hz holds 1152 samples, about 26 ms, so 9 s is about 345 frames.
    // Counting frames measures the sound really in the file; anything from 7 to 11 s passes.
    const double seconds = audio->frames * 1152.0 / 44100;
    QVERIFY2(std::abs(seconds - minutes * 60) <= 2.0, qPrintable(QStringLiteral("%1 s").arg(seconds)));
    // The entry tells the length recorded, as measured.
    QVERIFY2(
        std::abs(entry->lengthSeconds() - minutes * 60) <= 2.0, qPrintable(QString::number(entry->lengthSeconds())));

    QVERIFY(!f.player.isRecording());
    if (switchStation && muted) {
        // A silenced recording ends without sound: the station stops and the volume comes back.
        QTRY_VERIFY_WITH_TIMEOUT(!playback.isPlaying(), 10000);
        QCOMPARE(playback.volume(), volume);
    } else {
        // A station the timer switched to with sound plays on after the recording. On the side,
        // what played before still plays, and with nothing on, the id of an empty Station is
        // compared with 0.
        QCOMPARE(playback.isPlaying(), switchStation || playing != 0);
        QCOMPARE(playback.currentStation().value_or(Station()).id(), switchStation ? qint64(2) : playing);
    }
}

// Stopped by the listener before its time, a recording on the side keeps what it took, a readable
// file, and says it is incomplete.
void TestScheduledRecording::aSideRecordingStopsWhenAsked()
{
    QTemporaryDir folder;
    TestClock clock;
    StateFixture f(m_service->origin(), {}, {{PrefKeys::recordingFolder, folder.path()}}, clock.install());
    ScheduleState& schedule = *f.state.schedule();
    ScheduledRecordingState& recordings = *f.state.scheduledRecordings();
    // Created before the timer is added, so it is already listening when the recording starts.
    QSignalSpy running(&recordings, &ScheduledRecordingState::runningChanged);
    // Ten minutes is far more than the test waits, so the recording can only end here by being
    // stopped.
    waitForQml(schedule.addRecordingSchedule(f.station(2), QStringLiteral("07:00"), 10, false, false));
    QCoro::waitFor(schedule.tickSchedule());
    QTRY_COMPARE_WITH_TIMEOUT(recordings.sideRecordingsRunning(), 1, 10000);
    // Long enough for the first frames to reach the file.
    QTRY_VERIFY_WITH_TIMEOUT(!filesIn(folder.path()).isEmpty()
            && QFileInfo(folder.filePath(filesIn(folder.path()).first())).size() > 16 * 1024,
        15000);
    // Drops the signals of the start, so the check further down proves that the stop sent one too.
    running.clear();

    recordings.stopSideRecordings();
    QTRY_COMPARE_WITH_TIMEOUT(recordings.runningCount(), 0, 10000);
    QCOMPARE(recordings.sideRecordingsRunning(), 0);
    QVERIFY(!running.isEmpty());
    const std::optional<ScheduledRecordingEntry> entry = latest(recordings);
    QVERIFY(entry);
    // The entry is kept although the length asked was not reached, and its outcome sets it apart
    // from a full recording.
    QCOMPARE(entry->outcome(), ScheduledRecordingEntry::incomplete);
    const std::optional<ProbedAudio> audio = ProbedAudio::of(entry->path());
    QVERIFY2(audio, qPrintable(entry->path()));
    QVERIFY(audio->frames > 0);
    // Of the 600 s asked only a few were taken, and the entry must tell that length, not the one
    // planned.
    QVERIFY(entry->lengthSeconds() < 60);
}

void TestScheduledRecording::recordingsDueWhileNotRunningAreListedMissed_data()
{
    // `lastRun` is a QVariant so that a row can leave it invalid, which means that no earlier run
    // is stored.
    QTest::addColumn<QString>("timers");
    QTest::addColumn<QVariant>("lastRun");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<bool>("missed");
    // Last seen at 05:00 and started at 07:00, the program was away at 06:30; most rows change one
    // thing about this case.
    const QVariant fiveOClock = QDateTime(aDay, QTime(5, 0)).toMSecsSinceEpoch();
    const QString recording = storedTimer(QStringLiteral("06:30"), QStringLiteral(R"(,"recordMinutes":60)"));
    QTest::newRow("due while not running") << recording << fiveOClock << QTime(7, 0) << true;
    QTest::newRow("due yesterday evening")
        << storedTimer(QStringLiteral("21:00"), QStringLiteral(R"(,"recordMinutes":30,"switchStation":false)"))
        << QVariant(QDateTime(aDay.addDays(-1), QTime(20, 0)).toMSecsSinceEpoch()) << QTime(7, 0) << true;
    // A last run at 06:31 lies after the timer's time, so the program was there when it was due.
    QTest::newRow("running at the time") << recording << QVariant(QDateTime(aDay, QTime(6, 31)).toMSecsSinceEpoch())
                                         << QTime(7, 0) << false;
    // At 06:30:40 the timer's minute is still going, so it is not missed yet.
    QTest::newRow("started within its minute") << recording << fiveOClock << QTime(6, 30, 40) << false;
    QTest::newRow("no run on record") << recording << QVariant() << QTime(7, 0) << false;
    // Without recordMinutes the timer only plays a station, and a missed one of those is not
    // listed.
    QTest::newRow("a timer that plays") << storedTimer(QStringLiteral("06:30"), QString()) << fiveOClock << QTime(7, 0)
                                        << false;
    QTest::newRow("switched off") << storedTimer(
        QStringLiteral("06:30"), QStringLiteral(R"(,"recordMinutes":60,"enabled":false)"))
                                  << fiveOClock << QTime(7, 0) << false;
}

void TestScheduledRecording::recordingsDueWhileNotRunningAreListedMissed()
{
    QFETCH(QString, timers);
    QFETCH(QVariant, lastRun);
    QFETCH(QTime, start);
    QFETCH(bool, missed);
    TestClock clock;
    clock.now = QDateTime(aDay, start);
    StateFixture::Stored stored{{PrefKeys::schedule, timers}};
    // The key is left out altogether for an invalid value; storing 0 would instead claim a run in
    // 1970.
    if (lastRun.isValid())
        stored.append({PrefKeys::scheduleLastRunAt, lastRun.toLongLong()});
    {
        // No tick is asked for: the missed recordings must be listed by the time the fixture has
        // brought the state up. The block ends the state before the clock goes.
        StateFixture f(m_service->origin(), {}, stored, clock.install());
        const ScheduledRecordingState& recordings = *f.state.scheduledRecordings();
        QCOMPARE(recordings.missedRecordingCount(), missed ? 1 : 0);
        if (missed) {
            const ScheduledRecordingEntry entry = *latest(recordings);
            QCOMPARE(entry.timerId(), QStringLiteral("1"));
            QCOMPARE(entry.outcome(), ScheduledRecordingEntry::missed);
            // Whatever the row, the entry lies within the last day: 21:00 yesterday is ten hours
            // before a start at 07:00.
            QVERIFY(entry.dueAt() < clock.now && entry.dueAt() > clock.now.addDays(-1));
            QCOMPARE(entry.dueAt().time().toString(QStringLiteral("HH:mm")), entry.time());
        }
        // This run is on record: the next start does not list the same time again.
        QCOMPARE(f.prefs.getInt(PrefKeys::scheduleLastRunAt), std::optional<qint64>(clock.now.toMSecsSinceEpoch()));
        // The snapshot must give the same count as the state object.
        QCOMPARE(f.state.snapshot().value(QStringLiteral("missedRecordingCount")).toInt(), missed ? 1 : 0);
    }
}

void TestScheduledRecording::theRecordingTakesWhatIsReceivedWhileTheListenerGoesBack()
{
    QTemporaryDir folder;
    StateFixture f(m_service->origin(), {}, {{PrefKeys::recordingFolder, folder.path()}});
    // Going back needs received sound to be kept, so the timeshift length must not be zero.
    QVERIFY(f.state.timeshift()->minutes() > 0);
    const Station clockStation
        = PlayerTest::station(900, QStringLiteral("Orologio"), m_server.url(QStringLiteral("/station/clock")));
    QVERIFY(QCoro::waitFor(f.state.playback()->playStation(clockStation)));
    QElapsedTimer recorded;
    // startRecording() answers with the reason for a refusal, so no value means that it started.
    // The stopwatch starts only after that answer.
    QVERIFY(!QCoro::waitFor(f.state.recording()->startRecording()));
    recorded.start();
    // Taken while the recording runs, as the file is read after the stop.
    const QString path = f.player.recordingPath().value_or(QString());
    QVERIFY(!path.isEmpty());
    // Paused, the stream goes on coming in; back by 3 s and on from there, behind live.
    QTRY_VERIFY_WITH_TIMEOUT(recorded.elapsed() > 2000, 5000);
    waitForQml(f.state.playback()->togglePlay());
    QTRY_VERIFY_WITH_TIMEOUT(recorded.elapsed() > 6000, 9000);
    waitForQml(f.state.playback()->togglePlay());
    waitForQml(f.state.timeshift()->seekLive(-3));
    // The pause from about 2 s to 6 s costs 4 s and the step back 3 s more, so about 7 s are
    // expected. Asking for more than 5 s shows that both had their effect.
    QTRY_VERIFY_WITH_TIMEOUT(f.state.timeshift()->behindLiveMs() > 5000, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(recorded.elapsed() > 10000, 10000);
    QCoro::waitFor(f.state.recording()->stopRecording());
    // Read after the stop has finished, so the time spent closing the file counts too.
    const double wall = recorded.elapsed() / 1000.0;

    const std::optional<ProbedAudio> audio = ProbedAudio::of(path);
    QVERIFY(audio);
    // For a wall time of 10 s, 8.5 to 13.5 s of sound pass. Sound recorded as heard would come to
    // about 3 s and fail.
    const double seconds = audio->frames * 1152.0 / 44100;
    // What came in over the whole time, pause included, and each second once: what is heard lags
    // about seven seconds behind, and a recording of what is heard would be that much shorter.
    QVERIFY2(seconds >= wall - 1.5 && seconds <= wall + 3.5,
        qPrintable(QStringLiteral("%1 s recorded in %2 s").arg(seconds).arg(wall)));
}

QTEST_GUILESS_MAIN(TestScheduledRecording)
#include "tst_scheduled_recording.moc"
