#pragma once

#include <QObject>
#include <QQmlEngine>

class QQuickItem;

// Where the arrow keys take the focus among the cells of a grid, a row or a list; ArrowFocus.inGrid(card, step)
// in QML. At an edge the focus stays and the key is taken all the same.
class ArrowFocus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // To the shown cell `step` places away among `cell`'s siblings of its own type (a positioner's
    // cells in their order: a row of `columns` is `columns` places).
    Q_INVOKABLE static bool inGrid(QQuickItem* cell, int step);
    // To the row `step` places away in the list view that holds `row`, which the view first makes if it
    // has not yet (only the rows near the shown ones exist); among siblings when no view holds it.
    Q_INVOKABLE static bool inList(QQuickItem* row, int step);
};
