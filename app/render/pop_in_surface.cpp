#include "render/pop_in_surface.h"

#include <QPainter>

PopInSurface::PopInSurface(QWindow* parent, Scene scene)
    : QRasterWindow(parent)
    , m_scene(std::move(scene))
{
    // Clicks and hovering belong to the window underneath.
    setFlag(Qt::WindowTransparentForInput);
}

void PopInSurface::setBackdrop(QImage backdrop)
{
    m_backdrop = std::move(backdrop);
    update();
}

void PopInSurface::setEntry(double entry)
{
    m_entry = entry;
    update();
}

void PopInSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), m_backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The scene places the moving item at fractional positions too.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(m_entry);
    painter.drawImage(m_scene.rest + QPointF(0, (1 - m_entry) * m_scene.offset), m_scene.item);
}
