// The account records as the service sends them: the lenient readers, and the settings written back
// with all their keys.
#include "models/listener/listener_account.h"
#include "models/listener/listener_auth_result.h"
#include "models/listener/listener_settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using IdList = QList<qint64>;
using OptionalText = std::optional<QString>;
using OptionalId = std::optional<qint64>;

namespace {

// Text that does not parse gives an empty map without a report. The detour through QJsonObject
// also sorts the keys, so the order of the source text is not kept.
JsonMap mapOf(const QByteArray& json)
{
    return JsonMap::fromJsonObject(QJsonDocument::fromJson(json).object());
}

// Gives the keys in the order in which the map holds them, which is what settingsWriting()
// compares.
QStringList keysOf(const JsonMap& map)
{
    QStringList keys;
    for (const auto& field : map.fields())
        keys.append(field.first);
    return keys;
}

} // namespace

class TestListenerRecords : public QObject {
    Q_OBJECT
private slots:
    void accountReading_data();
    void accountReading();
    void accountKeepsAGivenToken();
    void idLists_data();
    void idLists();
    void settingsReading_data();
    void settingsReading();
    void settingsWriting();
    void settingsWithoutTimeWriteNow();
    void settingsRoundTrip();
    void authResultForms();
};

void TestListenerRecords::accountReading_data()
{
    // The columns after "ok" count only for rows that succeed. Rows that fail fill them with
    // placeholders, because accountReading() returns before it reads them.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("token");
    QTest::addColumn<IdList>("favorites");
    QTest::addColumn<bool>("hasSettings");

    // The token at the top level wins over the one inside the user. Of the ids, 3 and "4" are
    // read, while 0, -2 and "x" are dropped, as an id must be above zero.
    QTest::newRow("top-level token, nested user, lenient ids")
        << QByteArray(R"({"token":"t-1","user":{"id":5,"email":"a@b.it","name":"Ada","token":"inner"},)"
                      R"("favoriteIds":[3,"4",0,-2,"x"]})")
        << true << qint64(5) << "a@b.it"
        << "Ada"
        << "t-1" << IdList{3, 4} << false;
    // The answer has no list of its own, so the ids come from its settings: 9 and "10" give 9 and
    // 10.
    QTest::newRow("favourites from the settings when the answer has none")
        << QByteArray(R"({"user":{"id":"6"},"settings":{"favoriteIds":[9,"10"]}})") << true << qint64(6) << ""
        << ""
        << "" << IdList{9, 10} << true;
    QTest::newRow("null favourites fall back to the settings too")
        << QByteArray(R"({"user":{"id":6},"favoriteIds":null,"settings":{"favoriteIds":[9]}})") << true << qint64(6)
        << ""
        << ""
        << "" << IdList{9} << true;
    // An empty list is an answer and not a gap: it must hide the 9 in the settings, or a listener
    // without favourites would get old ones back.
    QTest::newRow("an empty list is the answer's own")
        << QByteArray(R"({"user":{"id":6},"favoriteIds":[],"settings":{"favoriteIds":[9]}})") << true << qint64(6) << ""
        << ""
        << "" << IdList{} << true;
    QTest::newRow("no user: the top level")
        << QByteArray(R"({"id":7,"email":"c@d.it","name":"Cy","token":"t-7"})") << true << qint64(7) << "c@d.it"
        << "Cy"
        << "t-7" << IdList{} << false;
    // A user of the wrong kind is passed over, not refused, and the fields are looked up at the
    // top level as if there were no user.
    QTest::newRow("a user that is no object: the top level")
        << QByteArray(R"({"user":"x","id":8})") << true << qint64(8) << ""
        << ""
        << "" << IdList{} << false;
    // The text is not split at its comma; it simply gives no ids. The settings are stricter and
    // fail on a list of the wrong kind.
    QTest::newRow("favourites that are no list are none")
        << QByteArray(R"({"id":8,"favoriteIds":"3,4"})") << true << qint64(8) << ""
        << ""
        << "" << IdList{} << false;
    // 2.9 is cut to 2, and the repeated 3 is kept, so whoever needs unique ids has to see to that.
    QTest::newRow("duplicates stay") << QByteArray(R"({"id":8,"favoriteIds":[3,3,2.9]})") << true << qint64(8) << ""
                                     << ""
                                     << "" << IdList{3, 3, 2} << false;
    // Ids are read leniently, but texts such as the e-mail and the token must be texts when they
    // are present.
    QTest::newRow("an e-mail that is no text fails")
        << QByteArray(R"({"user":{"id":5,"email":5}})") << false << qint64(0) << ""
        << ""
        << "" << IdList{} << false;
    QTest::newRow("a token that is no text fails") << QByteArray(R"({"id":5,"token":12})") << false << qint64(0) << ""
                                                   << ""
                                                   << "" << IdList{} << false;
    // The account cannot be read without its settings when they are sent: a volume that is a text
    // fails the whole answer.
    QTest::newRow("unreadable settings fail")
        << QByteArray(R"({"id":5,"settings":{"volume":"loud"}})") << false << qint64(0) << ""
        << ""
        << "" << IdList{} << false;
}

void TestListenerRecords::accountReading()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const Result<ListenerAccount> account = ListenerAccount::fromJson(mapOf(json));
    QCOMPARE(account.ok(), ok);
    if (!ok) {
        // A refusal must say why, so an empty error text counts as a failure of the test.
        QVERIFY(!account.error().isEmpty());
        return;
    }
    // QTEST compares with the column of that name in the current row, so these names must match
    // those in accountReading_data().
    QTEST(account->id(), "id");
    QTEST(account->email(), "email");
    QTEST(account->name(), "name");
    QTEST(account->token(), "token");
    QTEST(account->favoriteIds(), "favorites");
    QTEST(account->settings().has_value(), "hasSettings");
}

void TestListenerRecords::accountKeepsAGivenToken()
{
    const JsonMap answer = mapOf(R"({"user":{"id":5},"token":"from-answer"})");
    // A token passed by the caller wins over the one in the answer, and it also stands when the
    // answer has none.
    QCOMPARE(ListenerAccount::fromJson(answer, QStringLiteral("in-use"))->token(), QStringLiteral("in-use"));
    QCOMPARE(ListenerAccount::fromJson(mapOf(R"({"user":{"id":5}})"), QStringLiteral("in-use"))->token(),
        QStringLiteral("in-use"));
}

void TestListenerRecords::idLists_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<IdList>("ids");

    // Null, true and "x" do not turn into ids, 0 and -2 are not above zero, and 5.7 is cut to 5,
    // which leaves 3, 4 and 5.
    QTest::newRow("lenient elements") << QByteArray(R"({"v":[3,"4",0,-2,"x",null,true,5.7]})") << IdList{3, 4, 5};
    // Neither a value of another kind nor a missing one is an error for this reader: both give an
    // empty list.
    QTest::newRow("not a list") << QByteArray(R"({"v":{"a":1}})") << IdList{};
    QTest::newRow("missing") << QByteArray(R"({})") << IdList{};
}

void TestListenerRecords::idLists()
{
    QFETCH(QByteArray, json);
    QTEST(ListenerAccount::asIntList(mapOf(json).value(QLatin1StringView("v"))), "ids");
}

void TestListenerRecords::settingsReading_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("scheduleEnabled");
    QTest::addColumn<OptionalId>("autoPlayStationId");
    QTest::addColumn<IdList>("favorites");
    QTest::addColumn<int>("timers");

    // The default arguments describe empty settings: the schedule on, no station, no favourites
    // and no timers. A row names only what differs, and a failing row stops after its false, since
    // the rest is not compared.
    const auto row = [](const char* name, const char* json, bool ok, bool scheduleEnabled = true,
                         OptionalId station = std::nullopt, IdList favorites = {}, int timers = 0) {
        QTest::newRow(name) << QByteArray(json) << ok << scheduleEnabled << station << favorites << timers;
    };
    // No key is required, and a schedule switch that is missing or null counts as on.
    row("empty: the schedule is on", "{}", true);
    row("null switch: on", R"({"scheduleEnabled":null})", true);
    row("switched off", R"({"scheduleEnabled":false})", true, false);
    row("station id as a text", R"({"autoPlayStationId":"12"})", true, true, 12);
    // A station id that cannot be read leaves the setting empty. It does not become 0 and does not
    // fail the settings.
    row("station id as a text that is no number", R"({"autoPlayStationId":"x"})", true, true, std::nullopt);
    row("station id as a fraction", R"({"autoPlayStationId":12.9})", true, true, 12);
    // True is not taken as station 1.
    row("station id as a bool", R"({"autoPlayStationId":true})", true, true, std::nullopt);
    row("favourites drop what they cannot read", R"({"favoriteIds":["7","x",0]})", true, true, std::nullopt, {7});
    // Null and true are dropped, 2.5 is cut to 2 and "-3" is not above zero, so only 2 remains.
    row("favourites: null and bools dropped, not zero", R"({"favoriteIds":[null,true,2.5,"-3"]})", true, true,
        std::nullopt, {2});
    // The 4 and the "x" are skipped without failing, which leaves two timers. The second has no
    // stationId and is still read.
    row("timers: objects read, other elements skipped",
        R"({"schedule":[{"id":"1","time":"07:30","stationId":"3"},4,"x",{"id":"2","time":"08:00"}]})", true, true,
        std::nullopt, {}, 2);
    // The id is a number where a text is needed. The missing stationId is not the cause, since the
    // row above reads a timer without one.
    row("a timer that cannot be read fails", R"({"schedule":[{"id":1,"time":"07:30"}]})", false);
    // From here on, each row has one value of the wrong kind, and each fails the settings as a
    // whole. Unlike the ids, switches, texts and the volume are not converted: "true" is not true,
    // and 1 is not a bool.
    row("a switch as a text fails", R"({"scheduleEnabled":"true"})", false);
    row("a schedule that is no list fails", R"({"schedule":{}})", false);
    row("favourites that are no list fail", R"({"favoriteIds":"7"})", false);
    row("a locale that is no text fails", R"({"localeCode":1})", false);
    row("a volume as a text fails", R"({"volume":"0.5"})", false);
    row("a chat flag as a number fails", R"({"liveChatVisible":1})", false);
    row("an auto-play flag as a text fails", R"({"autoPlayEnabled":"yes"})", false);
    row("a time that is no text fails", R"({"updatedAt":5})", false);
}

void TestListenerRecords::settingsReading()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const Result<ListenerSettings> settings = ListenerSettings::fromJson(mapOf(json));
    QCOMPARE(settings.ok(), ok);
    if (!ok) {
        QVERIFY(!settings.error().isEmpty());
        return;
    }
    QTEST(settings->scheduleEnabled(), "scheduleEnabled");
    QTEST(settings->autoPlayStationId(), "autoPlayStationId");
    QTEST(settings->favoriteIds(), "favorites");
    // The column is an int and QTEST compares values of one type, so the size is cast.
    QTEST(int(settings->schedule().size()), "timers");
}

void TestListenerRecords::settingsWriting()
{
    ListenerSettings::Fields f;
    // All fields are set, to values that differ from those of empty settings, so a field that is
    // not written cannot pass unnoticed.
    f.updatedAt = Timestamp::parseIso8601(u"2026-03-05T12:34:56.789Z");
    f.favoriteIds = {7, 3};
    f.scheduleEnabled = false;
    f.schedule = {ScheduleItem({QStringLiteral("1700000000000"), QStringLiteral("07:30"), 42, QStringLiteral("Uno"),
        QStringLiteral("/s/42"), false})};
    f.autoPlayEnabled = true;
    f.autoPlayStationId = 42;
    f.localeCode = QStringLiteral("en");
    f.volume = 0.65;
    f.liveChatVisible = false;
    const JsonMap map = ListenerSettings(f).toJson();

    // The order is checked on the map itself, because a QJsonObject sorts its keys and would hide
    // a change of order.
    QCOMPARE(keysOf(map),
        QStringList({"updatedAt", "favoriteIds", "scheduleEnabled", "schedule", "autoPlayEnabled", "autoPlayStationId",
            "localeCode", "volume", "liveChatVisible"}));
    const QJsonObject json = map.toJsonObject();
    QCOMPARE(json.value("updatedAt").toString(), QStringLiteral("2026-03-05T12:34:56.789Z"));
    // The ids keep the order they were given in: 7 before 3, not sorted.
    QCOMPARE(json.value("favoriteIds").toArray(), QJsonArray({7, 3}));
    QCOMPARE(json.value("scheduleEnabled"), QJsonValue(false));
    // The timer's name and address stay on this computer.
    QCOMPARE(json.value("schedule").toArray(),
        QJsonArray({QJsonObject{{"id", "1700000000000"}, {"time", "07:30"}, {"stationId", 42}, {"enabled", false}}}));
    QCOMPARE(json.value("autoPlayEnabled"), QJsonValue(true));
    QCOMPARE(json.value("autoPlayStationId").toInteger(), 42);
    QCOMPARE(json.value("localeCode").toString(), QStringLiteral("en"));
    QCOMPARE(json.value("volume").toDouble(), 0.65);
    QCOMPARE(json.value("liveChatVisible"), QJsonValue(false));
}

void TestListenerRecords::settingsWithoutTimeWriteNow()
{
    // The two readings of the clock enclose the call, so the time written for settings without one
    // must lie between them.
    const Timestamp before = Timestamp::nowUtc();
    const JsonMap map = ListenerSettings().toJson();
    const Timestamp after = Timestamp::nowUtc();

    // All nine keys are written even when nothing is set.
    QCOMPARE(map.size(), 9);
    const JsonValue& updated = map.value(QLatin1StringView("updatedAt"));
    QVERIFY(updated.isString());
    QVERIFY(updated.text().endsWith(u'Z'));
    const std::optional<Timestamp> written = Timestamp::parseIso8601(updated.textView());
    QVERIFY(written);
    // Written with milliseconds: compare at that precision.
    QVERIFY(written->microsSinceEpoch() >= before.microsSinceEpoch() / 1000 * 1000);
    // The upper end needs no allowance, since cutting to milliseconds can only make the written
    // time earlier.
    QVERIFY(written->microsSinceEpoch() <= after.microsSinceEpoch());
    // A setting without a value is written as null and not left out.
    for (const char* key : {"autoPlayEnabled", "autoPlayStationId", "localeCode", "volume", "liveChatVisible"})
        QVERIFY2(map.value(QLatin1StringView(key)).isNull(), key);
    QVERIFY(map.value(QLatin1StringView("scheduleEnabled")).isTrue());
    // Lists without elements are written as empty lists, unlike the single values above, which
    // become null.
    QCOMPARE(map.toJsonObject().value("favoriteIds").toArray(), QJsonArray());
    QCOMPARE(map.toJsonObject().value("schedule").toArray(), QJsonArray());
}

void TestListenerRecords::settingsRoundTrip()
{
    ListenerSettings::Fields f;
    // The time has whole milliseconds, the precision in which it is written, so it can come back
    // equal.
    f.updatedAt = Timestamp::parseIso8601(u"2026-03-05T12:34:56.789Z");
    f.favoriteIds = {7};
    f.schedule = {ScheduleItem(
        {QStringLiteral("1"), QStringLiteral("07:30"), 42, QStringLiteral("Uno"), QStringLiteral("/s/42"), true})};
    f.autoPlayStationId = 42;
    // A whole number given as volume must return as the double 1 and must not be refused or lost.
    f.volume = 1;
    const Result<ListenerSettings> back = ListenerSettings::fromJson(ListenerSettings(f).toJson());
    QVERIFY(back.ok());
    QCOMPARE(back->updatedAt(), f.updatedAt);
    QCOMPARE(back->favoriteIds(), f.favoriteIds);
    QCOMPARE(back->autoPlayStationId(), f.autoPlayStationId);
    QCOMPARE(back->volume(), std::optional<double>(1));
    // Fields that were not set are written as null and must come back as absent, not as false or
    // an empty text.
    QCOMPARE(back->autoPlayEnabled(), std::nullopt);
    QCOMPARE(back->localeCode(), std::nullopt);
    QCOMPARE(back->schedule().size(), 1);
    QCOMPARE(back->schedule().constFirst().stationId(), 42);
    // The station's name is not part of the written timer, so "Uno" comes back as an empty text
    // while the station id 42 remains.
    QCOMPARE(back->schedule().constFirst().stationName(), QString());
}

void TestListenerRecords::authResultForms()
{
    const ListenerAuthResult waiting = ListenerAuthResult::needsEmailConfirmation();
    // The two forms exclude each other: a result that waits for the e-mail has a message code and
    // no account, and a signed-in one has an account and no code.
    QVERIFY(!waiting.account());
    QVERIFY(waiting.requiresEmailConfirmation());
    QCOMPARE(waiting.messageCode(), OptionalText(QStringLiteral("VL-A10")));

    const ListenerAuthResult signedIn = ListenerAuthResult::signedIn(ListenerAccount({5}));
    // The first member of the braces is the account's id; the members left out keep their
    // defaults.
    QCOMPARE(signedIn.account()->id(), 5);
    QVERIFY(!signedIn.requiresEmailConfirmation());
    QCOMPARE(signedIn.messageCode(), std::nullopt);
}

// Runs the tests without a GUI application. The moc file included below is needed because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestListenerRecords)
#include "tst_listener_records.moc"
