/*
 * Drives the shell by key presses on a shown window and compares which item then has the focus
 * with the controls found by walking the item tree. `collectFocusable` gives the expected
 * controls, `cycle` the ones that Tab visits; `checkRingWithin` puts both together for a pushed
 * page or a sheet. Those helpers answer with text or a list instead of asserting, so that the test
 * slots can report which control is at fault. Items are compared by pointer, so a view has to be
 * settled before its items are collected. Each test builds its own fixture and shares no state
 * with the others.
 */
#include "../ui/ui_fixture.h"
#include "models/catalog/station.h"
#include "screens/shell/shell_view_model.h"
#include "state/catalog/catalog_state.h"
#include "state/playback/playback_state.h"

#include <QJsonDocument>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

// The shell without a mouse: Tab reaches every control of each page and comes back to where it began,
// Shift+Tab goes the same way back, and the shell's shortcuts act where no control takes the key.
class TestKeyboardFocus : public QObject {
    Q_OBJECT
private slots:
    // Runs once, ahead of the tests, so the toolkit is set up before the first window is made.
    void initTestCase() { Ui::prepareToolkit(); }
    // Qt Test pairs a slot with the one of the same name ending in `_data`: it calls that one
    // first, then the test once per row.
    void tabReachesEveryControlAndComesBack_data();
    void tabReachesEveryControlAndComesBack();
    void tabStaysInAPushedPageAndFocusComesBack_data();
    void tabStaysInAPushedPageAndFocusComesBack();
    void tabStaysInASheetAndFocusComesBack_data();
    void tabStaysInASheetAndFocusComesBack();
    void arrowsMoveAmongTheCardsOfAGrid();
    void arrowsMoveAlongRowsAndLists_data();
    void arrowsMoveAlongRowsAndLists();
    void arrowsWalkALongListWithoutBuildingIt();
    void shortcutsActWhereNoControlTakesTheKey();
    void escapeLeavesASearchSoThatKeysReachTheShell_data();
    void escapeLeavesASearchSoThatKeysReachTheShell();
};

namespace {

// The controls that Tab should reach: shown, enabled, in the chain.
void collectFocusable(QQuickItem* item, QList<QQuickItem*>& out)
{
    // Both properties take the ancestors into account, so a hidden or disabled item ends the walk
    // for its whole subtree. An item merely scrolled out of sight still counts as visible and is
    // collected.
    if (!item || !item->isVisible() || !item->isEnabled())
        return;
    // A focusable item does not end the walk: controls nested in it are expected in the chain too.
    if (item->activeFocusOnTab())
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collectFocusable(child, out);
}

// Gives the class name, then a space and the object name if there is one. The shortcuts test cuts
// the text at that space, so keep the format.
QString describe(QQuickItem* item)
{
    if (!item)
        return QStringLiteral("(none)");
    const QString name = item->objectName();
    return QString::fromLatin1(item->metaObject()->className())
        + (name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

// A control reached by the keyboard that shows no focus ring, else "".
QString withoutRing(QQuickItem* item)
{
    // An item without a `visualFocus` property is passed over, as is no focus at all; only a
    // control that has the property and says false is reported.
    const QVariant visual = item ? item->property("visualFocus") : QVariant();
    return visual.isValid() && !visual.toBool() ? describe(item) : QString();
}

// Presses `key` until the focus is back on the item it first reached; the items in their order, or
// an empty list when it never came back within `limit` presses. `unringed` gets the controls that
// showed no focus ring when they had the focus.
QList<QQuickItem*> cycle(QQuickWindow& window, Qt::Key key, int limit, QStringList& unringed)
{
    // The first press only finds the starting point, wherever the focus was before. With controls
    // A, B and C it lands on A; the loop then presses to B, to C and back to A, and the answer is
    // A, B, C. The focus is left on A, which the Shift+Tab checks rely on.
    QTest::keyClick(&window, key);
    QQuickItem* first = window.activeFocusItem();
    QList<QQuickItem*> order{first};
    for (int i = 0; i < limit; ++i) {
        // Checked before the press moves on, so the first item is looked at as well and each stop
        // once.
        if (const QString fault = withoutRing(window.activeFocusItem()); !fault.isEmpty())
            unringed << fault;
        QTest::keyClick(&window, key);
        if (window.activeFocusItem() == first)
            return order;
        // May append null when the press leaves no item with the focus; the callers check for it.
        order.append(window.activeFocusItem());
    }
    // Reached when the focus is trapped in a smaller ring that leaves out the first item, such as
    // A, B, C, B, C: without the limit the loop would never end.
    return {};
}

bool isWithin(const QQuickItem* item, const QQuickItem* root)
{
    // Climbs the visual parents, starting with the item itself, so `root` is within `root`. A null
    // item or a null `root` gives false.
    for (; item; item = item->parentItem()) {
        if (item == root)
            return true;
    }
    return false;
}

// Tab and Shift+Tab from where the focus is: both walk a ring of every control under `root` and none
// outside it, and Shift+Tab the same ring the other way. Answers what is wrong, or "".
QString checkRingWithin(QQuickWindow& window, QQuickItem* root)
{
    QList<QQuickItem*> focusable;
    collectFocusable(root, focusable);
    if (focusable.isEmpty())
        return QStringLiteral("nothing to reach");
    QStringList unringed;
    // Room for two rounds and a little more: 10 controls allow 24 presses. Stops that were not
    // collected can thus lengthen the ring and still be named below, instead of ending as a Tab
    // that never came back.
    const QList<QQuickItem*> forward = cycle(window, Qt::Key_Tab, int(focusable.size()) * 2 + 4, unringed);
    if (forward.isEmpty())
        return QStringLiteral("Tab never came back to where it began");
    // Also catches a stop without any focus item, reported as "(none)".
    for (QQuickItem* item : forward) {
        if (!isWithin(item, root))
            return QStringLiteral("Tab leaves for ") + describe(item);
    }
    for (QQuickItem* item : std::as_const(focusable)) {
        if (!forward.contains(item))
            return QStringLiteral("Tab never reaches ") + describe(item);
    }
    if (!unringed.isEmpty())
        return QStringLiteral("no ring on ") + unringed.join(QStringLiteral(", "));
    // The focus is on the first item again, so one step back has to land on the last: in the ring
    // A, B, C from A to C.
    QTest::keyClick(&window, Qt::Key_Backtab);
    if (window.activeFocusItem() != forward.last())
        return QStringLiteral("Shift+Tab goes to ") + describe(window.activeFocusItem());
    return {};
}

// The item of the open popup named `objectName`, where its controls are.
QQuickItem* openPopupItem(QQuickView& view, const QString& objectName)
{
    // A popup is a plain object and not an item, so it is looked for among the object children,
    // not the child items.
    const QObject* popup = view.rootObject()->findChild<QObject*>(objectName);
    const auto* content = popup ? popup->property("contentItem").value<QQuickItem*>() : nullptr;
    // "opened" is false while the popup is still animating in or out, so callers have to wait for
    // an answer. The parent is taken because a header or footer lies beside the content item, not
    // inside it.
    return content && popup->property("opened").toBool() ? content->parentItem() : nullptr;
}

} // namespace

void TestKeyboardFocus::tabReachesEveryControlAndComesBack_data()
{
    // The numbers are the indices that `selectTab` takes, counted from 0.
    QTest::addColumn<int>("tab");
    QTest::newRow("home") << 0;
    QTest::newRow("catalog") << 1;
    QTest::newRow("favorites") << 2;
    QTest::newRow("charts") << 3;
    QTest::newRow("settings") << 4;
}

void TestKeyboardFocus::tabReachesEveryControlAndComesBack()
{
    QFETCH(int, tab);
    UiFixture f;
    f.sync();
    // Declared after the fixture and so destroyed before it: the view goes before the state that
    // it shows.
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    // Collecting earlier could pick up items of a page that is still changing, and the pointers
    // would not match those that Tab reaches.
    Ui::settle(*view);

    QList<QQuickItem*> focusable;
    // Starts at the window's content item, so the controls around the page, such as the top bar,
    // belong to the ring as well.
    collectFocusable(view->contentItem(), focusable);
    QVERIFY(!focusable.isEmpty());

    QStringList unringed;
    const QList<QQuickItem*> forward = cycle(*view, Qt::Key_Tab, int(focusable.size()) * 2 + 4, unringed);
    QVERIFY2(!forward.isEmpty(), "Tab never came back to where it began");
    for (QQuickItem* item : std::as_const(focusable))
        QVERIFY2(forward.contains(item), qPrintable(QStringLiteral("Tab never reaches ") + describe(item)));
    for (QQuickItem* item : forward)
        QVERIFY2(item && item->isVisible(), qPrintable(QStringLiteral("Tab reaches a hidden ") + describe(item)));
    // The ring shows for focus that came from the keyboard.
    QVERIFY2(unringed.isEmpty(), qPrintable(unringed.join(QStringLiteral(", "))));

    // Shift+Tab walks the same ring the other way.
    QCOMPARE(view->activeFocusItem(), forward.first());
    QTest::keyClick(view.get(), Qt::Key_Backtab);
    // The descriptions are compared first because a failure then names both controls; the pointers
    // after it tell apart two controls with the same description.
    QCOMPARE(describe(view->activeFocusItem()), describe(forward.last()));
    QCOMPARE(view->activeFocusItem(), forward.last());
}

void TestKeyboardFocus::tabStaysInAPushedPageAndFocusComesBack_data()
{
    // `page` is the name the page is pushed by, `pushed` the object name its root item is found
    // by.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pushed");
    QTest::newRow("account") << QStringLiteral("account") << QStringLiteral("accountPushedPage");
    QTest::newRow("timers") << QStringLiteral("timers") << QStringLiteral("timerPushedPage");
    QTest::newRow("emitters") << QStringLiteral("emitters") << QStringLiteral("emittersPushedPage");
    QTest::newRow("passport") << QStringLiteral("passport") << QStringLiteral("passportPushedPage");
    QTest::newRow("recording") << QStringLiteral("recording") << QStringLiteral("recordingPushedPage");
}

void TestKeyboardFocus::tabStaysInAPushedPageAndFocusComesBack()
{
    QFETCH(QString, page);
    QFETCH(QString, pushed);
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(4));
    Ui::settle(*view);
    // The same row serves for all pages: the page is pushed by name and not through the row, which
    // only marks where the focus has to return.
    QQuickItem* opener = Ui::find(*view, QStringLiteral("timerRow"));
    QVERIFY(opener);
    opener->forceActiveFocus(Qt::TabFocusReason);

    QVERIFY(Ui::pushPage(*view, page, pushed));
    QQuickItem* root = Ui::find(*view, pushed);
    // The focus may move into the page some time after the push, hence the wait. Were the page not
    // found, `root` would be null and this would fail too.
    QTRY_VERIFY2(isWithin(view->activeFocusItem(), root), qPrintable(describe(view->activeFocusItem())));
    const QString fault = checkRingWithin(*view, root);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, pushed));
    QTRY_COMPARE(view->activeFocusItem(), opener);
}

void TestKeyboardFocus::tabStaysInASheetAndFocusComesBack_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("popup");
    QTest::newRow("shortcuts") << 4 << QStringLiteral("shortcutsRow") << QStringLiteral("shortcutsSheet");
    QTest::newRow("station picker") << 4 << QStringLiteral("autoPlayStationRow") << QStringLiteral("stationPicker");
    QTest::newRow("station sheet") << 1 << QStringLiteral("tileInfo") << QStringLiteral("stationSheet");
}

void TestKeyboardFocus::tabStaysInASheetAndFocusComesBack()
{
    QFETCH(int, tab);
    QFETCH(QString, opener);
    QFETCH(QString, popup);
    UiFixture f;
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    // This opener is on a station's tile, so a search brings up results first; the other two are
    // rows of the settings tab.
    if (opener == QStringLiteral("tileInfo"))
        f.state().catalog()->search(QStringLiteral("Jazz"));
    QTRY_VERIFY(Ui::find(*view, opener));
    Ui::settle(*view);
    // Looked up again after settling, so that the pointer compared at the end is the one in the
    // settled view.
    QQuickItem* button = Ui::find(*view, opener);
    button->forceActiveFocus(Qt::TabFocusReason);
    // Opened with the key, as a listener without a mouse would, so the button holds the focus when
    // the sheet takes it.
    QTest::keyClick(view.get(), Qt::Key_Space);

    QTRY_VERIFY(openPopupItem(*view, popup));
    QQuickItem* root = openPopupItem(*view, popup);
    QTRY_VERIFY2(isWithin(view->activeFocusItem(), root), qPrintable(describe(view->activeFocusItem())));
    const QString fault = checkRingWithin(*view, root);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!openPopupItem(*view, popup));
    QTRY_COMPARE(view->activeFocusItem(), button);
}

void TestKeyboardFocus::arrowsMoveAmongTheCardsOfAGrid()
{
    UiFixture f;
    // Answers the popular stations with the whole fixture catalog, to fill more than one row of
    // the grid. Set before `sync`, so that it is in place when the data is fetched.
    f.answer(QStringLiteral("/api/stations/popular"),
        QJsonDocument(QJsonObject{{QStringLiteral("items"), f.catalog()}}).toJson(QJsonDocument::Compact));
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    QQuickItem* grid = Ui::find(*view, QStringLiteral("popularGrid"));
    QVERIFY(grid);
    QTRY_VERIFY(grid->property("columns").toInt() > 1 && grid->childItems().size() > grid->property("columns").toInt());
    Ui::settle(*view);
    const int columns = grid->property("columns").toInt();
    QList<QQuickItem*> cards;
    // A grid can have children that are not cards, such as a Repeater; only those with a `station`
    // count. The child order is taken as the order of the cards.
    for (QQuickItem* child : grid->childItems()) {
        if (child->isVisible() && child->property("station").isValid())
            cards << child;
    }
    QVERIFY(cards.size() > columns);

    // With 4 columns the focus goes from card 0 right to 1, down to 5, up to 1 and left to 0.
    cards.first()->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key_Right);
    QCOMPARE(view->activeFocusItem(), cards.at(1));
    QTest::keyClick(view.get(), Qt::Key_Down);
    QCOMPARE(view->activeFocusItem(), cards.at(1 + columns));
    QTest::keyClick(view.get(), Qt::Key_Up);
    QTest::keyClick(view.get(), Qt::Key_Left);
    QCOMPARE(view->activeFocusItem(), cards.first());
    // At the edge the focus stays.
    QTest::keyClick(view.get(), Qt::Key_Left);
    QCOMPARE(view->activeFocusItem(), cards.first());
}

void TestKeyboardFocus::arrowsMoveAlongRowsAndLists_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("container");
    QTest::addColumn<int>("forward");
    QTest::addColumn<int>("back");
    QTest::newRow("genre grid") << 1 << QStringLiteral("genreGrid") << int(Qt::Key_Right) << int(Qt::Key_Left);
    QTest::newRow("genre grid, down") << 1 << QStringLiteral("genreGrid") << int(Qt::Key_Down) << int(Qt::Key_Up);
    QTest::newRow("row of logos") << 0 << QStringLiteral("newestRow") << int(Qt::Key_Right) << int(Qt::Key_Left);
    QTest::newRow("charts list") << 3 << QStringLiteral("popularList") << int(Qt::Key_Down) << int(Qt::Key_Up);
}

void TestKeyboardFocus::arrowsMoveAlongRowsAndLists()
{
    QFETCH(int, tab);
    QFETCH(QString, container);
    QFETCH(int, forward);
    QFETCH(int, back);
    UiFixture f;
    QJsonArray ranked;
    for (const QJsonValue& station : f.catalog())
        ranked.append(station);
    f.answer(QStringLiteral("/api/rankings"),
        QJsonDocument(QJsonObject{{QStringLiteral("popular"), ranked}}).toJson(QJsonDocument::Compact));
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));

    // The cells in reading order: a list view's are in its content item.
    const auto cellsOf = [&view, &container] {
        QList<QQuickItem*> cells;
        QQuickItem* holder = Ui::find(*view, container);
        if (!holder)
            return cells;
        // A plain grid or row has no such property; the value is then null and the cells are its
        // direct children.
        if (auto* content = holder->property("contentItem").value<QQuickItem*>())
            holder = content;
        for (QQuickItem* child : holder->childItems()) {
            if (child->isVisible() && child->activeFocusOnTab())
                cells << child;
        }
        // Child items come in stacking order, which need not follow their places in a list view.
        // Sorting by y and then x puts (0, 0) and (100, 0) before (0, 80).
        std::sort(cells.begin(), cells.end(),
            [](QQuickItem* a, QQuickItem* b) { return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x()); });
        return cells;
    };
    QTRY_VERIFY(cellsOf().size() > 4);
    Ui::settle(*view);
    const QList<QQuickItem*> cells = cellsOf();
    // Down in a grid moves by a whole row, everything else by one cell. In a grid of 3 columns
    // Down goes from cell 0 to 3 and Right to 1; a list has no `columns`, which reads as 0 and is
    // raised to 1.
    const int columns = forward == Qt::Key_Down ? Ui::find(*view, container)->property("columns").toInt() : 0;
    const int step = std::max(columns, 1);

    cells.first()->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view.get(), Qt::Key(forward));
    QCOMPARE(describe(view->activeFocusItem()), describe(cells.at(step)));
    QCOMPARE(view->activeFocusItem(), cells.at(step));
    QTest::keyClick(view.get(), Qt::Key(back));
    QCOMPARE(view->activeFocusItem(), cells.first());
    // At the edge the focus stays.
    QTest::keyClick(view.get(), Qt::Key(back));
    QCOMPARE(view->activeFocusItem(), cells.first());
}

void TestKeyboardFocus::arrowsWalkALongListWithoutBuildingIt()
{
    QJsonArray catalog;
    // Names are padded to four digits, "Radio 0001" to "Radio 5000", so that their alphabetical
    // order is also the order of the ids.
    for (int id = 1; id <= 5000; ++id)
        catalog.append(UiFixture::stationJson(id, QStringLiteral("Radio %1").arg(id, 4, 10, QLatin1Char('0')),
            QStringLiteral("Pop"), QStringLiteral("Italia")));
    UiFixture f(catalog);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(1));
    // Every name contains the word, so the result list holds all 5000 stations.
    f.state().catalog()->search(QStringLiteral("Radio"));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("catalogList")));
    QQuickItem* list = Ui::find(*view, QStringLiteral("catalogList"));
    QTRY_COMPARE(list->property("count").toInt(), 5000);
    Ui::settle(*view);
    QQuickItem* content = list->property("contentItem").value<QQuickItem*>();
    QQuickItem* first = nullptr;
    // Found by its station's id, since the order of the child items says nothing about the order
    // of the rows.
    for (QQuickItem* row : content->childItems()) {
        if (row->isVisible() && row->property("station").value<Station>().id() == 1)
            first = row;
    }
    QVERIFY(first);
    first->forceActiveFocus(Qt::TabFocusReason);

    const int presses = 60;
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(view.get(), Qt::Key_Down);
    QQuickItem* reached = view->activeFocusItem();
    // The focus has to be on the row itself and not on a control inside it.
    QVERIFY(reached && reached->parentItem() == content);
    // One row per press: from id 1, 60 presses lead to id 61. A press lost while the list scrolls
    // or creates rows would show here.
    QCOMPARE(reached->property("station").value<Station>().id(), presses + 1);
    // The row is in view, and the list made only the rows near it.
    const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
    QVERIFY(shown.contains(reached->mapRectToScene(QRectF(0, 0, reached->width(), reached->height()))));
    // The limit leaves room for rows kept around the visible ones, yet is far below the 5000 that
    // a list built in full would have.
    QVERIFY(content->childItems().size() < 200);
    QTest::keyClick(view.get(), Qt::Key_Up);
    QCOMPARE(view->activeFocusItem()->property("station").value<Station>().id(), presses);
}

void TestKeyboardFocus::shortcutsActWhereNoControlTakesTheKey()
{
    // Playback is real because the test pauses and resumes a station and reads the volume back.
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    PlaybackState& playback = *f.state().playback();

    // The keys count from 1 and the tabs from 0: Ctrl+4 opens tab 3.
    QTest::keyClick(view.get(), Qt::Key_4, Qt::ControlModifier);
    QTRY_COMPARE(shell->tabIndex(), 3);
    QTest::keyClick(view.get(), Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(shell->tabIndex(), 0);

    // Ctrl+F goes to the search, where letters are text; Escape leaves it empty.
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    // Only the part after the space is compared, the object name; the class name of a QML type is
    // generated.
    QTRY_COMPARE(describe(view->activeFocusItem()).section(QLatin1Char(' '), 1), QStringLiteral("topSearchField"));
    const double volume = playback.volume();
    // M and Space are shortcuts of the shell, so the text "m m" shows that the field took all
    // three keys first.
    for (const char key : {'m', ' ', 'm'})
        QTest::keyClick(view.get(), key);
    QCOMPARE(view->activeFocusItem()->property("text").toString(), QStringLiteral("m m"));
    QCOMPARE(playback.volume(), volume);
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCOMPARE(Ui::find(*view, QStringLiteral("topSearchField"))->property("text").toString(), QString());
    QVERIFY(!Ui::find(*view, QStringLiteral("topSearchField"))->hasActiveFocus());

    // Out of the field, M mutes and brings the sound back, Ctrl+Up and Ctrl+Down step the volume.
    QTest::keyClick(view.get(), Qt::Key_M);
    QTRY_COMPARE(playback.volume(), 0.0);
    QTest::keyClick(view.get(), Qt::Key_M);
    QTRY_COMPARE(playback.volume(), volume);
    QTest::keyClick(view.get(), Qt::Key_Down, Qt::ControlModifier);
    // 0.05 has no exact binary form, so the comparison is fuzzy. From 0.8 the step leads to 0.75
    // and the next one back to 0.8.
    QTRY_VERIFY(qFuzzyCompare(playback.volume(), volume - 0.05));
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ControlModifier);
    QTRY_VERIFY(qFuzzyCompare(playback.volume(), volume));

    // Space pauses and resumes the station.
    f.play(2);
    // Works because the search field gave up the focus above; there the key would be typed as a
    // space. The long timeouts allow for a real stream to stop and start.
    QTest::keyClick(view.get(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!playback.isPlaying(), 10000);
    QTest::keyClick(view.get(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(playback.isPlaying(), 10000);

    // F1 shows the shortcuts; Escape closes the sheet.
    QTest::keyClick(view.get(), Qt::Key_F1);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("shortcutsSheet")) || Ui::find(*view, QStringLiteral("shortcutsClose")));
    // The close button stands for the sheet's content: it has to appear after F1 and be gone after
    // Escape.
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("shortcutsClose")));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("shortcutsClose")));
}

void TestKeyboardFocus::escapeLeavesASearchSoThatKeysReachTheShell_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::newRow("top bar") << 0 << QStringLiteral("topSearchField");
    QTest::newRow("catalog") << 1 << QStringLiteral("catalogSearchField");
}

void TestKeyboardFocus::escapeLeavesASearchSoThatKeysReachTheShell()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("HomeShell"));
    ShellViewModel* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    QTRY_VERIFY(Ui::find(*view, field));
    Ui::settle(*view);
    QQuickItem* search = Ui::find(*view, field);
    // Focused directly and not by Ctrl+F, so that one test serves both fields.
    search->forceActiveFocus(Qt::TabFocusReason);
    const double volume = f.state().playback()->volume();
    // From a volume of 0 the muting at the end would prove nothing.
    QVERIFY(volume > 0);
    // A single M on purpose: had the shell taken it, the volume would now be 0.
    for (const char key : {'r', 'm'})
        QTest::keyClick(view.get(), key);
    QCOMPARE(search->property("text").toString(), QStringLiteral("rm"));
    QCOMPARE(f.state().playback()->volume(), volume);

    QTest::keyClick(view.get(), Qt::Key_Escape);
    QCOMPARE(search->property("text").toString(), QString());
    QVERIFY(!search->hasActiveFocus());
    // The same key that was text a moment ago now mutes, and the field stays empty, so the key
    // went to the shell alone.
    QTest::keyClick(view.get(), Qt::Key_M);
    QTRY_COMPARE(f.state().playback()->volume(), 0.0);
    QCOMPARE(search->property("text").toString(), QString());
}

// Makes the application object and runs the slots. The class is declared in a source file, so its
// generated meta-object code has to be included after it.
QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboard_focus.moc"
