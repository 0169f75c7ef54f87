/*
 * Paints the background and the centred logo in a raster child window, which takes its size from
 * the parent on each bringToFront call.
 */
#include "splash_overlay.h"

#include "splash_rules.h"

#include <QPainter>

SplashOverlay::SplashOverlay(QWindow* parent)
    : QRasterWindow(parent)
    , m_logo(QStringLiteral(":/host/horizontal-dark.png"))
{
    bringToFront();
}

QRectF SplashOverlay::logoRect(QSizeF client, QSizeF image)
{
    const SplashRules::Rect rect = SplashRules::logoRect(
        float(client.width()), float(client.height()), float(image.width()), float(image.height()));
    return {rect.x, rect.y, rect.width, rect.height};
}

void SplashOverlay::bringToFront()
{
    // Without a parent there is nothing to cover, so geometry and stacking stay as they are.
    if (QWindow* host = parent()) {
        setGeometry(0, 0, host->width(), host->height());
        raise();
    }
}

void SplashOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor::fromRgba(SplashRules::backgroundArgb));
    // A logo that did not load leaves the plain background.
    if (!m_logo.isNull())
        painter.drawImage(logoRect(size(), m_logo.deviceIndependentSize()), m_logo);
}
