/*
 * Turns a window's frame signal into something a coroutine can await, through a relay object that
 * lives in the coroutine's frame.
 */
#include "frame_waiter.h"

#include <QPointer>
#include <QQuickWindow>

#include <QCoroSignal>

namespace {

class FrameRelay : public QObject {
    Q_OBJECT
signals:
    void drawn();
};

} // namespace

QCoro::Task<void> nextFrame(QQuickWindow* window)
{
    QPointer<QQuickWindow> guard(window);
    if (!guard)
        co_return;
    FrameRelay relay;
    QObject::connect(guard, &QQuickWindow::frameSwapped, &relay, &FrameRelay::drawn, Qt::QueuedConnection);
    // A window destroyed during the wait ends it too.
    QObject::connect(guard, &QObject::destroyed, &relay, &FrameRelay::drawn);
    // An idle window may draw nothing, so a frame is requested.
    guard->update();
    co_await qCoro(&relay, &FrameRelay::drawn);
}

#include "frame_waiter.moc"
