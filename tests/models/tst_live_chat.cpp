// The chat records read from the service's JSON: the capitalised alternatives, the accepted keys and
// the wrong kinds that make a message or a whole answer unreadable.
#include "models/listener/live_chat.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Text that fails to parse gives a null document, whose object() is empty, so a typo in a row's
// JSON would be tested as {} instead of being reported.
JsonMap mapOf(const QByteArray& json)
{
    return JsonMap::fromJsonObject(QJsonDocument::fromJson(json).object());
}

} // namespace

// QtTest runs each slot once for every row of the slot with the same name plus _data, so the two
// names must stay paired.
class TestLiveChatRecords : public QObject {
    Q_OBJECT
private slots:
    void message_data();
    void message();
    void unreadableMessage_data();
    void unreadableMessage();
    void snapshot_data();
    void snapshot();
};

// Values are streamed in the order the columns were added, and the column names are the strings
// that message() looks up, so a renamed column must change in both places.
void TestLiveChatRecords::message_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isEmoji");
    QTest::addColumn<bool>("isStaff");

    QTest::newRow("lower camel") << QByteArray(R"({"id":7,"name":"Ada","text":"ciao","isEmoji":false,"isStaff":true})")
                                 << qint64(7) << "Ada"
                                 << "ciao" << false << true;
    QTest::newRow("capitalised") << QByteArray(R"({"Id":8,"Name":"Bo","Text":"hey","IsEmoji":true,"IsStaff":true})")
                                 << qint64(8) << "Bo"
                                 << "hey" << true << true;
    QTest::newRow("null falls back to the capitalised key")
        << QByteArray(R"({"id":null,"Id":9,"name":null,"Name":"Cy","text":"x"})") << qint64(9) << "Cy"
        << "x" << false << false;
    // When both spellings hold a value the lower camel one is taken: id 1 beats Id 2. The missing
    // text is read as an empty string.
    QTest::newRow("lower camel wins") << QByteArray(R"({"id":1,"Id":2,"name":"a","Name":"b"})") << qint64(1) << "a"
                                      << "" << false << false;
    // Flags do not follow that precedence: a true under either spelling is enough, so the false
    // under isEmoji does not hide IsEmoji.
    QTest::newRow("isEmoji false but IsEmoji true")
        << QByteArray(R"({"id":3,"isEmoji":false,"IsEmoji":true})") << qint64(3) << ""
        << "" << true << false;
    // The string "true" and the number 1 both read as false, and neither makes the message
    // unreadable.
    QTest::newRow("only the literal true counts")
        << QByteArray(R"({"id":4,"isEmoji":"true","IsStaff":1})") << qint64(4) << ""
        << "" << false << false;
    QTest::newRow("id as text") << QByteArray(R"({"id":"42"})") << qint64(42) << ""
                                << "" << false << false;
    QTest::newRow("id truncated") << QByteArray(R"({"id":12.9})") << qint64(12) << ""
                                  << "" << false << false;
    // An id that is no number costs only the id, which becomes 0; the message itself still reads.
    QTest::newRow("id unreadable gives 0") << QByteArray(R"({"id":"x1","listenerId":"any"})") << qint64(0) << ""
                                           << "" << false << false;
}

void TestLiveChatRecords::message()
{
    QFETCH(QByteArray, json);
    const Result<LiveChatMessage> message = LiveChatMessage::fromJson(mapOf(json));
    // The check returns from the slot on failure, so the accessors below are reached only when
    // there is a message.
    QVERIFY2(message.ok(), qPrintable(message.error()));
    QTEST(message->id(), "id");
    QTEST(message->name(), "name");
    QTEST(message->text(), "text");
    QTEST(message->isEmoji(), "isEmoji");
    QTEST(message->isStaff(), "isStaff");
}

// Only the text fields are strict about their kind: a number, list or object there fails the
// message instead of being converted.
void TestLiveChatRecords::unreadableMessage_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("name a number") << QByteArray(R"({"id":1,"name":5})");
    QTest::newRow("capitalised text a list") << QByteArray(R"({"id":1,"Text":[]})");
    QTest::newRow("text an object") << QByteArray(R"({"id":1,"text":{}})");
}

void TestLiveChatRecords::unreadableMessage()
{
    QFETCH(QByteArray, json);
    QVERIFY(!LiveChatMessage::fromJson(mapOf(json)).ok());
}

// In the rows that expect failure, the id and the list are fillers that are never compared.
void TestLiveChatRecords::snapshot_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("latestId");
    QTest::addColumn<QList<qint64>>("ids");

    // The 12.7 is cut to 12, and the number among the reactions does not spoil the answer.
    QTest::newRow("full") << QByteArray(R"({"latestId":12.7,"messages":[{"id":11},{"id":12}],"listenerCount":4,
        "reactions":["🔥",3]})")
                          << true << qint64(12) << QList<qint64>{11, 12};
    QTest::newRow("empty object") << QByteArray("{}") << true << qint64(0) << QList<qint64>{};
    QTest::newRow("elements that are not objects are skipped")
        << QByteArray(R"({"latestId":5,"messages":[1,"x",null,{"id":5}]})") << true << qint64(5) << QList<qint64>{5};
    // Unlike a message's id, which may be written as text, latestId must be a number.
    QTest::newRow("latestId a text") << QByteArray(R"({"latestId":"5"})") << false << qint64(0) << QList<qint64>{};
    QTest::newRow("messages an object") << QByteArray(R"({"messages":{}})") << false << qint64(0) << QList<qint64>{};
    QTest::newRow("listenerCount a text")
        << QByteArray(R"({"listenerCount":"4"})") << false << qint64(0) << QList<qint64>{};
    QTest::newRow("reactions a text") << QByteArray(R"({"reactions":"🔥"})") << false << qint64(0) << QList<qint64>{};
    // The first message is good, yet the whole answer fails; no partial list is returned.
    QTest::newRow("one unreadable message")
        << QByteArray(R"({"messages":[{"id":1},{"id":2,"name":false}]})") << false << qint64(0) << QList<qint64>{};
}

void TestLiveChatRecords::snapshot()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const Result<LiveChatSnapshot> snapshot = LiveChatSnapshot::fromJson(mapOf(json));
    QCOMPARE(snapshot.ok(), ok);
    if (!ok)
        return;
    QTEST(snapshot->latestId(), "latestId");
    // Collecting the ids in order checks both which messages were kept and their sequence.
    QList<qint64> ids;
    for (const LiveChatMessage& message : snapshot->messages())
        ids.append(message.id());
    QTEST(ids, "ids");
}

QTEST_GUILESS_MAIN(TestLiveChatRecords)
#include "tst_live_chat.moc"
