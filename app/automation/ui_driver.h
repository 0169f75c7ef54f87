#pragma once

#include "models/result.h"

#include <QJsonValue>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

// Drives the window as a user would: presses items by object name, measures them, resizes, takes
// pictures and closes it.
class UiDriver {
public:
    explicit UiDriver(QQuickWindow* window);

    Result<QJsonValue> click(const QString& objectName);
    // Where a visible item lies in the window, in the window's pixels: x, y, width, height.
    Result<QJsonValue> geometry(const QString& objectName);
    // A size that is not given keeps the current one.
    Result<QJsonValue> resize(const QJsonValue& width, const QJsonValue& height);
    Result<QJsonValue> screenshot(const QString& path);
    // Moves the pointer onto the middle of the named visible item.
    Result<QJsonValue> hover(const QString& objectName);
    // Presses and releases a key named as QKeySequence names it ("Escape", "F", "Space") where the focus is.
    Result<QJsonValue> key(const QString& name);
    // Closes the window once the answer is on its way.
    Result<QJsonValue> closeSoon();

private:
    QPointer<QQuickWindow> m_window;
};
