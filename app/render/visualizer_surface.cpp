/*
 * Paints bars over a stored backdrop straight into a backing store, without waiting for an update
 * request. A new backdrop is only kept and marks the window as out of date; the bars that follow
 * are turned into stamps, a sprite key and a whole-pixel position each, and painted if anything
 * differs. An expose event repaints from the same held state, and sprites stay cached between
 * paints.
 */
#include "render/visualizer_surface.h"

#include "render/visualizer_bar_painter.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double quarter = 4.0;

int quarters(double value)
{
    return int(std::lround(value * quarter));
}

} // namespace

VisualizerSurface::VisualizerSurface(QWindow* parent)
    : QWindow(parent)
    , m_store(this)
{
    setSurfaceType(QSurface::RasterSurface);
    // Clicks and hovering belong to the window underneath.
    setFlag(Qt::WindowTransparentForInput);
}

void VisualizerSurface::setBackdrop(QImage backdrop)
{
    m_backdrop = std::move(backdrop);
    // Makes the next setBars paint even when its bars and look are unchanged.
    m_painted = false;
}

quint32 VisualizerSurface::spriteKey(const QRectF& bar)
{
    return quint32(quarters(bar.height())) << 8 | quint32(quarters(bar.x() - std::floor(bar.x()))) << 4
        | quint32(quarters(bar.y() - std::floor(bar.y())));
}

void VisualizerSurface::setBars(const QList<QRectF>& bars, const Look& look)
{
    QList<Stamp> stamps;
    stamps.reserve(bars.size());
    for (const QRectF& bar : bars) {
        // One pixel up and left of the whole-pixel position, to make up for the margin inside the
        // sprite.
        if (bar.height() > 0)
            stamps.append({spriteKey(bar), QPoint(int(std::floor(bar.x())) - 1, int(std::floor(bar.y())) - 1)});
    }
    const bool lookChanged = !(look == m_look);
    // Stamps hold rounded values, so a move too small to change a quarter costs no repaint.
    if (m_painted && !lookChanged && stamps == m_stamps)
        return;
    // The key holds neither colours nor bar width, so sprites of the old look would be found
    // again.
    if (lookChanged)
        m_sprites.clear();
    m_look = look;
    m_stamps = std::move(stamps);
    paint();
}

const QImage& VisualizerSurface::sprite(quint32 key)
{
    auto found = m_sprites.constFind(key);
    if (found != m_sprites.cend())
        return *found;
    const double height = double(key >> 8) / quarter;
    const double phaseX = double(key >> 4 & 0xf) / quarter;
    const double phaseY = double(key & 0xf) / quarter;
    // One pixel of margin on each side holds the smoothed edges.
    const QRectF shape(1 + phaseX, 1 + phaseY, m_look.barWidth, height);
    // With a bar width of 3 and an x phase of 0.25 the right edge is 4.25, so the image is 5 + 1 =
    // 6 wide.
    QImage image(
        int(std::ceil(shape.right())) + 1, int(std::ceil(shape.bottom())) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintVisualizerBar(painter, shape, {m_look.bottom, m_look.middle, m_look.top});
    painter.end();
    // The reference holds only until the hash next changes; paint draws each sprite before it asks
    // for another.
    return *m_sprites.insert(key, std::move(image));
}

void VisualizerSurface::exposeEvent(QExposeEvent*)
{
    paint();
}

void VisualizerSurface::paint()
{
    // m_painted stays as it was, and the expose event paints what is held once the window shows.
    if (!isExposed())
        return;
    if (m_store.size() != size())
        m_store.resize(size());
    const QRect area(QPoint(0, 0), size());
    m_store.beginPaint(area);
    ++m_paints;
    QPainter painter(m_store.paintDevice());
    // Replaces the previous step's pixels instead of blending with them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(area), m_backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    for (const Stamp& stamp : std::as_const(m_stamps))
        painter.drawImage(stamp.at, sprite(stamp.key));
    painter.end();
    m_store.endPaint();
    m_store.flush(area);
    m_painted = true;
}
