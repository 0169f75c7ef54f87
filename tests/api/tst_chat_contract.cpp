// The chat endpoints of the real vellora-devservice through the client: messages with increasing
// ids, the simulated staff account, emoji reactions, posting only with a live token and at most 200
// characters, and presence counted by session.
#include "services/api/chat_api.h"
#include "support/dev_service_process.h"
#include "support/listener_accounts.h"

#include <QTest>

#include <QCoroTask>

#include <memory>

namespace {

// Posting tests write to this station. The staff test reads station 5 and the presence test counts
// on 8 and 9, so posts made here do not disturb them.
constexpr qint64 station = 3;

// Blocks until the request finishes. A failed request gives the same empty list as a chat with
// nothing new, so a polling caller simply tries again.
QList<LiveChatMessage> read(ChatApi& api, qint64 stationId, std::optional<qint64> after)
{
    const ApiResult<LiveChatSnapshot> answer = QCoro::waitFor(api.fetchChat(stationId, after));
    return answer.ok() ? answer.value().messages() : QList<LiveChatMessage>();
}

} // namespace

// Slots run in the order they are declared and share one service process and one signed-in client.
// ChatApi is built on a raw pointer to the client, which is declared before it and so destroyed
// after it.
class TestChatContract : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void theStaffWritesEverySoOften();
    void postedMessagesComeBackInOrder();
    void refusedPosts_data();
    void refusedPosts();
    void presenceCountsSessions();
    void unknownStations();

private:
    std::unique_ptr<DevServiceProcess> m_service;
    std::unique_ptr<ApiClient> m_client;
    std::unique_ptr<ChatApi> m_api;
};

void TestChatContract::initTestCase()
{
    // A short period lets the next staff line arrive within the 5000 ms that the staff test waits.
    m_service = std::make_unique<DevServiceProcess>(QStringList{QStringLiteral("--chat-period"), QStringLiteral("1")});
    QVERIFY(m_service->waitForPort());
    m_client = std::make_unique<ApiClient>(m_service->origin(), QStringLiteral("vd-test"));
    // Posting needs a live token; without one the valid posts below would be refused as well.
    m_client->setListenerToken(ListenerAccounts::signedInToken(m_service->origin(), QStringLiteral("ada@example.it")));
    QVERIFY(m_client->hasListenerToken());
    m_api = std::make_unique<ChatApi>(m_client.get());
}

void TestChatContract::theStaffWritesEverySoOften()
{
    // No starting id is given, so this reads what the chat holds at first: one staff line.
    const QList<LiveChatMessage> first = read(*m_api, 5, std::nullopt);
    QCOMPARE(first.size(), 1);
    QVERIFY(first.first().isStaff());
    QCOMPARE(first.first().name(), QStringLiteral("RADIO"));
    QVERIFY(first.first().id() > 0);
    // The next line, an emoji reaction, once the period has passed.
    QList<LiveChatMessage> later;
    // The macro evaluates the assignment again and again until the list is not empty, so `later`
    // keeps the answer that ended the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!(later = read(*m_api, 5, first.first().id())).isEmpty(), 5000);
    QVERIFY(later.first().isStaff());
    QVERIFY(later.first().isEmoji());
    QVERIFY(later.first().id() > first.first().id());
}

void TestChatContract::postedMessagesComeBackInOrder()
{
    // Staff lines may already have used up ids, so the test measures from the latest id instead of
    // assuming a first one.
    const qint64 before = QCoro::waitFor(m_api->fetchChat(station, std::nullopt)).value().latestId();
    const ApiResult<LiveChatMessage> text = QCoro::waitFor(m_api->sendChat(station, QStringLiteral("  Buongiorno!  ")));
    QVERIFY(text.ok());
    // Two emoji with a space between them still count as a reaction.
    const ApiResult<LiveChatMessage> emoji = QCoro::waitFor(m_api->sendChat(station, QStringLiteral("🔥 ❤️")));
    QVERIFY(emoji.ok());
    QCOMPARE(text.value().name(), QStringLiteral("Test"));
    QCOMPARE(text.value().text(), QStringLiteral("Buongiorno!"));
    QVERIFY(!text.value().isEmoji() && !text.value().isStaff());
    QVERIFY(emoji.value().isEmoji());
    QVERIFY(text.value().id() > before && emoji.value().id() > text.value().id());

    // The staff may write between the two posts; its lines are skipped so that the exact
    // comparison of ids holds.
    QList<qint64> ids;
    for (const LiveChatMessage& message : read(*m_api, station, before)) {
        if (!message.isStaff())
            ids.append(message.id());
    }
    QCOMPARE(ids, (QList<qint64>{text.value().id(), emoji.value().id()}));
    // A staff line may follow the emoji, hence at least its id and not equality.
    QCOMPARE(QCoro::waitFor(m_api->fetchChat(station, before)).value().latestId() >= emoji.value().id(), true);
}

void TestChatContract::refusedPosts_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<qint64>("stationId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("status");
    // An empty token in a row means the live one stays in place, so each row has one reason to be
    // refused.
    QTest::newRow("a token the service does not know") << "not-a-session" << station << "ciao" << qint64(401);
    QTest::newRow("201 characters") << QString() << station << QString(201, u'a') << qint64(400);
    QTest::newRow("no such station") << QString() << qint64(999999) << "ciao" << qint64(404);
}

void TestChatContract::refusedPosts()
{
    QFETCH(QString, token);
    QFETCH(qint64, stationId);
    QFETCH(QString, text);
    const std::optional<QString> live = m_client->listenerToken();
    if (!token.isEmpty())
        m_client->setListenerToken(token);
    const ApiResult<LiveChatMessage> sent = QCoro::waitFor(m_api->sendChat(stationId, text));
    // Restored before the checks, because a failing QVERIFY leaves the function at once and the
    // next row would start with the wrong token.
    m_client->setListenerToken(live);
    QVERIFY(!sent.ok());
    QVERIFY(sent.error().listenerFailure());
    QTEST(sent.error().listenerFailure()->httpStatus, "status");

    // The longest text that passes.
    QVERIFY(QCoro::waitFor(m_api->sendChat(station, QString(200, u'b'))).ok());
}

void TestChatContract::presenceCountsSessions()
{
    constexpr qint64 busy = 8;
    qint64 count = 0;
    for (int i = 1; i <= 11; ++i)
        count = QCoro::waitFor(m_api->pingChatPresence(busy, QStringLiteral("session-%1").arg(i)));
    QCOMPARE(count, 11);
    // The same session again counts once; a session that moves on leaves this station.
    QCOMPARE(QCoro::waitFor(m_api->pingChatPresence(busy, QStringLiteral("session-3"))), 11);
    // Moving session-11 to station 9 leaves 11 - 1 = 10 here. Session-1 is already counted, so its
    // ping reads the number without raising it.
    QCOMPARE(QCoro::waitFor(m_api->pingChatPresence(9, QStringLiteral("session-11"))), 1);
    QCOMPARE(QCoro::waitFor(m_api->pingChatPresence(busy, QStringLiteral("session-1"))), 10);
}

void TestChatContract::unknownStations()
{
    QVERIFY(!QCoro::waitFor(m_api->fetchChat(999999, std::nullopt)).ok());
    // Presence returns a bare count with no error beside it, so an unknown station reads as 0
    // where fetching its chat fails.
    QCOMPARE(QCoro::waitFor(m_api->pingChatPresence(999999, QStringLiteral("s"))), 0);
}

QTEST_GUILESS_MAIN(TestChatContract)
#include "tst_chat_contract.moc"
