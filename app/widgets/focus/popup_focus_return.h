#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

// Gives the focus back to the control that had it before a popup (a dialog, a sheet) took it: when a
// popup closes Qt leaves the focus on the window itself, so keys would start again from nowhere.
class PopupFocusReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    using QObject::QObject;

    QQuickWindow* window() const { return m_window; }
    void setWindow(QQuickWindow* window);

signals:
    void windowChanged();

private:
    void focusMoved();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_watch;
    // The last control outside every popup that had the focus, and whether it showed its ring.
    QPointer<QQuickItem> m_last;
    bool m_lastRinged = false;
};
