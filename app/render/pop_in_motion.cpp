#include "render/pop_in_motion.h"

#include "render/frame_readback.h"
#include "render/pop_in_surface.h"
#include "render/scene_coverage.h"

#include <QQuickWindow>

#include <algorithm>

namespace {

// As often as Qt Quick's own animations step.
constexpr int stepMs = 16;
// A surface that is not ready by then would show a visible jump: the scene plays the motion instead.
constexpr double latestSurfaceStart = 0.25;

// Deleting a grab from inside its own signal, or before it is ready (the render thread posts its
// completion to it), is not safe: it goes once it is done, from the event loop.
void dropWhenDone(QSharedPointer<QQuickItemGrabResult> grab)
{
    QQuickItemGrabResult* result = grab.data();
    if (!result)
        return;
    auto held = std::make_shared<QSharedPointer<QQuickItemGrabResult>>(std::move(grab));
    QObject::connect(result, &QQuickItemGrabResult::ready, result,
        [held] { QTimer::singleShot(0, [last = std::exchange(*held, {})] {}); });
}

QRect deviceRect(const QRectF& scene, qreal dpr)
{
    return QRectF(scene.topLeft() * dpr, scene.size() * dpr).toAlignedRect();
}

} // namespace

PopInMotion::PopInMotion(QQuickItem* parent)
    : QQuickItem(parent)
{
    m_step.setInterval(stepMs);
    m_step.setTimerType(Qt::PreciseTimer);
    connect(&m_step, &QTimer::timeout, this, &PopInMotion::onStep);
}

PopInMotion::~PopInMotion()
{
    watchWindow(nullptr);
}

void PopInMotion::setDuration(int duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    emit durationChanged();
}

void PopInMotion::setOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
    emit entryChanged();
}

const PopInSurface* PopInMotion::surface() const
{
    return m_surfaceMode && m_surface && m_surface->isVisible() ? m_surface.data() : nullptr;
}

void PopInMotion::componentComplete()
{
    QQuickItem::componentComplete();
    m_complete = true;
    begin();
}

void PopInMotion::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watchWindow(value.window);
        begin();
    } else if (change == ItemVisibleHasChanged && !value.boolValue && (m_preparing || m_surfaceMode)) {
        showInScene(progress());
    }
}

double PopInMotion::progress() const
{
    if (!m_clock.isValid() || m_duration <= 0)
        return 1;
    return std::min(1.0, double(m_clock.elapsed()) / m_duration);
}

QRectF PopInMotion::restRect() const
{
    return target()->mapRectToScene(target()->boundingRect()).translated(0, -rise());
}

QRectF PopInMotion::sweptRect() const
{
    const QRectF rest = restRect();
    return rest.united(rest.translated(0, m_offset));
}

bool PopInMotion::surfaceWanted() const
{
    if (!target() || !m_window || !m_window->isExposed() || !FrameReadback::supported(m_window) || !isVisible())
        return false;
    const QRectF rest = restRect();
    return !rest.isEmpty() && QRectF(0, 0, m_window->width(), m_window->height()).contains(sweptRect())
        && !SceneCoverage::coveredOrClipped(target(), rest);
}

void PopInMotion::watchWindow(QQuickWindow* window)
{
    disconnect(m_swapConnection);
    m_readback.reset();
    dropGrab();
    delete m_surface.data();
    m_surfaceMode = false;
    m_preparing = false;
    m_window = window;
    if (!window)
        return;
    // Every frame of the window may move the item or change what lies behind it: each one is read.
    m_readback = std::make_unique<FrameReadback>(
        window, [this] { return sweptRect(); },
        [this](const QImage& backdrop, const QRect& rect) { onBackdrop(backdrop, rect); });
}

void PopInMotion::begin()
{
    if (m_begun || !m_complete || !m_window || !target())
        return;
    m_begun = true;
    m_clock.start();
    m_step.start();
    if (!m_window->isExposed() || !FrameReadback::supported(m_window))
        return;
    // The item is transparent in the scene meanwhile: its next frame is what lies behind it.
    m_preparing = true;
    m_readback->setWanted(true);
    m_grab = target()->grabToImage();
    if (m_grab)
        connect(m_grab.data(), &QQuickItemGrabResult::ready, this, &PopInMotion::onGrabbed);
    else
        showInScene(0);
}

void PopInMotion::dropGrab()
{
    if (!m_grab)
        return;
    disconnect(m_grab.data(), nullptr, this, nullptr);
    dropWhenDone(std::exchange(m_grab, {}));
}

void PopInMotion::onGrabbed()
{
    if (!m_grab)
        return;
    m_look = m_grab->image();
    // Still inside its signal.
    QTimer::singleShot(0, [last = std::exchange(m_grab, {})] {});
    if (!m_look.isNull() && target()->width() > 0)
        m_look.setDevicePixelRatio(m_look.width() / target()->width());
    showSurface();
}

void PopInMotion::onBackdrop(const QImage& backdrop, const QRect& rect)
{
    if (!m_preparing && !m_surfaceMode)
        return;
    const qreal dpr = m_window->effectiveDevicePixelRatio();
    // The item moved since this frame, or something came over it: the scene plays the rest.
    const bool moved = deviceRect(sweptRect(), dpr) != rect || (m_surfaceMode && rect != m_backdropRect);
    if (moved || !surfaceWanted() || (m_surfaceMode && !m_surface)) {
        showInScene(progress());
        return;
    }
    m_backdrop = backdrop;
    m_backdrop.setDevicePixelRatio(dpr);
    m_backdropRect = rect;
    if (m_surfaceMode)
        m_surface->setBackdrop(m_backdrop);
    else
        showSurface();
}

void PopInMotion::showSurface()
{
    if (!m_preparing || m_look.isNull() || m_backdrop.isNull())
        return;
    const qreal dpr = m_window->effectiveDevicePixelRatio();
    const QRect placed = QRectF(QPointF(m_backdropRect.topLeft()) / dpr, QSizeF(m_backdropRect.size()) / dpr).toRect();
    m_surface = new PopInSurface(
        m_window.data(), PopInSurface::Scene{m_look, restRect().topLeft() - QPointF(placed.topLeft()), m_offset});
    m_surface->setGeometry(placed);
    m_surface->setBackdrop(m_backdrop);
    m_surface->setEntry(progress());
    m_surface->show();
    m_preparing = false;
    m_surfaceMode = true;
}

void PopInMotion::onStep()
{
    const double now = progress();
    if (now >= 1) {
        m_step.stop();
        if (m_surfaceMode && m_surface)
            m_surface->setEntry(1);
        showInScene(1);
    } else if (m_surfaceMode && m_surface) {
        m_surface->setEntry(now);
    } else if (!m_preparing || now > latestSurfaceStart) {
        showInScene(now);
    }
}

void PopInMotion::showInScene(double entry)
{
    m_preparing = false;
    dropGrab();
    if (m_readback)
        m_readback->setWanted(false);
    if (m_surfaceMode) {
        m_surfaceMode = false;
        // The surface goes once the scene has drawn the item in its place, not before.
        if (m_window && m_surface) {
            m_swapConnection = connect(
                m_window, &QQuickWindow::frameSwapped, this,
                [this] {
                    disconnect(m_swapConnection);
                    delete m_surface.data();
                },
                Qt::QueuedConnection);
        }
    }
    if (entry == m_entry)
        return;
    m_entry = entry;
    emit entryChanged();
}
