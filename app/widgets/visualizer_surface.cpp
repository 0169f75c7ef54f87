/*
 * Paints the bars over a stored backdrop in a window of its own. setBackdrop() and setBars() only
 * store their data and ask for a repaint; paintEvent() then draws the backdrop and one cached
 * image per bar. sprite() fills that cache on demand, and a changed Look empties it.
 */
#include "widgets/visualizer_surface.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Steps per pixel to which bar heights and positions are rounded, which limits how many different
// sprites are needed.
constexpr double quarter = 4.0;

} // namespace

VisualizerSurface::VisualizerSurface(QWindow* parent)
    : QRasterWindow(parent)
{
    // Clicks and hovering belong to the window underneath.
    setFlag(Qt::WindowTransparentForInput);
}

void VisualizerSurface::setBackdrop(QImage backdrop)
{
    m_backdrop = std::move(backdrop);
    update();
}

void VisualizerSurface::setBars(QList<QRectF> bars, const Look& look)
{
    m_bars = std::move(bars);
    // The colours are part of the cached images but not of their key, so old sprites must go when
    // the look changes.
    if (!(look == m_look))
        m_sprites.clear();
    m_look = look;
    update();
}

const QImage& VisualizerSurface::sprite(const QRectF& bar)
{
    const int height = int(std::lround(bar.height() * quarter));
    const int phaseX = int(std::lround((bar.x() - std::floor(bar.x())) * quarter));
    const int phaseY = int(std::lround((bar.y() - std::floor(bar.y())) * quarter));
    // A phase runs from 0 to 4, since 0.9 of a pixel rounds up to 4, and so fits its four bits.
    // Height 10.5 at x 3.25 and a whole y gives 42, 1 and 0, hence key 10768.
    const quint32 key = quint32(height) << 8 | quint32(phaseX) << 4 | quint32(phaseY);
    auto found = m_sprites.constFind(key);
    if (found != m_sprites.cend())
        return *found;
    // One pixel of margin on each side holds the smoothed edges.
    const QRectF shape(1 + phaseX / quarter, 1 + phaseY / quarter, bar.width(), height / quarter);
    QImage image(
        int(std::ceil(shape.right())) + 1, int(std::ceil(shape.bottom())) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // As in the scene: the theme's bottom colour at the foot, its middle halfway, its top at the head.
    QLinearGradient gradient(0, shape.bottom(), 0, shape.top());
    gradient.setColorAt(0, m_look.bottom);
    gradient.setColorAt(0.5, m_look.middle);
    gradient.setColorAt(1, m_look.top);
    painter.setBrush(gradient);
    const double radius = std::min(shape.width(), shape.height()) / 2;
    painter.drawRoundedRect(shape, radius, radius);
    painter.end();
    // The reference points into the hash and holds only until the hash changes; paintEvent() draws
    // from it at once.
    return *m_sprites.insert(key, std::move(image));
}

void VisualizerSurface::paintEvent(QPaintEvent*)
{
    ++m_paints;
    QPainter painter(this);
    // Source mode replaces the old pixels, alpha included, instead of blending over them. The bars
    // need SourceOver again for their smooth edges.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(size())), m_backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const QRectF& bar : std::as_const(m_bars)) {
        // The extra pixel to the left and above makes up for the sprite's margin: a bar at x 3.25
        // is drawn from 2, and its shape starts 1.25 further in.
        if (bar.height() > 0)
            painter.drawImage(QPointF(std::floor(bar.x()) - 1, std::floor(bar.y()) - 1), sprite(bar));
    }
}
