/*
 * Moves the keyboard focus by a number of places, either among an item's siblings or along the
 * list view that holds it. inList falls back to inGrid when it finds no such view. Both return
 * true when they stop at an edge, and false is left for an item that is null or has no parent.
 */
#include "widgets/focus/arrow_focus.h"

#include <QQuickItem>

namespace {

// A list view's PositionMode that brings a row wholly into view with the least movement.
constexpr int kContain = 4;

// A list view's rows are children of its content item, so the view is two parents up.
QQuickItem* holdingListView(QQuickItem* row)
{
    QQuickItem* content = row ? row->parentItem() : nullptr;
    QQuickItem* view = content ? content->parentItem() : nullptr;
    return view && view->inherits("QQuickListView") ? view : nullptr;
}

} // namespace

bool ArrowFocus::inGrid(QQuickItem* cell, int step)
{
    if (!cell || !cell->parentItem())
        return false;
    const QByteArray type = cell->metaObject()->className();
    QList<QQuickItem*> cells;
    for (QQuickItem* sibling : cell->parentItem()->childItems()) {
        // Siblings of another type, such as a Repeater, and hidden ones do not count as places.
        if (sibling->isVisible() && sibling->metaObject()->className() == type)
            cells.append(sibling);
    }
    const qsizetype target = cells.indexOf(cell) + step;
    // With 4 columns, step -4 takes cell 5 to cell 1, while from cell 2 the target is -2 and the
    // focus stays.
    if (target >= 0 && target < cells.size())
        cells.at(target)->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

bool ArrowFocus::inList(QQuickItem* row, int step)
{
    QQuickItem* view = holdingListView(row);
    if (!view)
        return inGrid(row, step);
    int index = -1;
    // indexAt works in the content's coordinates, as the row's position does; one unit inwards
    // lands inside the row and not on its border.
    QMetaObject::invokeMethod(
        view, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, row->x() + 1), Q_ARG(qreal, row->y() + 1));
    const int target = index + step;
    if (index < 0 || target < 0 || target >= view->property("count").toInt())
        return true;
    // This must come before itemAtIndex, which returns null for a row that has no item yet.
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, target), Q_ARG(int, kContain));
    QQuickItem* next = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, next), Q_ARG(int, target));
    if (next)
        next->forceActiveFocus(Qt::TabFocusReason);
    return true;
}
