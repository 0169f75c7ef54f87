/*
 * Lets a coroutine wait until a window has drawn or an item has had its first frame. Each wait
 * goes through a local relay that merges the awaited signal with the object's destruction, so the
 * coroutine also resumes when the object goes away.
 */
#include "util/frame_waiter.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoroSignal>

namespace {

class FrameRelay : public QObject {
    Q_OBJECT
signals:
    void drawn();
};

// Announces once that an item is in a window or gone.
class PlacementRelay : public QObject {
    Q_OBJECT
signals:
    void settled();
};

} // namespace

QCoro::Task<void> nextFrame(QQuickWindow* window)
{
    QPointer<QQuickWindow> guard(window);
    if (!guard)
        co_return;
    FrameRelay relay;
    // frameSwapped may come from the render thread; the queued connection brings it to the relay's
    // thread.
    QObject::connect(guard, &QQuickWindow::frameSwapped, &relay, &FrameRelay::drawn, Qt::QueuedConnection);
    QObject::connect(guard, &QObject::destroyed, &relay, &FrameRelay::drawn);
    // An idle window may draw no frame, so one is requested after the connections are in place.
    guard->update();
    co_await qCoro(&relay, &FrameRelay::drawn);
}

QCoro::Task<bool> firstFrameOf(QQuickItem* item)
{
    QPointer<QQuickItem> guard(item);
    if (guard && !guard->window()) {
        PlacementRelay relay;
        QObject::connect(guard, &QQuickItem::windowChanged, &relay, &PlacementRelay::settled);
        QObject::connect(guard, &QObject::destroyed, &relay, &PlacementRelay::settled);
        co_await qCoro(&relay, &PlacementRelay::settled);
    }
    if (!guard)
        co_return false;
    co_await nextFrame(guard->window());
    co_return bool(guard);
}

#include "frame_waiter.moc"
