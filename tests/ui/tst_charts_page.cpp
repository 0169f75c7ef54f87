/*
 * Checks the charts page and its view model against a scripted HTTP server: which period is asked
 * for, and what appears for each kind of answer. A test queues or installs its answer first,
 * because showing the page sends a request without a click. It then waits for the loading bar to
 * go, and reads the rows back from the item tree. Requests are checked through the server's own
 * record, so their order matters as well as their values.
 */
#include "screens/charts/charts_view_model.h"
#include "support/finished_replies.h"
#include "ui_fixture.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QJsonDocument>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A rankings answer: the popular stations and the rising ones, wrapped as the service does.
QByteArray rankings(const QList<qint64>& popular, const QList<qint64>& trending)
{
    QJsonArray popularItems;
    for (qint64 id : popular)
        popularItems.append(UiFixture::stationJson(id, QStringLiteral("Popular %1").arg(id), "Pop", "Italia"));
    // Rising stations sit one level deeper than popular ones: rankings({1}, {2}) gives station 1
    // directly in "popular", but station 2 under a "station" key in "trending". The prefixes
    // "Popular" and "Rising" show which list a row came from.
    QJsonArray trendingItems;
    for (qint64 id : trending)
        trendingItems.append(QJsonObject{{QStringLiteral("station"),
            UiFixture::stationJson(id, QStringLiteral("Rising %1").arg(id), "Rock", "Italia")}});
    const QJsonObject body{{QStringLiteral("popular"), popularItems}, {QStringLiteral("trending"), trendingItems}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Reads the days parameter of each rankings request, in the order the server recorded them.
// Requests to other paths are skipped, so a comparison such as {7, 0} also proves that no extra
// rankings request was made.
QList<int> rankingDays(const TestHttpServer& server)
{
    QList<int> days;
    for (const RecordedRequest& request : server.requests()) {
        if (request.path() == QLatin1String("/api/rankings"))
            days.append(request.query().queryItemValue(QStringLiteral("days")).toInt());
    }
    return days;
}

QStringList rowNames(QQuickView& view, const char* list)
{
    QStringList names;
    QQuickItem* column = Ui::find(view, QLatin1String(list));
    // A list that is not on the page reads as having no rows, so callers can compare with an empty
    // expectation without looking for the column first.
    if (!column)
        return names;
    for (QQuickItem* row : column->childItems()) {
        // An unknown property comes back as an invalid QVariant, which keeps children that are not
        // station rows out of the result.
        if (row->isVisible() && row->property("station").isValid())
            names.append(row->property("station").value<Station>().name());
    }
    return names;
}

// The accessible names of the shown controls that the keyboard reaches.
void collectControlNames(QQuickItem* item, QStringList& names)
{
    // A hidden item ends the descent here, so nothing below it is collected.
    if (!item->isVisible())
        return;
    if (item->activeFocusOnTab()) {
        // The query can return null for an item without accessibility support; such an item adds
        // no name.
        if (QAccessibleInterface* control = QAccessible::queryAccessibleInterface(item))
            names.append(control->text(QAccessible::Name));
    }
    // The descent goes on through items that take no focus themselves, since the controls may be
    // nested in plain containers.
    for (QQuickItem* child : item->childItems())
        collectControlNames(child, names);
}

const QByteArray chartsView = "ChartsPage { anchors.fill: parent }";

} // namespace

// Each test builds its own fixture and server, so no request or answer carries over. Qt Test pairs
// answerShapes with answerShapes_data by name and runs it once for each row.
class TestChartsPage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void firstLoadAsksForAWeek();
    void answerShapes_data();
    void answerShapes();
    void periodsSendTheirDays();
    void lastAnswerWins();
    void lateAnswerAfterThePageIsGoneIsDropped();
    void aStationInBothListsIsNamedByItsList();
};

void TestChartsPage::firstLoadAsksForAWeek()
{
    UiFixture f;
    ScriptedResponse answer = ScriptedResponse::json(200, rankings({1, 2}, {}));
    // Holding back the answer keeps the page in its loading state long enough for the checks
    // below; an immediate answer could end it first.
    answer.headDelay = 300ms;
    f.server().enqueue(answer);
    auto view = f.showQml(chartsView);
    QVERIFY(Ui::find(*view, QStringLiteral("period7"))->property("selected").toBool());
    QCOMPARE(Ui::find(*view, QStringLiteral("period7"))->property("text").toString(), QStringLiteral("Settimana"));
    // While loading only the bar shows.
    QVERIFY(Ui::find(*view, QStringLiteral("chartsLoading")));
    QVERIFY(!Ui::find(*view, QStringLiteral("chartsEmpty")));
    QVERIFY(!Ui::find(*view, QStringLiteral("popularHeading")));
    QTRY_COMPARE(rankingDays(f.server()), QList<int>{7});
    // The bar goes once the answer is handled, so the rows can then be compared without retrying.
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("chartsLoading")));
    QCOMPARE(rowNames(*view, "popularList"), (QStringList{"Popular 1", "Popular 2"}));
}

void TestChartsPage::answerShapes_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QStringList>("trending");
    QTest::addColumn<QStringList>("popular");
    // The popular list alone decides whether the page counts as empty: station 3 is rising here,
    // yet the card is expected and no rising row.
    QTest::newRow("rising only") << 200 << rankings({}, {3}) << true << QStringList() << QStringList();
    QTest::newRow("popular only") << 200 << rankings({4}, {}) << false << QStringList() << QStringList{"Popular 4"};
    // The ids run downwards in both lists, so sorting by id would turn 6, 5 into 5, 6 and fail the
    // row.
    QTest::newRow("both, in the service's order")
        << 200 << rankings({6, 5}, {8, 7}) << false << QStringList{"Rising 8", "Rising 7"}
        << QStringList{"Popular 6", "Popular 5"};
    // A server error and a body of the wrong shape are expected to look just like an answer
    // without stations: the same card and no lists.
    QTest::newRow("failure") << 500 << QByteArray("{}") << true << QStringList() << QStringList();
    QTest::newRow("wrong shape") << 200 << QByteArray(R"({"popular":"x"})") << true << QStringList() << QStringList();
}

void TestChartsPage::answerShapes()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, empty);
    QFETCH(QStringList, trending);
    QFETCH(QStringList, popular);
    UiFixture f;
    f.server().enqueue(ScriptedResponse::json(status, body));
    auto view = f.showQml(chartsView);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("chartsLoading")));
    QQuickItem* card = Ui::find(*view, QStringLiteral("chartsEmpty"));
    // The pointer doubles as the "is shown" flag, so the card must be absent whenever stations are
    // expected.
    QCOMPARE(card != nullptr, empty);
    if (card) {
        QCOMPARE(card->property("title").toString(), QStringLiteral("Classifiche"));
        QCOMPARE(card->property("message").toString(),
            QStringLiteral("La cronologia apparirà quando ascolti da questo account."));
    }
    // A heading may exist only when its list has rows.
    QCOMPARE(Ui::find(*view, QStringLiteral("trendingHeading")) != nullptr, !trending.isEmpty());
    QCOMPARE(Ui::find(*view, QStringLiteral("popularHeading")) != nullptr, !popular.isEmpty());
    QCOMPARE(rowNames(*view, "trendingList"), trending);
    QCOMPARE(rowNames(*view, "popularList"), popular);
}

void TestChartsPage::periodsSendTheirDays()
{
    UiFixture f;
    // A handler serves this test better than a queue, as it gives the same answer however many
    // requests the clicks cause.
    f.server().setHandler([](const RecordedRequest&) { return ScriptedResponse::json(200, rankings({1}, {})); });
    auto view = f.showQml(chartsView);
    QTRY_COMPARE(rankingDays(f.server()), QList<int>{7});
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("chartsLoading")));
    Ui::settle(*view);
    Ui::click(Ui::find(*view, QStringLiteral("period0")));
    QCOMPARE(Ui::find(*view, QStringLiteral("period0"))->property("text").toString(), QStringLiteral("Storico"));
    QVERIFY(Ui::find(*view, QStringLiteral("period0"))->property("selected").toBool());
    QVERIFY(!Ui::find(*view, QStringLiteral("period7"))->property("selected").toBool());
    QTRY_COMPARE(rankingDays(f.server()), (QList<int>{7, 0}));
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("chartsLoading")));
    Ui::settle(*view);
    // The current period again does nothing.
    Ui::click(Ui::find(*view, QStringLiteral("period0")));
    // Three clicks add only two requests: a repeated period0 would show up as a second 0 between
    // 7, 0 and 1. The click on period30 does not wait for the answer to period1.
    Ui::click(Ui::find(*view, QStringLiteral("period1")));
    Ui::click(Ui::find(*view, QStringLiteral("period30")));
    QTRY_COMPARE(rankingDays(f.server()), (QList<int>{7, 0, 1, 30}));
}

void TestChartsPage::lastAnswerWins()
{
    UiFixture f;
    // The view model is used without a page, so the test itself decides when the first load
    // starts.
    ChartsViewModel charts(&f.state().catalogApi());
    // The model testers check both lists on every change and report a broken row signal as a test
    // failure.
    QAbstractItemModelTester popular(charts.popular(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester trending(charts.trending(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The queue is served in request order, so the delayed answer with station 1 must go in first
    // to reach the week's request.
    ScriptedResponse slow = ScriptedResponse::json(200, rankings({1}, {}));
    slow.headDelay = 500ms;
    f.server().enqueue(slow);
    f.server().enqueue(ScriptedResponse::json(200, rankings({2}, {})));
    charts.load();
    // The week's request must have reached the server before the period changes, or the two
    // answers could be swapped.
    QTRY_COMPARE(rankingDays(f.server()).size(), 1);
    charts.selectDays(1);
    QCOMPARE(charts.days(), 1);
    QTRY_COMPARE(charts.popular()->count(), 1);
    QCOMPARE(charts.popular()->stations().first().id(), 2);
    // Loading is already over after the day's answer, though the week's is still on its way.
    QVERIFY(!charts.loading());
    // The week's answer arrives last and is shown, whatever period is chosen now.
    QTRY_COMPARE(charts.popular()->stations().first().id(), 1);
    QCOMPARE(charts.days(), 1);
}

void TestChartsPage::lateAnswerAfterThePageIsGoneIsDropped()
{
    UiFixture f;
    ScriptedResponse slow = ScriptedResponse::json(200, rankings({1}, {2}));
    slow.headDelay = 400ms;
    f.server().enqueue(slow);
    // From here on any warning fails the test, so a late callback that complains about the
    // destroyed page is caught.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const FinishedReplies replies;
    {
        // The view lives only in this block and is destroyed at its end, well within the 400 ms
        // for which the answer is held back.
        auto view = f.showQml(chartsView);
        QTRY_COMPARE(rankingDays(f.server()).size(), 1);
    }
    // The answer arrives after the page and its model are gone.
    QTRY_VERIFY(replies.count(QStringLiteral("/api/rankings")) == 1 && f.server().openConnections() == 0);
    // The request has to run to its end: leaving the page must not cut the connection.
    QCOMPARE(f.server().closedEarly(), 0);
}

void TestChartsPage::aStationInBothListsIsNamedByItsList()
{
    UiFixture f;
    // The same station goes into both lists, so the visible names are equal and only the
    // accessible names can tell the two play buttons apart.
    const QJsonObject aurora = UiFixture::stationJson(4, QStringLiteral("Radio Aurora"), "Pop", "Italia");
    const QJsonObject body{{QStringLiteral("popular"), QJsonArray{aurora}},
        {QStringLiteral("trending"), QJsonArray{QJsonObject{{QStringLiteral("station"), aurora}}}}};
    f.server().enqueue(ScriptedResponse::json(200, QJsonDocument(body).toJson(QJsonDocument::Compact)));
    auto view = f.showQml(chartsView);
    QTRY_COMPARE(rowNames(*view, "trendingList"), QStringList{QStringLiteral("Radio Aurora")});
    QCOMPARE(rowNames(*view, "popularList"), QStringList{QStringLiteral("Radio Aurora")});

    QStringList names;
    collectControlNames(view->contentItem(), names);
    QVERIFY(names.contains(QStringLiteral("Riproduci Radio Aurora, in crescita")));
    QVERIFY(names.contains(QStringLiteral("Riproduci Radio Aurora, tra le più ascoltate")));
    QStringList repeated;
    for (const QString& name : std::as_const(names)) {
        // Each repeated name is listed once, for the failure message: "a", "a", "b" gives just
        // "a". Controls without a name are left out, as they would all count as equal.
        if (!name.isEmpty() && names.count(name) > 1 && !repeated.contains(name))
            repeated << name;
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(QStringLiteral(", "))));
}

QTEST_MAIN(TestChartsPage)
#include "tst_charts_page.moc"
