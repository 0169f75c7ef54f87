/*
 * Follows the window's active focus item, remembers the latest one outside the popups, and focuses
 * it again when the focus falls back to the window's content item.
 */
#include "widgets/focus/popup_focus_return.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

bool inPopup(const QQuickItem* item)
{
    for (; item; item = item->parentItem()) {
        if (item->inherits("QQuickOverlay"))
            return true;
    }
    return false;
}

} // namespace

void PopupFocusReturn::setWindow(QQuickWindow* window)
{
    if (window == m_window)
        return;
    // Otherwise focus changes in the former window would still arrive here.
    disconnect(m_watch);
    m_window = window;
    if (window)
        m_watch = connect(window, &QQuickWindow::activeFocusItemChanged, this, &PopupFocusReturn::focusMoved);
    emit windowChanged();
}

void PopupFocusReturn::focusMoved()
{
    QQuickItem* focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!focused)
        return;
    if (focused == m_window->contentItem()) {
        // The remembered control may since have been destroyed, which empties the pointer, or been
        // hidden or disabled.
        if (m_last && m_last->isVisible() && m_last->isEnabled())
            m_last->forceActiveFocus(m_lastRinged ? Qt::TabFocusReason : Qt::OtherFocusReason);
        return;
    }
    if (inPopup(focused))
        return;
    m_last = focused;
    // A control without this property counts as unringed. The Tab reason used on return brings the
    // ring back.
    m_lastRinged = focused->property("visualFocus").toBool();
}
