/*
 * These cases pin down how a timer record is read from JSON, written back as text, reduced for the
 * cloud settings and given its recording choices again. They also cover the time-of-day helpers
 * that the schedule uses. The tables run row by row through the slot of the same name without
 * "_data". Reading returns a Result, so the checks look at its success first and at the item only
 * after that.
 */
#include "models/catalog/schedule_item.h"
#include "state/schedule/schedule_rules.h"

#include <QtTest>

// The timer record as stored, and as the account's cloud settings carry it.
class TestScheduleItem : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void storedTextKeepsItsKeysInOrder();
    void recordingChoices_data();
    void recordingChoices();
    void listReading_data();
    void listReading();
    void timeRules_data();
    void timeRules();
    void minuteKeyIsNotZeroFilled();
    void sortingByTimeText();
};

// Rows that expect a failure still have to fill the remaining columns, but reading() returns
// before it looks at them. Their 0, empty and true values are therefore not expectations.
void TestScheduleItem::reading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("stationId");
    QTest::addColumn<QString>("stationName");
    QTest::addColumn<QString>("streamUrl");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("stored form") << QByteArray(
        R"({"id":"1700000000000","time":"07:30","stationId":42,"stationName":"Uno",)"
        R"("streamUrl":"/s/42","enabled":false})")
                                 << true << qint64(42) << "Uno"
                                 << "/s/42" << false;
    QTest::newRow("cloud form: no name, no address")
        << QByteArray(R"({"id":"1","time":"07:30","stationId":42,"enabled":true})") << true << qint64(42) << ""
        << "" << true;
    // The station id may come as a number or as text. With no "enabled" key the timer counts as
    // switched on, so the row expects true.
    QTest::newRow("id as text") << QByteArray(R"({"id":"1","time":"07:30","stationId":"42"})") << true << qint64(42)
                                << ""
                                << "" << true;
    // Text that is no number does not fail the record. It reads as station 0, the same as a
    // missing id.
    QTest::newRow("id text that is no number")
        << QByteArray(R"({"id":"1","time":"07:30","stationId":"x"})") << true << qint64(0) << ""
        << "" << true;
    QTest::newRow("no station id") << QByteArray(R"({"id":"1","time":"07:30"})") << true << qint64(0) << ""
                                   << "" << true;
    // A null falls back to the same default as a missing key, so "enabled":null gives true and not
    // false.
    QTest::newRow("nulls read as not given")
        << QByteArray(R"({"id":"1","time":"07:30","stationId":3,"stationName":null,"streamUrl":null,"enabled":null})")
        << true << qint64(3) << ""
        << "" << true;
    // The timer's own id is stricter than stationId: it has to be text, and the number 1 fails the
    // whole record.
    QTest::newRow("numeric id fails") << QByteArray(R"({"id":1,"time":"07:30"})") << false << qint64(0) << ""
                                      << "" << true;
    QTest::newRow("missing time fails") << QByteArray(R"({"id":"1"})") << false << qint64(0) << ""
                                        << "" << true;
    QTest::newRow("numeric name fails") << QByteArray(R"({"id":"1","time":"07:30","stationName":5})") << false
                                        << qint64(0) << ""
                                        << "" << true;
    QTest::newRow("text switch fails") << QByteArray(R"({"id":"1","time":"07:30","enabled":"yes"})") << false
                                       << qint64(0) << ""
                                       << "" << true;
}

void TestScheduleItem::reading()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    // Text that QJsonDocument cannot parse becomes an empty object here. Keep the fixtures well
    // formed, so that a failing row fails for the reason its name gives.
    const Result<ScheduleItem> item
        = ScheduleItem::fromJson(JsonMap::fromJsonObject(QJsonDocument::fromJson(json).object()));
    QCOMPARE(item.ok(), ok);
    if (!ok) {
        QVERIFY(!item.error().isEmpty());
        return;
    }
    // QTEST compares with the named column of the current row, so these columns need no QFETCH of
    // their own.
    QTEST(item->stationId(), "stationId");
    QTEST(item->stationName(), "stationName");
    QTEST(item->streamUrl(), "streamUrl");
    QTEST(item->enabled(), "enabled");
}

void TestScheduleItem::storedTextKeepsItsKeysInOrder()
{
    // The quotes in the name make the test cover escaping in both directions, writing and reading.
    const ScheduleItem item({QStringLiteral("1700000000000"), QStringLiteral("19:05"), 42,
        QStringLiteral("Radio \"Uno\""), QStringLiteral("/s/42"), true});
    // withEnabled() hands back a changed copy. The first element must still be written with true
    // after the call.
    const QString text = ScheduleItem::listToJsonText({item, item.withEnabled(false)});
    // The comparison is on the exact text, so key order and the lack of spaces count. A timer that
    // does not record adds no recording keys: "enabled" is the last one.
    const QString first = QStringLiteral("{\"id\":\"1700000000000\",\"time\":\"19:05\",\"stationId\":42,"
                                         "\"stationName\":\"Radio \\\"Uno\\\"\",\"streamUrl\":\"/s/42\",");
    QCOMPARE(text, u'[' + first + QStringLiteral("\"enabled\":true},") + first + QStringLiteral("\"enabled\":false}]"));
    const Result<QList<ScheduleItem>> back = ScheduleItem::listFromJsonText(text);
    QVERIFY(back.ok());
    QCOMPARE(back->size(), 2);
    QCOMPARE(back->at(0).stationName(), item.stationName());
    QVERIFY(!back->at(1).enabled());
}

// Without recording keys the defaults are 0 minutes, switching the station on and muting off.
// Wrong types and a negative length fail the record and are not replaced by these defaults.
void TestScheduleItem::recordingChoices_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("minutes");
    QTest::addColumn<bool>("switchStation");
    QTest::addColumn<bool>("muted");
    QTest::newRow("a timer that plays") << QByteArray(R"({"id":"1","time":"21:00"})") << true << 0.0 << true << false;
    QTest::newRow("an hour, silenced") << QByteArray(
        R"({"id":"1","time":"21:00","recordMinutes":60,"switchStation":true,"muted":true})")
                                       << true << 60.0 << true << true;
    // A quarter of a minute must survive as a fraction. Cut to a whole number it would be 0, and
    // records() would turn false.
    QTest::newRow("a fraction, on the side")
        << QByteArray(R"({"id":"1","time":"21:00","recordMinutes":0.25,"switchStation":false})") << true << 0.25
        << false << false;
    QTest::newRow("negative length fails")
        << QByteArray(R"({"id":"1","time":"21:00","recordMinutes":-5})") << false << 0.0 << true << false;
    QTest::newRow("length as text fails")
        << QByteArray(R"({"id":"1","time":"21:00","recordMinutes":"60"})") << false << 0.0 << true << false;
    QTest::newRow("switch as text fails")
        << QByteArray(R"({"id":"1","time":"21:00","recordMinutes":5,"switchStation":"no"})") << false << 0.0 << true
        << false;
    QTest::newRow("muted as number fails")
        << QByteArray(R"({"id":"1","time":"21:00","recordMinutes":5,"muted":1})") << false << 0.0 << true << false;
}

void TestScheduleItem::recordingChoices()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(double, minutes);
    const Result<ScheduleItem> item
        = ScheduleItem::fromJson(JsonMap::fromJsonObject(QJsonDocument::fromJson(json).object()));
    QCOMPARE(item.ok(), ok);
    if (!ok) {
        QVERIFY(!item.error().isEmpty());
        return;
    }
    QCOMPARE(item->recordMinutes(), minutes);
    // Whether a timer records follows from its length alone: 0 means that it only plays, and 0.25
    // already records.
    QCOMPARE(item->records(), minutes > 0);
    QTEST(item->switchStation(), "switchStation");
    QTEST(item->muted(), "muted");
    // Stored and read back the same; the account's copy carries none of it, and takes it back from
    // the timer of this computer.
    const Result<QList<ScheduleItem>> back = ScheduleItem::listFromJsonText(ScheduleItem::listToJsonText({*item}));
    QVERIFY(back.ok());
    QCOMPARE(back->first().recordMinutes(), minutes);
    QCOMPARE(back->first().switchStation(), item->switchStation());
    QCOMPARE(back->first().muted(), item->muted());
    // The cloud form must be readable by the same fromJson() and must come back as a timer that
    // does not record, even for the 60 minute row.
    const Result<ScheduleItem> cloud = ScheduleItem::fromJson(item->toCloudJson());
    QVERIFY(cloud.ok());
    QVERIFY(!cloud->records());
    // Only the recording choices are checked after the merge. They have to equal those of the
    // local item, since the cloud copy has lost them.
    const ScheduleItem merged = cloud->withRecordingOf(*item);
    QCOMPARE(merged.recordMinutes(), minutes);
    QCOMPARE(merged.muted(), item->muted());
    QCOMPARE(merged.switchStation(), item->switchStation());
}

// A count of -1 stands for a list that could not be read. It keeps a failure apart from the empty
// array, which succeeds with 0 items.
void TestScheduleItem::listReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");

    QTest::newRow("empty array") << "[]" << 0;
    QTest::newRow("two items") << R"([{"id":"1","time":"07:30"},{"id":"2","time":"08:00"}])" << 2;
    QTest::newRow("not JSON") << "[{" << -1;
    QTest::newRow("an object") << R"({"id":"1","time":"07:30"})" << -1;
    // One bad element fails the whole list. The good item before it is not returned on its own.
    QTest::newRow("an element that is no object") << R"([{"id":"1","time":"07:30"},3])" << -1;
    QTest::newRow("one unreadable item") << R"([{"id":"1","time":"07:30"},{"id":2,"time":"08:00"}])" << -1;
}

void TestScheduleItem::listReading()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    const Result<QList<ScheduleItem>> items = ScheduleItem::listFromJsonText(text);
    QCOMPARE(items.ok() ? int(items->size()) : -1, count);
}

// A valid time has exactly two digits, a colon and two digits, from 00:00 to 23:59. "+7:30" is
// worth its row: it has the right length, and toInt() would accept "+7" as 7.
void TestScheduleItem::timeRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("timeOfDay");

    QTest::newRow("morning") << "07:30" << true;
    QTest::newRow("midnight") << "00:00" << true;
    QTest::newRow("last minute") << "23:59" << true;
    QTest::newRow("hour 24") << "24:00" << false;
    QTest::newRow("minute 60") << "12:60" << false;
    QTest::newRow("one-digit hour") << "7:30" << false;
    QTest::newRow("sign") << "+7:30" << false;
    QTest::newRow("other separator") << "07.30" << false;
    QTest::newRow("empty") << "" << false;
}

void TestScheduleItem::timeRules()
{
    QFETCH(QString, text);
    QTEST(ScheduleRules::isTimeOfDay(text), "timeOfDay");
    // Valid texts must also survive the way through numbers: "07:30" is cut into 7 and 30, and
    // timeText() has to put the leading zero back.
    if (ScheduleRules::isTimeOfDay(text))
        QCOMPARE(ScheduleRules::timeText(text.left(2).toInt(), text.right(2).toInt()), text);
}

// The key names one minute, so the 59 seconds are dropped. Month and day stay without a leading
// zero while the time keeps its own, which gives "2025-3-5-07:30".
void TestScheduleItem::minuteKeyIsNotZeroFilled()
{
    QCOMPARE(
        ScheduleRules::minuteKey(QDateTime(QDate(2025, 3, 5), QTime(7, 30, 59))), QStringLiteral("2025-3-5-07:30"));
    QCOMPARE(
        ScheduleRules::minuteKey(QDateTime(QDate(2025, 12, 25), QTime(19, 5))), QStringLiteral("2025-12-25-19:05"));
}

// Zero-filled times sort as text in the order of the day: 07:05, 07:30, 18:00, 19:05. The ids are
// given out of order, so d, b, a, c can only come from sorting.
void TestScheduleItem::sortingByTimeText()
{
    const auto item = [](const char* id, const char* time) {
        return ScheduleItem({QString::fromLatin1(id), QString::fromLatin1(time), 1, {}, {}, true});
    };
    QStringList ids;
    for (const ScheduleItem& i :
        ScheduleRules::sortedByTime({item("a", "18:00"), item("b", "07:30"), item("c", "19:05"), item("d", "07:05")}))
        ids.append(i.id());
    QCOMPARE(ids, QStringList({"d", "b", "a", "c"}));
}

// The class is declared in a .cpp file, so the moc output has to be included at the end, after the
// class is complete.
QTEST_GUILESS_MAIN(TestScheduleItem)
#include "tst_schedule_item.moc"
