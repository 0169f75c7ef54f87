/*
 * Draws bars with QPainter, either one at a time on a painter the caller has set up or all
 * together on a fresh transparent picture. The picture goes through the same single-bar routine,
 * so both ways look alike.
 */
#include "render/visualizer_bar_painter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

void paintVisualizerBar(QPainter& painter, const QRectF& bar, const VisualizerBarLook& look)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The gradient runs upwards over this bar's own height, so a short bar still shows all three
    // colours.
    QLinearGradient gradient(0, bar.bottom(), 0, bar.top());
    gradient.setColorAt(0, look.bottom);
    gradient.setColorAt(0.5, look.middle);
    gradient.setColorAt(1, look.top);
    painter.setBrush(gradient);
    // Half the shorter side keeps the ends round at any height: a bar 4 wide and 20 high gets
    // radius 2, and at 2 high it gets 1.
    const double radius = std::min(bar.width(), bar.height()) / 2;
    painter.drawRoundedRect(bar, radius, radius);
}

QImage visualizerBarsPicture(const QList<QRectF>& bars, const QSizeF& area, qreal dpr, const VisualizerBarLook& look)
{
    // Rounded up so that a fractional size loses no edge: 10.5 wide at a ratio of 1.5 is 15.75, so
    // 16 device pixels.
    QImage picture(
        int(std::ceil(area.width() * dpr)), int(std::ceil(area.height() * dpr)), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const QRectF& bar : bars) {
        if (bar.height() > 0)
            paintVisualizerBar(painter, bar, look);
    }
    return picture;
}
