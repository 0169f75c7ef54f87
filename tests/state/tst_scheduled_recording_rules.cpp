/*
 * Checks the reckoning behind recording timers on plain values: which of them were missed since
 * the last run, how a length is worded, and how many minutes lie between two times of day. The
 * rules are called without an object, and the present moment is an argument, so the rows can place
 * it to the second and nothing has to be waited for. In the rows on missed timers an invalid date
 * stands for no last run or for nothing missed.
 */
#include "state/scheduled_recording/scheduled_recording_rules.h"

#include <QtTest>

namespace {

const QDate aDay(2025, 3, 5);

// The time doubles as the id, so a test can tell from an entry which time it came from. With
// `minutes` at 0 the timer plays and does not record.
ScheduleItem timer(const QString& time, double minutes, bool enabled = true)
{
    ScheduleItem::Fields f;
    f.id = time;
    f.time = time;
    f.stationId = 2;
    f.recordMinutes = minutes;
    f.enabled = enabled;
    return ScheduleItem(std::move(f));
}

} // namespace

// The pure rules of recording timers.
class TestScheduledRecordingRules : public QObject {
    Q_OBJECT
private slots:
    void missedSince_data();
    void missedSince();
    void lengthText_data();
    void lengthText();
    void minutesUntil_data();
    void minutesUntil();
};

void TestScheduledRecordingRules::missedSince_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QDateTime>("lastRun");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QDateTime>("missedAt");
    const QDateTime seven(aDay, QTime(7, 0));
    QTest::newRow("earlier today") << "06:30" << QDateTime(aDay, QTime(5, 0)) << seven << QDateTime(aDay, QTime(6, 30));
    QTest::newRow("yesterday") << "21:00" << QDateTime(aDay.addDays(-1), QTime(20, 0)) << seven
                               << QDateTime(aDay.addDays(-1), QTime(21, 0));
    // Days away: once, at its latest time.
    QTest::newRow("a week away") << "06:30" << QDateTime(aDay.addDays(-7), QTime(5, 0)) << seven
                                 << QDateTime(aDay, QTime(6, 30));
    // A last run at exactly 06:30 counts as there in time. One second earlier, in the next row,
    // the timer is missed, so the span begins just after the last run.
    QTest::newRow("running at the time") << "06:30" << QDateTime(aDay, QTime(6, 30)) << seven << QDateTime();
    QTest::newRow("running just before") << "06:30" << QDateTime(aDay, QTime(6, 29, 59)) << seven
                                         << QDateTime(aDay, QTime(6, 30));
    // The timer can still start during its own minute: at 06:30:59 it is not missed, at 06:31:00
    // it is.
    QTest::newRow("its minute is not over")
        << "06:30" << QDateTime(aDay, QTime(5, 0)) << QDateTime(aDay, QTime(6, 30, 59)) << QDateTime();
    QTest::newRow("just over") << "06:30" << QDateTime(aDay, QTime(5, 0)) << QDateTime(aDay, QTime(6, 31))
                               << QDateTime(aDay, QTime(6, 30));
    QTest::newRow("later today") << "08:00" << QDateTime(aDay, QTime(6, 0)) << seven << QDateTime();
    // With no last run there is no span to look through, so nothing is reported.
    QTest::newRow("no run on record") << "06:30" << QDateTime() << seven << QDateTime();
}

void TestScheduledRecordingRules::missedSince()
{
    QFETCH(QString, time);
    QFETCH(QDateTime, lastRun);
    QFETCH(QDateTime, now);
    QFETCH(QDateTime, missedAt);
    // A timer that plays and one switched off at the same time never count.
    const QList<ScheduleItem> items{timer(time, 0), timer(time, 30, false), timer(time, 30)};
    // All three timers share one time and id, so the size of the result is what shows that two
    // were passed over.
    const QList<ScheduledRecordingEntry> missed = ScheduledRecordingRules::missedSince(
        items, lastRun.isValid() ? std::optional<QDateTime>(lastRun) : std::nullopt, now);
    QCOMPARE(missed.size(), missedAt.isValid() ? 1 : 0);
    if (missedAt.isValid()) {
        QCOMPARE(missed.first().dueAt(), missedAt);
        QCOMPARE(missed.first().outcome(), ScheduledRecordingEntry::missed);
        QCOMPARE(missed.first().timerId(), time);
    }
}

void TestScheduledRecordingRules::lengthText_data()
{
    QTest::addColumn<double>("minutes");
    QTest::addColumn<QString>("text");
    // Below a minute the length is told in seconds: 0.1 × 60 is 6. From an hour on, minutes are
    // added only when some are left, as 90 shows against 60 and 180.
    QTest::newRow("seconds") << 0.1 << "6 s";
    QTest::newRow("minutes") << 45.0 << "45 min";
    QTest::newRow("an hour") << 60.0 << "1 h";
    QTest::newRow("an hour and a half") << 90.0 << "1 h 30 min";
    QTest::newRow("three hours") << 180.0 << "3 h";
}

void TestScheduledRecordingRules::lengthText()
{
    QFETCH(double, minutes);
    // QTEST compares with the row's "text" column itself, so that column is not fetched above.
    QTEST(ScheduledRecordingRules::lengthText(minutes), "text");
}

void TestScheduledRecordingRules::minutesUntil_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    QTest::addColumn<int>("minutes");
    QTest::newRow("same evening") << "21:00"
                                  << "22:30" << 90;
    // An end earlier than its start belongs to the next day: 30 minutes to midnight and 15 after
    // it make 45.
    QTest::newRow("past midnight") << "23:30"
                                   << "00:15" << 45;
    // Equal times mean a full day, 1440 minutes, which leaves 0 free to mean that a time could not
    // be read.
    QTest::newRow("the same time is a day") << "07:00"
                                            << "07:00" << 24 * 60;
    QTest::newRow("not a time") << "07:00"
                                << "7h" << 0;
}

void TestScheduledRecordingRules::minutesUntil()
{
    QFETCH(QString, from);
    QFETCH(QString, until);
    QTEST(ScheduledRecordingRules::minutesUntil(from, until), "minutes");
}

QTEST_GUILESS_MAIN(TestScheduledRecordingRules)
#include "tst_scheduled_recording_rules.moc"
