/*
 * Acts on a Qt Quick window by sending it made-up mouse and key events, and reads back geometry
 * and pictures. Items are looked up by object name at the moment of the call, and no item is kept
 * between calls. The window is held by a guarded pointer, so a call after its destruction finds
 * null; failures come back as a Result with a text.
 */
#include "automation/ui_driver.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QQuickItem>
#include <QTimer>

namespace {

// Searches depth first in child order and returns the first match, so among items with the same
// name the earliest visible one wins. A hidden item ends the search of its whole branch.
QQuickItem* findVisibleItem(QQuickItem* item, const QString& objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findVisibleItem(child, objectName))
            return found;
    }
    return nullptr;
}

Result<QJsonValue> noWindow()
{
    return Result<QJsonValue>::failure(QStringLiteral("no window"));
}

Result<QJsonValue> noItem(const QString& objectName)
{
    return Result<QJsonValue>::failure(QStringLiteral("no visible item named ") + objectName);
}

} // namespace

UiDriver::UiDriver(QQuickWindow* window)
    : m_window(window)
{
}

Result<QJsonValue> UiDriver::click(const QString& objectName)
{
    if (!m_window)
        return noWindow();
    QQuickItem* item = findVisibleItem(m_window->contentItem(), objectName);
    if (!item)
        return noItem(objectName);
    // An item of 100 by 40 at (20, 10), neither scaled nor turned, is pressed at (70, 30). The
    // position is taken before the press, since handling the press may move or destroy the item.
    const QPointF scenePos = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF globalPos = m_window->mapToGlobal(scenePos);
    QMouseEvent press(
        QEvent::MouseButtonPress, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QGuiApplication::sendEvent(m_window, &press);
    // The buttons value is the state after the event: the left button is held during the press and
    // no longer on release.
    QMouseEvent release(
        QEvent::MouseButtonRelease, scenePos, scenePos, globalPos, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QGuiApplication::sendEvent(m_window, &release);
    return Result<QJsonValue>(QJsonValue());
}

Result<QJsonValue> UiDriver::hover(const QString& objectName)
{
    if (!m_window)
        return noWindow();
    QQuickItem* item = findVisibleItem(m_window->contentItem(), objectName);
    if (!item)
        return noItem(objectName);
    // Two steps, as a hand moves it: the first is where the pointer enters, the second a move.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // With the centre at (70, 30) the pointer is sent to (66, 30), then to (70, 30).
    for (const QPointF& scenePos : {centre - QPointF(4, 0), centre}) {
        QMouseEvent move(QEvent::MouseMove, scenePos, scenePos, m_window->mapToGlobal(scenePos), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QGuiApplication::sendEvent(m_window, &move);
    }
    return Result<QJsonValue>(QJsonValue());
}

Result<QJsonValue> UiDriver::key(const QString& name)
{
    if (!m_window)
        return noWindow();
    const QKeySequence sequence = QKeySequence::fromString(name);
    // A sequence may hold several key presses in a row, as in "A, B", or none for an empty name;
    // exactly one can be sent. "Ctrl+F" counts as one and carries its modifier.
    if (sequence.count() != 1)
        return Result<QJsonValue>::failure(QStringLiteral("no key named ") + name);
    const QKeyCombination combination = sequence[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QGuiApplication::sendEvent(m_window, &press);
    QKeyEvent release(QEvent::KeyRelease, combination.key(), combination.keyboardModifiers());
    QGuiApplication::sendEvent(m_window, &release);
    return Result<QJsonValue>(QJsonValue());
}

Result<QJsonValue> UiDriver::geometry(const QString& objectName)
{
    if (!m_window)
        return noWindow();
    QQuickItem* item = findVisibleItem(m_window->contentItem(), objectName);
    if (!item)
        return noItem(objectName);
    // Scene coordinates are device independent: at a ratio of 1.5, an x of 10 and a width of 100
    // are reported as 15 and 150.
    const qreal scale = m_window->effectiveDevicePixelRatio();
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return Result<QJsonValue>(
        QJsonObject{{QStringLiteral("x"), rect.x() * scale}, {QStringLiteral("y"), rect.y() * scale},
            {QStringLiteral("width"), rect.width() * scale}, {QStringLiteral("height"), rect.height() * scale}});
}

Result<QJsonValue> UiDriver::resize(const QJsonValue& width, const QJsonValue& height)
{
    if (!m_window)
        return noWindow();
    // toInt() falls back to the current size for a missing value, a text or a fraction. The size
    // is device independent, unlike the pixels geometry() reports.
    m_window->resize(width.toInt(m_window->width()), height.toInt(m_window->height()));
    return Result<QJsonValue>(QJsonValue());
}

Result<QJsonValue> UiDriver::screenshot(const QString& path)
{
    if (!m_window)
        return noWindow();
    // The format is given, so the file is a PNG whatever its extension.
    if (!m_window->grabWindow().save(path, "PNG"))
        return Result<QJsonValue>::failure(QStringLiteral("cannot write ") + path);
    return Result<QJsonValue>(QJsonValue());
}

Result<QJsonValue> UiDriver::closeSoon()
{
    // A zero timer fires when control is back in the event loop, after this call has returned. The
    // lambda holds its own guarded copy of the pointer, so it does not need the driver to be
    // alive.
    QTimer::singleShot(0, m_window, [window = m_window] {
        if (window)
            window->close();
    });
    return Result<QJsonValue>(QJsonValue());
}
