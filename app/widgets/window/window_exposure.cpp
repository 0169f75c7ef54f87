/*
 * Tracks whether one window is exposed by filtering its events, and signals only when the answer
 * changes.
 */
#include "widgets/window/window_exposure.h"

#include <QEvent>

void WindowExposure::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    // The old window must lose the filter before m_window is overwritten, as its pointer is gone
    // afterwards.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
    update();
}

bool WindowExposure::eventFilter(QObject* watched, QEvent* event)
{
    // The window handles the event first: isExposed() changes in its own handler.
    if (watched == m_window && (event->type() == QEvent::Expose || event->type() == QEvent::Hide))
        QMetaObject::invokeMethod(this, &WindowExposure::update, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void WindowExposure::update()
{
    // No window counts as not exposed, so clearing the window can also emit exposedChanged.
    const bool exposed = m_window && m_window->isExposed();
    if (exposed == m_exposed)
        return;
    m_exposed = exposed;
    emit exposedChanged();
}
