#include "support/automation_client.h"
#include "support/dev_service_process.h"

#include <QJsonArray>
#include <QtTest>

namespace {

QProcessEnvironment programEnvironment(const QTemporaryDir& profile, const DevServiceProcess& service)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), profile.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("VELLORA_SERVICE_ORIGIN"), service.origin());
    return env;
}

bool catalogShown(const QJsonObject& s)
{
    return s.value(QStringLiteral("shellShown")).toBool() && !s.value(QStringLiteral("catalogRevision")).isNull();
}

QJsonObject call(AutomationClient& app, const QString& op, const QJsonArray& args = {})
{
    return app.send(
        {{QStringLiteral("cmd"), QStringLiteral("call")}, {QStringLiteral("op"), op}, {QStringLiteral("args"), args}},
        30000);
}

} // namespace

// The real program against the real dev service, driven through the automation socket.
class TestPlayback : public QObject {
    Q_OBJECT
private slots:
    void playThenStop();
    void aTimerPlaysItsStationAtItsMinute();
};

void TestPlayback::playThenStop()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(programEnvironment(profile, service));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(catalogShown));
    QVERIFY(app.state().value(QStringLiteral("currentStationId")).isNull());

    QVERIFY(call(app, QStringLiteral("play"), {4}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState([](const QJsonObject& s) {
        return s.value(QStringLiteral("isPlaying")).toBool()
            && s.value(QStringLiteral("currentStationId")).toInt() == 4;
    }));
    QVERIFY(app.state().value(QStringLiteral("playbackError")).isNull());
    // The service's now-playing answer arrives while the station plays.
    QVERIFY(app.waitForState(
        [](const QJsonObject& s) { return !s.value(QStringLiteral("nowPlayingTrackLine")).toString().isEmpty(); }));

    QVERIFY(call(app, QStringLiteral("stopPlayback")).value(QStringLiteral("ok")).toBool());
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
    AutomationClient app(programEnvironment(profile, service));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(catalogShown));

    QVERIFY(
        !call(app, QStringLiteral("addSchedule"), {4, QStringLiteral("7:30")}).value(QStringLiteral("ok")).toBool());
    QVERIFY(!call(app, QStringLiteral("removeSchedule"), {0}).value(QStringLiteral("ok")).toBool());
    const QDateTime now = QDateTime::currentDateTime();
    const QTime at = (now.time().second() < 40 ? now : now.addSecs(60)).time();
    const QString time = QTime(at.hour(), at.minute()).toString(QStringLiteral("HH:mm"));
    QVERIFY(call(app, QStringLiteral("addSchedule"), {6, time}).value(QStringLiteral("ok")).toBool());
    const QJsonArray schedule = app.state().value(QStringLiteral("schedule")).toArray();
    QCOMPARE(schedule.size(), 1);
    QCOMPARE(schedule.at(0)[QStringLiteral("time")].toString(), time);
    QCOMPARE(schedule.at(0)[QStringLiteral("stationId")].toInt(), 6);
    QVERIFY(schedule.at(0)[QStringLiteral("enabled")].toBool());

    QVERIFY(app.waitForState(
        [](const QJsonObject& s) {
            return s.value(QStringLiteral("isPlaying")).toBool()
                && s.value(QStringLiteral("currentStationId")).toInt() == 6;
        },
        90000));
    QVERIFY(!app.state().value(QStringLiteral("lastScheduleFireKey")).toString().isEmpty());
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestPlayback)
#include "tst_playback.moc"
