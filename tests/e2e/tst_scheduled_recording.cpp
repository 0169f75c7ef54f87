/*
 * Two tests each start a dev service and the program on a fresh profile, then drive it by named
 * calls and read the result from state snapshots. The first sends addSchedule with malformed
 * recording choices and expects an error and an empty schedule. The second plays station 3, sets a
 * six-second recording of station 2 for the next full minute, waits until a snapshot reports it as
 * recorded, and then probes the file the entry names. The service must have its port before its
 * origin goes into the program's environment, and the catalog must be shown before a call names a
 * station.
 */
#include "support/automation_client.h"
#include "support/dev_service_process.h"
#include "support/media_probe.h"

#include <QDir>
#include <QJsonArray>
#include <QTime>
#include <QtTest>

// A recording timer in the real program, set through the automation socket for the coming minute: it
// records on its own while another station plays, as the listener would leave it.
class TestScheduledRecording : public QObject {
    Q_OBJECT
private slots:
    void refusesRecordingChoicesThatAreNot_data();
    void refusesRecordingChoicesThatAreNot();
    void aTimerForTheComingMinuteRecordsOnItsOwn();
};

void TestScheduledRecording::refusesRecordingChoicesThatAreNot_data()
{
    // The column holds a QJsonValue rather than an object, because one row passes a bare number
    // where the object belongs.
    QTest::addColumn<QJsonValue>("choices");
    QTest::newRow("no length") << QJsonValue(QJsonObject{{QStringLiteral("muted"), true}});
    QTest::newRow("zero minutes") << QJsonValue(QJsonObject{{QStringLiteral("record"), 0}});
    QTest::newRow("a text for minutes") << QJsonValue(QJsonObject{{QStringLiteral("record"), QStringLiteral("60")}});
    // A day has 24 * 60 = 1440 minutes, so 1441 is the first whole number beyond it.
    QTest::newRow("more than a day") << QJsonValue(QJsonObject{{QStringLiteral("record"), 1441}});
    // Five minutes is a plausible length, so the refusal has to come from the number 1 standing
    // where a boolean belongs.
    QTest::newRow("switch not a boolean")
        << QJsonValue(QJsonObject{{QStringLiteral("record"), 5}, {QStringLiteral("switchStation"), 1}});
    QTest::newRow("not an object") << QJsonValue(5);
    // The same key is accepted in the other test as "00:15"; here only the form of the time
    // differs.
    QTest::newRow("until no time") << QJsonValue(QJsonObject{{QStringLiteral("until"), QStringLiteral("7 pm")}});
}

void TestScheduledRecording::refusesRecordingChoicesThatAreNot()
{
    // Every row starts its own service and profile, so a timer wrongly kept by one row cannot show
    // up in the schedule of the next.
    QFETCH(QJsonValue, choices);
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    // Station and time are well formed in all rows; only the third argument varies.
    const QJsonObject refused = app.call(QStringLiteral("addSchedule"), {2, QStringLiteral("21:00"), choices});
    // A missing "ok" also reads as false, so the error text checked next is what tells a refusal
    // from an empty answer.
    QVERIFY(!refused.value(QStringLiteral("ok")).toBool());
    QVERIFY(!refused.value(QStringLiteral("error")).toString().isEmpty());
    QVERIFY(app.state().value(QStringLiteral("schedule")).toArray().isEmpty());
    QCOMPARE(app.quit(), 0);
}

void TestScheduledRecording::aTimerForTheComingMinuteRecordsOnItsOwn()
{
    DevServiceProcess service;
    QVERIFY(service.waitForPort());
    QTemporaryDir profile;
    AutomationClient app(AutomationClient::profileEnvironment(profile, service.origin()));
    QVERIFY(app.start());
    QVERIFY(app.waitForState(ShownState::catalogShown));
    // Station 3 has to be playing before the timer for station 2 exists; otherwise finding 3 at
    // the end would not show that the recording left it alone.
    QVERIFY(app.call(QStringLiteral("play"), {3}).value(QStringLiteral("ok")).toBool());
    QVERIFY(app.waitForState(ShownState::playing(3)));

    // The coming minute, never one that is about to pass before the call lands.
    const QTime due = QTime::currentTime().addSecs(QTime::currentTime().second() > 50 ? 120 : 60);
    // The format drops the seconds. At 14:05:20 the timer is set for 14:06, 40 seconds ahead; at
    // 14:05:55 it is 14:07, 65 seconds ahead, since 14:06 would be only five seconds away.
    const QString at = due.toString(QStringLiteral("HH:mm"));
    // 0.1 minutes are six seconds, which keeps the wait short and gives the length the file is
    // measured against below.
    const QJsonObject choices{
        {QStringLiteral("record"), 0.1}, {QStringLiteral("switchStation"), false}, {QStringLiteral("muted"), false}};
    QVERIFY(app.call(QStringLiteral("addSchedule"), {2, at, choices}).value(QStringLiteral("ok")).toBool());
    const QJsonObject timer = app.state().value(QStringLiteral("schedule")).toArray().first().toObject();
    QCOMPARE(timer.value(QStringLiteral("time")).toString(), at);
    QCOMPARE(timer.value(QStringLiteral("recordMinutes")).toDouble(), 0.1);
    QCOMPARE(timer.value(QStringLiteral("switchStation")).toBool(), false);
    QCOMPARE(timer.value(QStringLiteral("muted")).toBool(), false);
    QVERIFY(timer.value(QStringLiteral("records")).toBool());
    // Until a time of day: the minutes from the timer's time, past midnight too.
    QVERIFY(app.call(QStringLiteral("addSchedule"),
                   {4, QStringLiteral("23:30"), QJsonObject{{QStringLiteral("until"), QStringLiteral("00:15")}}})
                .value(QStringLiteral("ok"))
                .toBool());
    // The timer is looked up by its time, so the test does not depend on the order in which the
    // schedule lists the two.
    QJsonObject untilTimer;
    for (const QJsonValue& t : app.state().value(QStringLiteral("schedule")).toArray()) {
        if (t.toObject().value(QStringLiteral("time")).toString() == QStringLiteral("23:30"))
            untilTimer = t.toObject();
    }
    // 30 minutes from 23:30 to midnight and 15 more to 00:15 make 45.
    QCOMPARE(untilTimer.value(QStringLiteral("recordMinutes")).toDouble(), 45.0);
    // The call left switchStation out, so this pins its default: true, unlike the first timer,
    // which turned it off.
    QVERIFY(untilTimer.value(QStringLiteral("switchStation")).toBool());
    // Fields a timer always had stay as they were.
    QCOMPARE(timer.value(QStringLiteral("stationId")).toInteger(), 2);
    QVERIFY(timer.value(QStringLiteral("enabled")).toBool());

    QJsonObject entry;
    // The start lies at most about 69 seconds after the time was chosen and the recording takes
    // six, so the limit leaves about as much again. The entry is captured by reference: when the
    // wait succeeds it still holds the recorded entry, whose path is read below.
    QVERIFY(app.waitForState(
        [&entry](const QJsonObject& s) {
            const QJsonArray entries = s.value(QStringLiteral("scheduledRecordings")).toArray();
            entry = entries.isEmpty() ? QJsonObject() : entries.first().toObject();
            return entry.value(QStringLiteral("outcome")).toString() == QStringLiteral("recorded");
        },
        150000));
    // The listener's station played on throughout.
    const QJsonObject after = app.state();
    QCOMPARE(after.value(QStringLiteral("currentStationId")).toInteger(), 3);
    QVERIFY(after.value(QStringLiteral("isPlaying")).toBool());
    QVERIFY(!after.value(QStringLiteral("isRecording")).toBool());

    const QString path = entry.value(QStringLiteral("path")).toString();
    // Both sides are made absolute folder paths, so a trailing slash in the reported folder makes
    // no difference.
    QCOMPARE(
        QFileInfo(path).absolutePath(), QDir(after.value(QStringLiteral("recordingFolder")).toString()).absolutePath());
    const std::optional<ProbedAudio> audio = ProbedAudio::of(path);
    // The optional is tested before it is read: a file that cannot be probed fails here with its
    // path as the message.
    QVERIFY2(audio && audio->frames > 0, qPrintable(path));
    // 0.1 * 60 = 6 seconds are expected, and anything from 4 to 8 passes, which allows for the
    // stream's start and end.
    QVERIFY2(std::abs(audio->durationSeconds - 6.0) <= 2.0, qPrintable(QString::number(audio->durationSeconds)));
    QCOMPARE(app.quit(), 0);
}

QTEST_GUILESS_MAIN(TestScheduledRecording)
#include "tst_scheduled_recording.moc"
