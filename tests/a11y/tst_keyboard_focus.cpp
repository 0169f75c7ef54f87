#include "../ui/ui_fixture.h"
#include "screens/shell_state.h"
#include "state/playback_state.h"

#include <QJsonDocument>
#include <QQuickWindow>
#include <QtTest>

// The shell without a mouse: Tab reaches every control of each page and comes back to where it began,
// Shift+Tab goes the same way back, and the shell's shortcuts act where no control takes the key.
class TestKeyboardFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Ui::prepareToolkit(); }
    void tabReachesEveryControlAndComesBack_data();
    void tabReachesEveryControlAndComesBack();
    void arrowsMoveAmongTheCardsOfAGrid();
    void shortcutsActWhereNoControlTakesTheKey();
};

namespace {

// The controls that Tab should reach: shown, enabled, in the chain.
void collectFocusable(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return;
    if (item->activeFocusOnTab())
        out.append(item);
    for (QQuickItem* child : item->childItems())
        collectFocusable(child, out);
}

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
    const QVariant visual = item ? item->property("visualFocus") : QVariant();
    return visual.isValid() && !visual.toBool() ? describe(item) : QString();
}

// Presses `key` until the focus is back on the item it first reached; the items in their order, or
// an empty list when it never came back within `limit` presses. `unringed` gets the controls that
// showed no focus ring when they had the focus.
QList<QQuickItem*> cycle(QQuickWindow& window, Qt::Key key, int limit, QStringList& unringed)
{
    QTest::keyClick(&window, key);
    QQuickItem* first = window.activeFocusItem();
    QList<QQuickItem*> order{first};
    for (int i = 0; i < limit; ++i) {
        if (const QString fault = withoutRing(window.activeFocusItem()); !fault.isEmpty())
            unringed << fault;
        QTest::keyClick(&window, key);
        if (window.activeFocusItem() == first)
            return order;
        order.append(window.activeFocusItem());
    }
    return {};
}

} // namespace

void TestKeyboardFocus::tabReachesEveryControlAndComesBack_data()
{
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
    auto view = f.show(QStringLiteral("screens/HomeShell.qml"));
    ShellState* shell = Ui::shell(*view);
    QVERIFY(shell);
    QVERIFY(shell->selectTab(tab));
    Ui::settle(*view);

    QList<QQuickItem*> focusable;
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
    QCOMPARE(describe(view->activeFocusItem()), describe(forward.last()));
    QCOMPARE(view->activeFocusItem(), forward.last());
}

void TestKeyboardFocus::arrowsMoveAmongTheCardsOfAGrid()
{
    UiFixture f;
    f.answer(QStringLiteral("/api/stations/popular"),
        QJsonDocument(QJsonObject{{QStringLiteral("items"), f.catalog()}}).toJson(QJsonDocument::Compact));
    f.sync();
    auto view = f.show(QStringLiteral("screens/HomeShell.qml"));
    QQuickItem* grid = Ui::find(*view, QStringLiteral("popularGrid"));
    QVERIFY(grid);
    QTRY_VERIFY(grid->property("columns").toInt() > 1 && grid->childItems().size() > grid->property("columns").toInt());
    Ui::settle(*view);
    const int columns = grid->property("columns").toInt();
    QList<QQuickItem*> cards;
    for (QQuickItem* child : grid->childItems()) {
        if (child->isVisible() && child->property("station").isValid())
            cards << child;
    }
    QVERIFY(cards.size() > columns);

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

void TestKeyboardFocus::shortcutsActWhereNoControlTakesTheKey()
{
    UiFixture f(UiFixture::defaultCatalog(), UiFixture::Playback::Real);
    f.sync();
    auto view = f.show(QStringLiteral("screens/HomeShell.qml"));
    ShellState* shell = Ui::shell(*view);
    QVERIFY(shell);
    PlaybackState& playback = *f.state().playback();

    QTest::keyClick(view.get(), Qt::Key_4, Qt::ControlModifier);
    QTRY_COMPARE(shell->tabIndex(), 3);
    QTest::keyClick(view.get(), Qt::Key_1, Qt::ControlModifier);
    QTRY_COMPARE(shell->tabIndex(), 0);

    // Ctrl+F goes to the search, where letters are text; Escape leaves it empty.
    QTest::keyClick(view.get(), Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(describe(view->activeFocusItem()).section(QLatin1Char(' '), 1), QStringLiteral("topSearchField"));
    const double volume = playback.volume();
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
    QTRY_VERIFY(qFuzzyCompare(playback.volume(), volume - 0.05));
    QTest::keyClick(view.get(), Qt::Key_Up, Qt::ControlModifier);
    QTRY_VERIFY(qFuzzyCompare(playback.volume(), volume));

    // Space pauses and resumes the station.
    f.play(2);
    QTest::keyClick(view.get(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!playback.isPlaying(), 10000);
    QTest::keyClick(view.get(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(playback.isPlaying(), 10000);

    // F1 shows the shortcuts; Escape closes the sheet.
    QTest::keyClick(view.get(), Qt::Key_F1);
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("shortcutsSheet")) || Ui::find(*view, QStringLiteral("shortcutsClose")));
    QTRY_VERIFY(Ui::find(*view, QStringLiteral("shortcutsClose")));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    QTRY_VERIFY(!Ui::find(*view, QStringLiteral("shortcutsClose")));
}

QTEST_MAIN(TestKeyboardFocus)
#include "tst_keyboard_focus.moc"
