#include "splash_overlay.h"

#include <QPainter>

#include <algorithm>

namespace {
const QColor background(0x05, 0x08, 0x16);
}

SplashOverlay::SplashOverlay(QWindow* parent)
    : QRasterWindow(parent)
    , m_logo(QStringLiteral(":/host/horizontal-dark.png"))
{
    bringToFront();
}

QRectF SplashOverlay::logoRect(QSizeF client, QSizeF image)
{
    if (image.isEmpty())
        return {};
    const float scale = std::min(
        0.42f * float(client.height()) / float(image.height()), 0.78f * float(client.width()) / float(image.width()));
    const float w = scale * float(image.width());
    const float h = scale * float(image.height());
    return {(float(client.width()) - w) * 0.5f, (float(client.height()) - h) * 0.5f, w, h};
}

void SplashOverlay::bringToFront()
{
    if (QWindow* host = parent()) {
        setGeometry(0, 0, host->width(), host->height());
        raise();
    }
}

void SplashOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRect(QPoint(0, 0), size()), background);
    if (!m_logo.isNull())
        painter.drawImage(logoRect(size(), m_logo.deviceIndependentSize()), m_logo);
}
