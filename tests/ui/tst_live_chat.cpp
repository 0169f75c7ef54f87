/*
 * Each test scripts the service's answer for a path, drives a view model or a QML view, and then
 * checks both what is shown and which requests were recorded. The feed and box tests set an
 * hour-long polling period, so reads come from the first load or an explicit tick, and request
 * counts are exact. An answer must be scripted before the step that asks for it; scripting the
 * same path again replaces the earlier answer. Messages reach the view models two ways, through
 * reads and through publishLocalChat, and many tests check that the two do not produce duplicates.
 */
#include "l10n/l10n.h"
#include "screens/chat/chat_message_field_view_model.h"
#include "screens/chat/live_chat_feed_view_model.h"
#include "screens/chat/station_chat_box_view_model.h"
#include "screens/shell/shell_view_model.h"
#include "support/qml_task_wait.h"
#include "ui_fixture.h"
#include "widgets/station/station_actions.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <QCoroTask>

// The live chat over a real state on a scripted service: the feed over the bar, the station sheet's
// chat box, the message field, presence, and the views that show them.
class TestLiveChat : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }

    void feedShowsTheNewestThreeOfTheFirstAnswer();
    void feedKeepsAVisibleMessageOnce();
    void feedShowsAMessageAgainOnceItHasGone();
    void feedNeverMergesMessagesWithoutAnId();
    void feedAsksAfterZeroWhenTheChatIsEmpty();
    void feedReadsOnlyWhileVisible();
    void feedStartsAfreshOnAStationChange();
    void feedShowsThePostedMessageOnce();

    void boxKeepsFortyAndShowsEight();
    void boxTakesThePostedMessageOnce();

    void fieldSendsTrimmedTextOnly_data();
    void fieldSendsTrimmedTextOnly();
    void fieldInsertsEmojiAtTheCursor_data();
    void fieldInsertsEmojiAtTheCursor();
    void fieldShowsTheRefusal();
    void pickerOpensInsertsAtTheCursorAndClosesOnceSent();
    void composeDialogClosesOnlyOnceTheMessageIsSent();

    void presenceFollowsThePlayer();

    void overlayShowsTheFeed();
    void longAuthorNameLeavesTheMessageVisible();
    void signedOutFieldOpensTheAccountPage_data();
    void signedOutFieldOpensTheAccountPage();
};

namespace {

// The id and the path below belong together: requests are looked up under /api/chat/4, so changing
// one means changing both.
constexpr qint64 station = 4;
const QString chatPath = QStringLiteral("/api/chat/4");
// One hour in milliseconds, far longer than a test runs, so a timer given this period does not
// fire during it.
constexpr int never = 3600 * 1000;

// Without a text the message gets one made from its id, such as "message 5".
QJsonObject messageJson(qint64 id, const QString& text = {}, bool staff = false)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("Ada")},
        {QStringLiteral("text"), text.isEmpty() ? QStringLiteral("message %1").arg(id) : text},
        {QStringLiteral("isStaff"), staff}};
}

// Without an explicit latestId the last id in the list is reported, so ids should be given in
// ascending order; an empty list reports 0. Passing it lets the answer claim a newer id than it
// delivers, as with ids up to 10 and latestId 12.
QByteArray chatAnswer(QList<qint64> ids, qint64 latestId = -1)
{
    QJsonArray messages;
    for (qint64 id : ids)
        messages.append(messageJson(id));
    const qint64 latest = latestId >= 0 ? latestId : (ids.isEmpty() ? 0 : ids.last());
    return QJsonDocument(QJsonObject{{QStringLiteral("latestId"), latest}, {QStringLiteral("messages"), messages}})
        .toJson(QJsonDocument::Compact);
}

QList<qint64> idsOf(const QList<LiveChatMessage>& messages)
{
    QList<qint64> ids;
    for (const LiveChatMessage& message : messages)
        ids.append(message.id());
    return ids;
}

// Compares the path alone: the query does not matter, and reads and posts are both included.
QList<RecordedRequest> requestsTo(UiFixture& f, const QString& path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest& request : f.server().requests()) {
        if (request.path() == path)
            found.append(request);
    }
    return found;
}

// A feed on the fixture's state that reads only when told to (after its first read, which it waits for).
struct Feed {
    // Script the first answer before building this, as the constructor triggers the read and waits
    // for it. lastSeenId is -1 until an answer arrives and 0 for an empty chat, so waiting for 0
    // or more covers both.
    explicit Feed(UiFixture& f, int removalMs = never)
    {
        // Set ahead of state and station, so the timers started for the first answer already use
        // these periods.
        feed.setTiming({never, removalMs});
        feed.setState(&f.state());
        feed.setStationId(station);
        QTRY_VERIFY(feed.lastSeenId() >= 0);
    }
    // Blocks until the read has finished, so the caller can check the result on the next line
    // without polling.
    void tick() { QCoro::waitFor(feed.tick()); }
    QList<qint64> shown() const { return idsOf(feed.visibleMessages()); }

    LiveChatFeedViewModel feed;
    // Reports broken model signals, such as wrong row insertions, as test failures. It has to stay
    // declared after feed: members are built in order and destroyed in reverse, so the model
    // exists for as long as the tester watches it.
    QAbstractItemModelTester tester{feed.messages(), QAbstractItemModelTester::FailureReportingMode::QtTest};
};

LiveChatMessage posted(qint64 id, const QString& text)
{
    LiveChatMessage::Fields f;
    f.id = id;
    f.text = text;
    return LiveChatMessage(f);
}

// Puts the state in the signed-in condition. Without a token the station sheet offers sign-in and
// sign-up buttons in place of the message input.
void signIn(UiFixture& f)
{
    f.state().api()->setListenerToken(QStringLiteral("t-1"));
}

// Reading and sending use the same path, so a view that also polls would otherwise inflate the
// count of sent messages.
QList<RecordedRequest> postsTo(UiFixture& f, const QString& path)
{
    QList<RecordedRequest> found = requestsTo(f, path);
    found.removeIf([](const RecordedRequest& request) { return request.method != "POST"; });
    return found;
}

// The marker makes an absent item fail the comparison readably, and keeps it distinct from an item
// whose text is empty.
QString textOf(QQuickItem* item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

// The picker's cells as laid out, row by row.
QList<QQuickItem*> emojiCells(QQuickItem* picker)
{
    QList<QQuickItem*> cells = Ui::findAll(picker, QStringLiteral("emojiCell"));
    // Sorting by scene position gives reading order whatever order the search returned. Row comes
    // first, then column, so index 8 is the start of the second row when eight fit in one.
    std::sort(cells.begin(), cells.end(), [](QQuickItem* a, QQuickItem* b) {
        const QPointF pa = a->mapToScene({}), pb = b->mapToScene({});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return cells;
}

} // namespace

void TestLiveChat::feedShowsTheNewestThreeOfTheFirstAnswer()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 12));
    Feed feed(f);
    QCOMPARE(feed.shown(), (QList<qint64>{8, 9, 10}));
    // The position comes from the answer's latestId, 12, and not from the newest message
    // delivered, 10.
    QCOMPARE(feed.feed.lastSeenId(), 12);
    QCOMPARE(feed.feed.messages()->rowCount(), 3);
    // Only the three shown have removal timers.
    QVERIFY(!feed.feed.removalRemainingMs(7));
    // A message without a timer yields an empty optional, so the presence of a value is what is
    // tested here.
    QVERIFY(feed.feed.removalRemainingMs(8));
}

void TestLiveChat::feedKeepsAVisibleMessageOnce()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({5}));
    // A minute is long enough for the message to stay visible during the whole test, yet gives a
    // countdown to compare.
    Feed feed(f, 60000);
    const std::optional<int> first = feed.feed.removalRemainingMs(5);
    QVERIFY(first);
    // Far enough down its countdown that a restart would show.
    QTRY_VERIFY(*feed.feed.removalRemainingMs(5) <= *first - 50);
    // The scripted answer is still the same, so this read delivers message 5 a second time while
    // it is visible.
    feed.tick();
    QCOMPARE(feed.shown(), QList<qint64>{5});
    // Not restarted: it still counts down from the first push.
    QVERIFY(*feed.feed.removalRemainingMs(5) < *first);
}

void TestLiveChat::feedShowsAMessageAgainOnceItHasGone()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({5}));
    Feed feed(f, 50);
    QTRY_VERIFY(feed.shown().isEmpty());
    QCOMPARE(feed.feed.messages()->rowCount(), 0);
    // Repeats are judged against what is visible now, not against every id ever shown, so the same
    // answer brings message 5 back after its 50 ms have run out.
    feed.tick();
    QCOMPARE(feed.shown(), QList<qint64>{5});
}

void TestLiveChat::feedNeverMergesMessagesWithoutAnId()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({0, 0}, 0));
    Feed feed(f);
    QCOMPARE(feed.shown(), (QList<qint64>{0, 0}));
    feed.tick();
    // Id 0 marks a message without an id, so equal zeros are not duplicates. Two shown plus two
    // delivered make four, and the limit of three drops the oldest.
    QCOMPARE(feed.shown(), (QList<qint64>{0, 0, 0}));
}

void TestLiveChat::feedAsksAfterZeroWhenTheChatIsEmpty()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({}, 0));
    Feed feed(f);
    QCOMPARE(feed.feed.lastSeenId(), 0);
    feed.tick();
    const QList<RecordedRequest> reads = requestsTo(f, chatPath);
    QCOMPARE(reads.size(), 2);
    // The first read carries no position at all. The second sends 0, so an empty chat that has
    // been read is kept apart from one not yet read.
    QVERIFY(!reads.at(0).query().hasQueryItem(QStringLiteral("after")));
    QCOMPARE(reads.at(1).query().queryItemValue(QStringLiteral("after")), QStringLiteral("0"));
}

void TestLiveChat::feedReadsOnlyWhileVisible()
{
    UiFixture f;
    signIn(f);
    f.answer(chatPath, chatAnswer({1}, 1));
    Feed feed(f);
    // The setter returns a task; waiting for it makes sure the state is hidden before the ticks
    // below.
    waitForQml(f.state().chat()->setLiveChatVisible(false));
    QVERIFY(!f.state().chat()->liveChatVisible());
    feed.tick();
    feed.tick();
    // The one request is the read made while the feed was built; both ticks while hidden sent
    // nothing.
    QCOMPARE(requestsTo(f, chatPath).size(), 1);

    // Five came in meanwhile: the newest three stay.
    f.answer(chatPath, chatAnswer({2, 3, 4, 5, 6}));
    waitForQml(f.state().chat()->setLiveChatVisible(true));
    feed.tick();
    const QList<RecordedRequest> reads = requestsTo(f, chatPath);
    // One read before hiding and one from the tick: becoming visible adds no request of its own up
    // to this point.
    QCOMPARE(reads.size(), 2);
    // Reading resumes from the position held before hiding, so messages from the hidden time are
    // not skipped.
    QCOMPARE(reads.last().query().queryItemValue(QStringLiteral("after")), QStringLiteral("1"));
    QCOMPARE(feed.shown(), (QList<qint64>{4, 5, 6}));
}

void TestLiveChat::feedStartsAfreshOnAStationChange()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({7, 8}));
    Feed feed(f);
    QCOMPARE(feed.shown(), (QList<qint64>{7, 8}));
    // Scripted before the switch, because changing the station starts a read by itself.
    f.answer(QStringLiteral("/api/chat/5"), chatAnswer({}, 0));
    feed.feed.setStationId(5);
    // Checked without waiting: the old station's messages must go at once, not when the new answer
    // arrives. The position falls back to -1 in the same step.
    QVERIFY(feed.shown().isEmpty());
    QCOMPARE(feed.feed.messages()->rowCount(), 0);
    QCOMPARE(feed.feed.lastSeenId(), -1);
    QTRY_COMPARE(requestsTo(f, QStringLiteral("/api/chat/5")).size(), 1);
    // Position 8 belongs to the old station's chat, so the first read for the new one must not
    // send it.
    QVERIFY(!requestsTo(f, QStringLiteral("/api/chat/5")).first().query().hasQueryItem(QStringLiteral("after")));
}

void TestLiveChat::feedShowsThePostedMessageOnce()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({3}));
    Feed feed(f, 50);
    // Lets message 3 expire first, so that from here on the list holds nothing but what is
    // published locally.
    QTRY_VERIFY(feed.shown().isEmpty());
    f.answer(chatPath, chatAnswer({}, 3));
    // Another station's message is not this feed's.
    f.state().chat()->publishLocalChat(9, posted(40, QStringLiteral("elsewhere")));
    QVERIFY(feed.shown().isEmpty());
    f.state().chat()->publishLocalChat(station, posted(41, QStringLiteral("mine")));
    // Compared without waiting, as publishing reaches the feed directly and needs no read.
    QCOMPARE(feed.shown(), QList<qint64>{41});
    QCOMPARE(feed.feed.lastSeenId(), 41);
    QTRY_VERIFY(feed.shown().isEmpty());
    feed.tick();
    QVERIFY(feed.shown().isEmpty());
    // The published message moved the position from 3 to 41, so the next read asks for what
    // follows it and the service need not send it back.
    QCOMPARE(requestsTo(f, chatPath).last().query().queryItemValue(QStringLiteral("after")), QStringLiteral("41"));
}

void TestLiveChat::boxKeepsFortyAndShowsEight()
{
    UiFixture f;
    QList<qint64> sixty;
    for (qint64 id = 1; id <= 60; ++id)
        sixty.append(id);
    f.answer(chatPath, chatAnswer(sixty));
    StationChatBoxViewModel box;
    QAbstractItemModelTester tester(box.shown(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    box.setPollPeriod(never);
    box.setState(&f.state());
    QVERIFY(box.empty());
    box.setStationId(station);
    // The first answer is kept whole, even though sixty is above the limit of forty applied later.
    QTRY_COMPARE(box.kept().size(), 60);
    QVERIFY(!box.empty());
    QCOMPARE(idsOf(box.shown()->messages()), (QList<qint64>{53, 54, 55, 56, 57, 58, 59, 60}));

    // An answer without messages keeps all sixty; one with a new message trims to the newest forty.
    f.answer(chatPath, chatAnswer({}, 60));
    QCoro::waitFor(box.tick());
    QCOMPARE(box.kept().size(), 60);
    // Message 60 is already known and 61 is new, which makes 61 in total. Keeping the newest forty
    // leaves 22 to 61, since 61 - 40 + 1 = 22.
    f.answer(chatPath, chatAnswer({60, 61}));
    QCoro::waitFor(box.tick());
    QCOMPARE(box.kept().size(), 40);
    QCOMPARE(box.kept().first().id(), 22);
    QCOMPARE(idsOf(box.shown()->messages()), (QList<qint64>{54, 55, 56, 57, 58, 59, 60, 61}));
    QCOMPARE(box.lastSeenId(), 61);
    QCOMPARE(requestsTo(f, chatPath).last().query().queryItemValue(QStringLiteral("after")), QStringLiteral("60"));
}

void TestLiveChat::boxTakesThePostedMessageOnce()
{
    UiFixture f;
    f.answer(chatPath, chatAnswer({1, 2}));
    StationChatBoxViewModel box;
    box.setPollPeriod(never);
    box.setState(&f.state());
    box.setStationId(station);
    QTRY_COMPARE(box.kept().size(), 2);

    f.state().chat()->publishLocalChat(station, posted(9, QStringLiteral("mine")));
    // Published twice on purpose: the second one has an id already kept and must change nothing.
    f.state().chat()->publishLocalChat(station, posted(9, QStringLiteral("mine")));
    QCOMPARE(idsOf(box.kept()), (QList<qint64>{1, 2, 9}));
    // The service's copy of it, after it, adds nothing.
    f.answer(chatPath, chatAnswer({9}));
    QCoro::waitFor(box.tick());
    QCOMPARE(idsOf(box.kept()), (QList<qint64>{1, 2, 9}));
    // The position had moved from 2 to 9 with the published message, before this read was sent.
    QCOMPARE(requestsTo(f, chatPath).last().query().queryItemValue(QStringLiteral("after")), QStringLiteral("9"));
}

// An empty "sent" column means that no request is expected and the typed text must remain.
void TestLiveChat::fieldSendsTrimmedTextOnly_data()
{
    QTest::addColumn<qint64>("stationId");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("only spaces") << station << "   " << QString();
    QTest::newRow("leading spaces") << station << "   ciao a tutti"
                                    << "ciao a tutti";
    QTest::newRow("emoji") << station << "🔥 "
                           << "🔥";
    // An own station has no chat at the service.
    QTest::newRow("own station") << qint64(-1) << "ciao" << QString();
}

void TestLiveChat::fieldSendsTrimmedTextOnly()
{
    QFETCH(qint64, stationId);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    UiFixture f;
    signIn(f);
    const QString path = QStringLiteral("/api/chat/") + QString::number(stationId);
    // The reply's text differs from what was typed and its id is 77, so the id checked at the end
    // can be traced to the service's reply.
    f.answer(path, R"({"message":{"id":77,"name":"Ada","text":"echo"}})");
    ChatMessageFieldViewModel field;
    field.setState(&f.state());
    field.setStationId(stationId);
    // Opened beforehand, so the check that it is closed after sending has something to prove.
    field.setPickerOpen(true);
    field.setText(typed);
    QSignalSpy sentSpy(&field, &ChatMessageFieldViewModel::sent);
    QCoro::waitFor(field.sendText());

    const QList<RecordedRequest> posts = requestsTo(f, path);
    if (sent.isEmpty()) {
        // A send that does not happen leaves no trace: no request, no signal, and the text exactly
        // as typed, spaces included.
        QVERIFY(posts.isEmpty());
        QCOMPARE(field.text(), typed);
        QCOMPARE(sentSpy.size(), 0);
        return;
    }
    QCOMPARE(posts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(posts.first().body).object().value("text").toString(), sent);
    QCOMPARE(sentSpy.size(), 1);
    QCOMPARE(field.text(), QString());
    QVERIFY(!field.pickerOpen());
    QVERIFY(!field.sending());
    QCOMPARE(field.error(), QString());
    // Rows that get this far all use the shared station id, so the constant can stand for the
    // fetched one.
    QCOMPARE(f.state().chat()->localChatStationId(), std::optional<qint64>(station));
    QCOMPARE(f.state().chat()->localChatMessage()->id(), 77);
}

// Positions and lengths count UTF-16 units, and the fire emoji takes two: inserted at 4, it leaves
// the cursor at 6. The limit is 200 units, and a result of -1 means the insertion was refused.
void TestLiveChat::fieldInsertsEmojiAtTheCursor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("cursor");
    const QString fire = QStringLiteral("🔥");
    QTest::newRow("in the middle") << "ciaoa" << 4 << 4 << QStringLiteral("ciao🔥a") << 6;
    // Start 9 and end 4 are put in order first, then the characters 4 to 8, " tutt", are replaced,
    // leaving the final "i".
    QTest::newRow("over a selection, either way round") << "ciao tutti" << 9 << 4 << QStringLiteral("ciao🔥i") << 6;
    QTest::newRow("no cursor: at the end") << "ciao" << -1 << -1 << QStringLiteral("ciao🔥") << 6;
    QTest::newRow("beyond the end is clamped") << "ciao" << 40 << 50 << QStringLiteral("ciao🔥") << 6;
    // 199 + 2 = 201 is over the limit, so the text stays as it was.
    QTest::newRow("199 + 2 is refused") << QString(199, u'a') << 3 << 3 << QString(199, u'a') << -1;
    QTest::newRow("198 + 2 fits") << QString(198, u'a') << 198 << 198 << QString(198, u'a') + fire << 200;
    // The selected character is taken off before the length is checked: 199 - 1 + 2 = 200 fits.
    QTest::newRow("replacing keeps it within") << QString(199, u'a') << 0 << 1 << fire + QString(198, u'a') << 2;
}

void TestLiveChat::fieldInsertsEmojiAtTheCursor()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    UiFixture f;
    ChatMessageFieldViewModel field;
    field.setState(&f.state());
    field.setText(text);
    // QTEST compares with the named column directly, so "cursor" and "result" need no QFETCH. The
    // insertion has to run first, since the second check reads the text it changed.
    QTEST(field.insertEmoji(QStringLiteral("🔥"), start, end), "cursor");
    QTEST(field.text(), "result");
    QCOMPARE(ChatMessageFieldViewModel::emojis().size(), 60);
    // These two symbols need the variation selector U+FE0F after them to ask for the coloured
    // emoji form, so each entry is two code points and must not be shortened to one.
    QCOMPARE(ChatMessageFieldViewModel::emojis().at(32), QStringLiteral("\u270C\uFE0F"));
    QCOMPARE(ChatMessageFieldViewModel::emojis().at(36), QStringLiteral("\u2764\uFE0F"));
}

void TestLiveChat::fieldShowsTheRefusal()
{
    UiFixture f;
    signIn(f);
    f.answer(chatPath, R"({"error":"Parola non ammessa"})", 403);
    ChatMessageFieldViewModel field;
    field.setState(&f.state());
    field.setStationId(station);
    field.setText(QStringLiteral("ciao"));
    QSignalSpy sentSpy(&field, &ChatMessageFieldViewModel::sent);
    QCoro::waitFor(field.sendText());
    // The shown text combines the message code, the HTTP status and the service's own reason, so
    // all three are passed to build the expected one.
    QCOMPARE(field.error(),
        L10n(QStringLiteral("it")).listenerMsg(QStringLiteral("VL-C04"), 403, QStringLiteral("Parola non ammessa")));
    QVERIFY(field.error().startsWith(QStringLiteral("[VL-C04] Messaggio non inviato (HTTP 403).")));
    // A refusal keeps the text for another try, emits no sent signal and publishes nothing
    // locally.
    QCOMPARE(field.text(), QStringLiteral("ciao"));
    QVERIFY(!field.sending());
    QCOMPARE(sentSpy.size(), 0);
    QVERIFY(!f.state().chat()->localChatMessage());
}

void TestLiveChat::pickerOpensInsertsAtTheCursorAndClosesOnceSent()
{
    UiFixture f;
    signIn(f);
    f.answer(chatPath, R"({"message":{"id":77,"name":"Ada","text":"echo"}})");
    auto view = f.showQml("ChatMessageField { width: 400 }", {{QStringLiteral("stationId"), station}}, {440, 480});
    Ui::settle(*view);
    QQuickItem* input = Ui::find(*view, QStringLiteral("chatInput"));
    QQuickItem* button = Ui::find(*view, QStringLiteral("chatEmojiButton"));
    QVERIFY(input && button);
    QVERIFY(!Ui::find(*view, QStringLiteral("emojiPicker")));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("insert_emoticon"));

    Ui::type(*view, input, QStringLiteral("ab"));
    // Puts the cursor between "a" and "b", so inserting there can be told apart from appending at
    // the end.
    input->setProperty("cursorPosition", 1);
    Ui::click(button);
    QQuickItem* picker = nullptr;
    // The assignment inside the condition is deliberate: the search is repeated until the picker
    // exists, and the pointer keeps the item found.
    QTRY_VERIFY((picker = Ui::find(*view, QStringLiteral("emojiPicker"))));
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("keyboard"));
    Ui::settle(*view);
    const QList<QQuickItem*> cells = emojiCells(picker);
    QVERIFY(cells.size() > 8);
    // Eight to a row: the ninth begins the second row under the first.
    QCOMPARE(cells.at(7)->mapToScene({}).y(), cells.at(0)->mapToScene({}).y());
    QVERIFY(cells.at(8)->mapToScene({}).y() > cells.at(0)->mapToScene({}).y());
    QCOMPARE(cells.at(8)->mapToScene({}).x(), cells.at(0)->mapToScene({}).x());
    // The tenth cell in reading order holds the tenth list entry, so the grid is filled row by
    // row.
    QCOMPARE(cells.at(9)->property("modelData").toString(), ChatMessageFieldViewModel::emojis().at(9));

    Ui::click(cells.at(9));
    const QString wink = ChatMessageFieldViewModel::emojis().at(9);
    QTRY_COMPARE(textOf(input), QStringLiteral("a") + wink + QStringLiteral("b"));
    // The cursor moves by the emoji's length in UTF-16 units, not by one character.
    QCOMPARE(input->property("cursorPosition").toInt(), 1 + wink.size());
    // Choosing an emoji leaves the picker open for more; sending is what closes it.
    QVERIFY(Ui::find(*view, QStringLiteral("emojiPicker")));

    Ui::click(Ui::find(*view, QStringLiteral("chatSendButton")));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("emojiPicker")));
    QCOMPARE(textOf(input), QString());
    QCOMPARE(button->property("iconName").toString(), QStringLiteral("insert_emoticon"));
    const QList<RecordedRequest> posts = postsTo(f, chatPath);
    QCOMPARE(posts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(posts.first().body).object().value("text").toString(),
        QStringLiteral("a") + wink + QStringLiteral("b"));
}

void TestLiveChat::composeDialogClosesOnlyOnceTheMessageIsSent()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    signIn(f);
    f.answer(chatPath, R"({"error":"Parola non ammessa"})", 403);
    f.play(station);
    auto view = f.show(QStringLiteral("HomeShell"));
    Ui::settle(*view);
    // Lookups for the dialog start at the window's content item, the ancestor of all items in the
    // window, and not at the root object loaded from QML.
    QQuickItem* content = view->contentItem();
    const auto open = [&] {
        Ui::click(Ui::find(*view, QStringLiteral("barChatButton")));
        QTRY_VERIFY(Ui::find(content, QStringLiteral("chatComposeTo")));
        Ui::settle(*view);
    };
    // Closing may take a few event loop rounds, so this waits and returns the outcome for the
    // caller to verify.
    const auto closed
        = [&] { return QTest::qWaitFor([&] { return !Ui::find(content, QStringLiteral("chatComposeTo")); }); };

    open();
    QCOMPARE(textOf(Ui::find(content, QStringLiteral("chatComposeTitle"))), QStringLiteral("Messaggio in chat"));
    QCOMPARE(textOf(Ui::find(content, QStringLiteral("chatComposeTo"))),
        QStringLiteral("Scrivi sulla console di ") + f.state().catalog()->findStation(station)->name());
    Ui::click(Ui::find(content, QStringLiteral("chatComposeClose")));
    QVERIFY(closed());
    // Closing the dialog by its button must not send anything.
    QVERIFY(postsTo(f, chatPath).isEmpty());

    // Refused: the dialog stays with the reason and the text, for another try.
    open();
    Ui::type(*view, Ui::find(content, QStringLiteral("chatInput")), QStringLiteral("ciao"));
    Ui::click(Ui::find(content, QStringLiteral("chatSendButton")));
    QTRY_VERIFY(Ui::find(content, QStringLiteral("chatError")));
    QVERIFY(textOf(Ui::find(content, QStringLiteral("chatError"))).startsWith(QStringLiteral("[VL-C04]")));
    QVERIFY(Ui::find(content, QStringLiteral("chatComposeTo")));
    QCOMPARE(textOf(Ui::find(content, QStringLiteral("chatInput"))), QStringLiteral("ciao"));

    // Replaces the refusal before the second click; the text still in the field is sent again
    // without retyping.
    f.answer(chatPath, R"({"message":{"id":78,"name":"Ada","text":"ciao"}})");
    Ui::click(Ui::find(content, QStringLiteral("chatSendButton")));
    QVERIFY(closed());
    // The refused attempt counts as well: one post with 403 and one accepted.
    QCOMPARE(postsTo(f, chatPath).size(), 2);
    QCOMPARE(f.state().chat()->localChatMessage()->id(), 78);
}

void TestLiveChat::presenceFollowsThePlayer()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    // Scripted before playback starts, because playing is what triggers the first ping.
    f.answer(QStringLiteral("/api/chat/presence/4"), R"({"listeners":12})");
    f.play(station);
    QTRY_COMPARE(f.state().chat()->presenceCount(), 12);
    QVERIFY(f.state().timers().isRunning(QStringLiteral("presenceTimer")));
    const RecordedRequest ping = requestsTo(f, QStringLiteral("/api/chat/presence/4")).last();
    // The ping identifies the listener by the session id held in the state, so both must be the
    // same.
    QCOMPARE(
        QJsonDocument::fromJson(ping.body).object().value("sessionId").toString(), f.state().chat()->presenceSid());

    // The body still says 12, so a count of 0 shows that the failed status decides and the body is
    // ignored.
    f.answer(QStringLiteral("/api/chat/presence/4"), R"({"listeners":12})", 503);
    QCoro::waitFor(f.state().chat()->pingPresence());
    QCOMPARE(f.state().chat()->presenceCount(), 0);

    // Brings the count back above zero, so the 0 checked after stopping comes from the stop and
    // not from the failed ping.
    f.answer(QStringLiteral("/api/chat/presence/4"), R"({"listeners":3})");
    QCoro::waitFor(f.state().chat()->pingPresence());
    QCOMPARE(f.state().chat()->presenceCount(), 3);
    waitForQml(f.state().playback()->stopPlayback());
    QTRY_VERIFY(!f.state().timers().isRunning(QStringLiteral("presenceTimer")));
    QCOMPARE(f.state().chat()->presenceCount(), 0);
}

void TestLiveChat::overlayShowsTheFeed()
{
    UiFixture f;
    // One staff message and one ordinary one, so that two bubbles with a single staff pill prove
    // the mark is set per message.
    QJsonArray messages{messageJson(1, QStringLiteral("Benvenuti!"), true), messageJson(2, QStringLiteral("ciao"))};
    f.answer(chatPath,
        QJsonDocument(QJsonObject{{QStringLiteral("latestId"), 2}, {QStringLiteral("messages"), messages}})
            .toJson(QJsonDocument::Compact));
    auto view = f.showQml("LiveChatOverlay { width: 400 }", {{QStringLiteral("stationId"), station}});
    QTRY_COMPARE(Ui::findAll(view->rootObject(), QStringLiteral("liveChatBubble")).size(), 2);
    QCOMPARE(Ui::findAll(view->rootObject(), QStringLiteral("staffPill")).size(), 1);
    QVERIFY(view->rootObject()->height() > 0);
}

void TestLiveChat::longAuthorNameLeavesTheMessageVisible()
{
    UiFixture f;
    QJsonObject message = messageJson(1, QStringLiteral("ciao a tutti"));
    // 120 wide letters cannot fit a 400 pixel overlay, which forces the name to be cut.
    message[QStringLiteral("name")] = QString(120, u'W');
    f.answer(chatPath,
        QJsonDocument(QJsonObject{{QStringLiteral("latestId"), 1}, {QStringLiteral("messages"), QJsonArray{message}}})
            .toJson(QJsonDocument::Compact));
    auto view = f.showQml("LiveChatOverlay { width: 400 }", {{QStringLiteral("stationId"), station}});
    QTRY_COMPARE(Ui::findAll(view->rootObject(), QStringLiteral("liveChatBubble")).size(), 1);
    QQuickItem* bubble = Ui::findAll(view->rootObject(), QStringLiteral("liveChatBubble")).first();
    auto* author = bubble->findChild<QQuickItem*>(QStringLiteral("chatAuthorText"));
    auto* text = bubble->findChild<QQuickItem*>(QStringLiteral("chatMessageText"));
    QVERIFY(author && text);
    // Widths are zero until the bubble has been laid out, so the comparisons below have to wait
    // for this.
    QTRY_VERIFY(text->width() > 0);
    // The message is shown whole beside the cut name, inside the bubble.
    QVERIFY(text->width() >= text->implicitWidth());
    QVERIFY(author->width() < author->implicitWidth());
    // The text's right edge is mapped into the bubble's coordinates, as its own x is relative to
    // its direct parent.
    QVERIFY(text->mapToItem(bubble, QPointF(text->width(), 0)).x() <= bubble->width());
}

void TestLiveChat::signedOutFieldOpensTheAccountPage_data()
{
    // The column holds the object name of the button to press; the second one says which form the
    // page should open with.
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("registering");
    QTest::newRow("sign in") << "chatSignInButton" << false;
    QTest::newRow("sign up") << "chatSignUpButton" << true;
}

void TestLiveChat::signedOutFieldOpensTheAccountPage()
{
    QFETCH(QString, button);
    QFETCH(bool, registering);
    UiFixture f;
    f.sync();
    f.answer(chatPath, chatAnswer({}, 0));
    // Tall enough for the whole sheet, the field at its end included.
    auto view = f.show(QStringLiteral("HomeShell"), {1280, 1600});
    Ui::settle(*view);
    const std::optional<Station> found = f.state().catalog()->findStation(station);
    QVERIFY(found);
    f.actions().showStationSheet(*found);
    QTRY_VERIFY(Ui::find(*view, button));
    // Signed out, the field shows the buttons in place of the input, not beside it.
    QVERIFY(!Ui::find(*view, QStringLiteral("chatInput")));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, button));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("accountPushedPage")));
    QQuickItem* page = Ui::find(*view, QStringLiteral("accountPage"));
    QVERIFY(page);
    // Both buttons lead to the same page. Its register property and its title have to agree on
    // which form is shown.
    QCOMPARE(page->property("register").toBool(), registering);
    const L10n texts(QStringLiteral("it"));
    QCOMPARE(Ui::find(*view, QStringLiteral("accountPushedPage"))->property("title").toString(),
        registering ? texts.signUp() : texts.account());
}

QTEST_MAIN(TestLiveChat)
#include "tst_live_chat.moc"
