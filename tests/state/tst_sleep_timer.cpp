/*
 * Starts the sleep timer on a playing station and checks the fade, the stop, the cancel and the
 * offer to stop at a programme's end. start() gives the timer a clock that reads m_now, so a test
 * moves time by changing that member, and the timer's next real tick, 20 ms apart, acts on it; the
 * effects are therefore awaited. Two volumes are compared throughout: the player's, from 0 to 100,
 * which the fade lowers, and the listener's setting, from 0 to 1, which must stay put. The rows on
 * programme ends and on remaining time call static functions and need no state.
 */
#include "state/session/pref_keys.h"
#include "state_fixture.h"
#include "support/dev_service_process.h"
#include "support/qml_task_wait.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Weekdays count from 0 for Sunday, so 1 is Monday. An `end` without a value makes a programme
// whose end is not known.
StationProgram program(qint64 weekday, const QString& start, std::optional<QString> end)
{
    return StationProgram({QStringLiteral("Notturno"), std::nullopt, weekday, start, std::move(end)});
}

// A Monday.
const QDate monday(2025, 3, 3);

} // namespace

// The sleep timer over the real state and libmpv, with a clock the test moves.
class TestSleepTimer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_service.reset(); }

    void programEnd_data();
    void programEnd();
    void remainingText_data();
    void remainingText();

    void theFadeEndsInAStopWithTheVolumeBack();
    void cancelLeavesPlaybackAsItWas();
    void programEndIsOfferedOnlyWhenTheScheduleKnowsIt();
    void nothingPlayingNothingToTime();

private:
    // Plays station 1 with the listener's volume at 0.6 and a sleep timer that ticks often.
    void start(StateFixture& f);

    std::unique_ptr<DevServiceProcess> m_service;
    QString m_origin;
    // What the timer takes for the present. It stands still between changes, so the remaining
    // seconds can be compared exactly.
    QDateTime m_now;
};

void TestSleepTimer::initTestCase()
{
    m_service = std::make_unique<DevServiceProcess>();
    QVERIFY(m_service->waitForPort());
    m_origin = m_service->origin();
    qputenv("VELLORA_SERVICE_ORIGIN", m_origin.toUtf8());
}

void TestSleepTimer::start(StateFixture& f)
{
    // Reset for each test, since the member keeps the time to which the test before moved it.
    m_now = QDateTime(monday, QTime(22, 0));
    f.state.sleepTimer()->setClock([this] { return m_now; });
    // A tick every 20 ms, and a fade over the last 30 s of the timer's clock.
    f.state.sleepTimer()->setTiming({20ms, 30s});
    waitForQml(f.state.playback()->setVolume(0.6));
    f.play(1);
    QVERIFY(f.state.playback()->isPlaying());
}

void TestSleepTimer::programEnd_data()
{
    QTest::addColumn<StationProgram>("scheduled");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("end");

    const StationProgram evening = program(1, QStringLiteral("20:00"), QStringLiteral("23:00"));
    QTest::newRow("on air") << evening << QDateTime(monday, QTime(21, 15)) << QDateTime(monday, QTime(23, 0));
    // The first minute belongs to the programme and the end does not: 20:00 has an end to offer,
    // 23:00 has none.
    QTest::newRow("from its first minute")
        << evening << QDateTime(monday, QTime(20, 0)) << QDateTime(monday, QTime(23, 0));
    QTest::newRow("not begun") << evening << QDateTime(monday, QTime(19, 59)) << QDateTime();
    QTest::newRow("over") << evening << QDateTime(monday, QTime(23, 0)) << QDateTime();
    QTest::newRow("another day") << evening << QDateTime(monday.addDays(1), QTime(21, 0)) << QDateTime();
    // An end earlier than its start falls on the next day, so 02:00 is Tuesday's.
    QTest::newRow("past midnight") << program(1, QStringLiteral("23:00"), QStringLiteral("02:00"))
                                   << QDateTime(monday, QTime(23, 30)) << QDateTime(monday.addDays(1), QTime(2, 0));
    // Six days after Monday is Sunday, which QDate numbers 7 and a programme 0.
    QTest::newRow("sunday is 0") << program(0, QStringLiteral("10:00"), QStringLiteral("12:00"))
                                 << QDateTime(monday.addDays(6), QTime(11, 0))
                                 << QDateTime(monday.addDays(6), QTime(12, 0));
    QTest::newRow("no end") << program(1, QStringLiteral("20:00"), std::nullopt) << QDateTime(monday, QTime(21, 0))
                            << QDateTime();
    QTest::newRow("not a time") << program(1, QStringLiteral("20:00"), QStringLiteral("11pm"))
                                << QDateTime(monday, QTime(21, 0)) << QDateTime();
}

void TestSleepTimer::programEnd()
{
    QFETCH(StationProgram, scheduled);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, end);
    // No end becomes an invalid QDateTime, which is what the rows hold in that case.
    QCOMPARE(SleepTimerState::programEnd(scheduled, now).value_or(QDateTime()), end);
}

void TestSleepTimer::remainingText_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("seconds") << 9 << QStringLiteral("0:09");
    QTest::newRow("minutes") << 15 * 60 << QStringLiteral("15:00");
    // 5399 s is one second short of an hour and a half. Hours appear only when there are some, and
    // the minutes then take two digits.
    QTest::newRow("an hour and more") << 90 * 60 - 1 << QStringLiteral("1:29:59");
}

void TestSleepTimer::remainingText()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(SleepTimerState::remainingText(seconds), text);
}

void TestSleepTimer::theFadeEndsInAStopWithTheVolumeBack()
{
    StateFixture f(m_origin);
    start(f);
    SleepTimerState* timer = f.state.sleepTimer();
    QVERIFY(timer->start(15));
    QCOMPARE(timer->sleepRemaining(), std::optional<int>(15 * 60));
    QCOMPARE(f.state.snapshot().value(QStringLiteral("sleepRemaining")).toInt(), 15 * 60);
    QCOMPARE(f.player.volume(), 60.0);

    // Halfway through the last 30 seconds.
    m_now = m_now.addSecs(15 * 60 - 15);
    QTRY_VERIFY_WITH_TIMEOUT(f.player.volume() < 45.0 && f.player.volume() > 15.0, 8000);
    QCOMPARE(timer->sleepRemaining(), std::optional<int>(15));
    QVERIFY(f.state.playback()->isPlaying());
    // The fade touches the player alone. Were the listener's setting lowered with it, there would
    // be no value to come back to.
    QCOMPARE(f.state.playback()->volume(), 0.6);

    // One second past the end, 901 s after the start, so the next tick has to stop the station.
    m_now = m_now.addSecs(16);
    QTRY_VERIFY_WITH_TIMEOUT(!f.state.playback()->currentStation(), 8000);
    // The volume returns only after the stop, so that nothing is heard at full volume and the next
    // station does not start silent.
    QTRY_COMPARE_WITH_TIMEOUT(f.player.volume(), 60.0, 8000);
    QCOMPARE(timer->sleepRemaining(), std::nullopt);
    QVERIFY(f.state.snapshot().value(QStringLiteral("sleepRemaining")).isNull());
    QCOMPARE(f.state.playback()->volume(), 0.6);
    // The stored volume must not be a faded one, or the next run of the program would begin too
    // quiet.
    QCOMPARE(f.prefs.getDouble(PrefKeys::volume), std::optional<double>(0.6));
}

void TestSleepTimer::cancelLeavesPlaybackAsItWas()
{
    StateFixture f(m_origin);
    start(f);
    SleepTimerState* timer = f.state.sleepTimer();
    QVERIFY(timer->start(30));
    // With 10 of the fade's 30 s left, the player should be near 20 of 60, well under the 30
    // awaited below.
    m_now = m_now.addSecs(30 * 60 - 10);
    QTRY_VERIFY_WITH_TIMEOUT(f.player.volume() < 30.0, 8000);

    // Zero minutes cancels a running timer, and that counts as success.
    QVERIFY(timer->start(0));
    QCOMPARE(timer->sleepRemaining(), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(f.player.volume(), 60.0, 8000);
    // This puts the clock 50 s past the old end. A timer that had survived the cancel would be due
    // to stop the station.
    m_now = m_now.addSecs(60);
    QVERIFY(!f.state.timers().isRunning(QStringLiteral("sleepTimer")));
    QVERIFY(f.state.playback()->isPlaying());
    QCOMPARE(f.state.playback()->currentStation()->id(), 1);
    QCOMPARE(f.state.playback()->volume(), 0.6);
}

void TestSleepTimer::programEndIsOfferedOnlyWhenTheScheduleKnowsIt()
{
    StateFixture f(m_origin);
    start(f);
    SleepTimerState* timer = f.state.sleepTimer();
    // The dev service's schedules give every programme its end.
    QTRY_COMPARE_WITH_TIMEOUT(f.state.nowPlaying()->currentProgramStationId(), std::optional<qint64>(1), 8000);
    const StationProgram onAir = *f.state.nowPlaying()->currentProgram();
    QVERIFY(onAir.endTime());

    // A moment on the programme's own weekday, a minute after it began.
    QDate day = monday;
    // The remainder by 7 turns QDate's Sunday, 7, into the programme's 0 and leaves the other days
    // alone. A weekday from 0 to 6 is reached in six steps at most.
    while (day.dayOfWeek() % 7 != onAir.weekday())
        day = day.addDays(1);
    m_now = QDateTime(day, QTime::fromString(onAir.startTime(), QStringLiteral("HH:mm")).addSecs(60));
    // The static function gives the expected end; the timer has to arrive at the same one from its
    // own clock and the programme on air.
    const std::optional<QDateTime> end = SleepTimerState::programEnd(onAir, m_now);
    QVERIFY(end);
    QCOMPARE(timer->sleepProgramEnd(), end);
    QVERIFY(timer->startUntilProgramEnd());
    QVERIFY(timer->sleepUntilProgramEnd());
    QCOMPARE(timer->sleepRemaining(), std::optional<int>(int(m_now.secsTo(*end))));
    // Clears this timer, so that the last check shows the refused start left none behind.
    timer->cancel();

    // Once that programme is over, the schedule no longer knows when what is on air ends.
    m_now = end->addSecs(60);
    // The programme known is still the same one; only the clock has moved. The end must therefore
    // be worked out again when asked for, not remembered.
    QCOMPARE(timer->sleepProgramEnd(), std::nullopt);
    QVERIFY(f.state.snapshot().value(QStringLiteral("sleepProgramEnd")).isNull());
    QVERIFY(!timer->startUntilProgramEnd());
    QCOMPARE(timer->sleepRemaining(), std::nullopt);
}

void TestSleepTimer::nothingPlayingNothingToTime()
{
    StateFixture f(m_origin);
    // start() of this class is not called here, so no station is on. The timer must refuse and
    // must not begin counting.
    QVERIFY(!f.state.sleepTimer()->start(15));
    QCOMPARE(f.state.sleepTimer()->sleepRemaining(), std::nullopt);
    QCOMPARE(f.state.sleepTimer()->sleepProgramEnd(), std::nullopt);
}

QTEST_MAIN(TestSleepTimer)
#include "tst_sleep_timer.moc"
