/*
 * Runs the program three times, each with its own dev service and empty profile, so no test
 * depends on another's state. Commands go in through call(), whose ok field tells an accepted
 * command from a refused one. Effects are read back from JSON snapshots: with waitForState() where
 * the change may take time, with a single state() where it has to be there already. Covered are
 * play and stop, a timer that starts a station, and listening behind live.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QImage>
#include <QJsonArray>
#include <QtTest>

// The real program against the real dev service, driven through the automation socket.
class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void playThenStop();
    void aTimerPlaysItsStationAtItsMinute();
    void pauseFallsBehindAndLiveReturns();
};

void TestPlayback::playThenStop()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    // An absent key would be undefined rather than null and fail here, so this also checks that
    // the snapshot carries the id.
    QVERIFY(app.state().value(QStringLiteral("currentStationId")).isNull());

    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QVERIFY(app.state().value(QStringLiteral("playbackError")).isNull());
    // The service's now-playing answer arrives while the station plays.
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return !s.value(QStringLiteral("nowPlayingTrackLine")).toString().isEmpty(); }));

    QVERIFY(app.call(QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
    // Read once, with no wait: the stop must have taken effect by the time its call is answered.
    const QJsonObject stopped = app.state();
    QVERIFY(!stopped.value(QStringLiteral("isPlaying")).toBool());
    QVERIFY(stopped.value(QStringLiteral("currentStationId")).isNull());
    QCOMPARE(app.quit(), 0);
}

// The schedule ticks every 15 s on the wall clock: a timer for the current minute, set early enough in
// it, plays within that minute; otherwise the next minute's does.
void TestPlayback::aTimerPlaysItsStationAtItsMinute()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));

    // Both are refused: an hour without its leading zero, and a removal from an empty schedule.
    // The size of 1 checked below would reveal an entry left behind.
    QVERIFY(!app.call(QStringLiteral("addSchedule"), {4, QStringLiteral("7:30")}).value(QStringLiteral("ok")).toBool());
    QVERIFY(!app.call(QStringLiteral("removeSchedule"), {0}).value(QStringLiteral("ok")).toBool());
    const QDateTime now = QDateTime::currentDateTime();
    // At second 39 the next tick comes by second 54, still inside the minute. From second 40 on
    // the timer moves ahead: 10:05:52 gives 10:06, and 23:59:50 wraps to 00:00.
    const QTime at = (now.time().second() < 40 ? now : now.addSecs(60)).time();
    const QString time = QTime(at.hour(), at.minute()).toString(QStringLiteral("HH:mm"));
    QVERIFY(app.call(QStringLiteral("addSchedule"), {6, time}).value(QStringLiteral("ok")).toBool());
    const QJsonArray schedule = app.state().value(QStringLiteral("schedule")).toArray();
    QCOMPARE(schedule.size(), 1);
    QCOMPARE(schedule.at(0)[QStringLiteral("time")].toString(), time);
    QCOMPARE(schedule.at(0)[QStringLiteral("stationId")].toInt(), 6);
    QVERIFY(schedule.at(0)[QStringLiteral("enabled")].toBool());

    // The longest regular wait is about 35 s, from second 40 to the next minute and then one tick;
    // the rest is room for playback to start.
    QVERIFY(app.waitForState(ShownState::playing(6), 90000));
    QVERIFY(!app.state().value(QStringLiteral("lastScheduleFireKey")).toString().isEmpty());
    QCOMPARE(app.quit(), 0);
}

// Pausing goes on receiving: the listener falls behind live while paused, stays there once resumed,
// and "live" brings them back.
void TestPlayback::pauseFallsBehindAndLiveReturns()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    QCOMPARE(app.state().value(QStringLiteral("timeshiftMinutes")).toInt(), 15);
    // The default of -1 keeps a missing key from passing as 0, which means live.
    QCOMPARE(app.state().value(QStringLiteral("behindLiveMs")).toInteger(-1), 0);

    QVERIFY(app.call(QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    QVERIFY(app.call(QStringLiteral("togglePlay")).value(QStringLiteral("ok")).toBool());
    // Builds a predicate for waitForState(). The limit is captured by value because the inner
    // lambda outlives this call; a missing key reads as 0 and fails the limits used here.
    const auto behindAtLeast = [](qint64 ms) {
        return [ms](const QJsonObject& s) { return s.value(QStringLiteral("behindLiveMs")).toInteger() >= ms; };
    };
    QVERIFY(app.waitForState(behindAtLeast(4000)));
    QVERIFY(app.call(QStringLiteral("togglePlay")).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(4)));
    // Resuming must not jump to live: the 4 s gathered during the pause are still there once the
    // station plays again.
    QVERIFY(app.state().value(QStringLiteral("behindLiveMs")).toInteger() >= 4000);
    // The bar shows how far behind live the listener is, with the way back to it.
    const QString shot = app.tempPath(QStringLiteral("behind.png"));
    QVERIFY(app.send({{QStringLiteral("cmd"), QStringLiteral("screenshot")}, {QStringLiteral("path"), shot}})
                .value(QStringLiteral("ok"))
                .toBool());
    QVERIFY(QImage(shot).width() > 0);

    QVERIFY(!app.call(QStringLiteral("seekLive"), {QStringLiteral("back")}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("goLive")).value(QStringLiteral("ok")).toBool());
    // Up to one second behind counts as live.
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return s.value(QStringLiteral("behindLiveMs")).toInteger(-1) <= 1000; }));
    // The offset is in seconds, negative for back: -3 from near live should land about 3000 ms
    // behind, and the check for 2000 leaves a second of slack.
    QVERIFY(app.call(QStringLiteral("seekLive"), {-3}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(behindAtLeast(2000)));

    // Not every number of minutes is accepted: 7 is refused, while 0 is taken and shows in the
    // next snapshot.
    QVERIFY(!app.call(QStringLiteral("setTimeshiftMinutes"), {7}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.call(QStringLiteral("setTimeshiftMinutes"), {0}).value(QStringLiteral("ok")).toBool());
    QCOMPARE(app.state().value(QStringLiteral("timeshiftMinutes")).toInt(), 0);
    QCOMPARE(app.quit(), 0);
}

// No GUI application is needed here: the window belongs to the program's own process, and QImage
// loads the screenshot without one.
QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
