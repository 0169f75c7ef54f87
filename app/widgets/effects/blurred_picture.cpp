/*
 * Supplies the fetching base class with a recipe: a key that names the look, and a function that
 * turns the fetched bytes into the blurred picture. A changed look calls remake(), after which the
 * base asks for the recipe again. The function runs on a pool thread, so it captures plain values
 * and not the item.
 */
#include "blurred_picture.h"

#include "picture_effects.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int workWidth = 96;

} // namespace

BlurredPicture::BlurredPicture(QQuickItem* parent)
    : FetchedPictureItem(parent)
{
}

void BlurredPicture::setSigma(double sigma)
{
    setLook(m_sigma, sigma);
}

void BlurredPicture::setSpread(double spread)
{
    setLook(m_spread, spread);
}

void BlurredPicture::setRadius(double radius)
{
    setLook(m_radius, radius);
}

void BlurredPicture::setLook(double& field, double value)
{
    // qFuzzyCompare does not work against zero, a usual value here, so both sides are shifted by
    // one.
    if (qFuzzyCompare(field + 1, value + 1))
        return;
    field = value;
    emit lookChanged();
    remake();
}

FetchedPictureItem::Recipe BlurredPicture::recipe(QSize pixels) const
{
    const double drawnWidth = std::max(1.0, width() * m_spread);
    // An item of 300 by 150 gets a copy of 96 by 48; the lower bounds keep an item without size
    // from dividing by zero.
    const QSize work(workWidth, std::max(1, int(std::lround(workWidth * height() / std::max(1.0, width())))));
    // Sigma is scaled to the copy: 32 on an item 192 wide with spread 2 becomes 32 * 96 / 384 = 8.
    const double texelSigma = std::max(0.5, m_sigma * workWidth / drawnWidth);
    const double radius = m_radius * pixelRatio();
    const double spread = m_spread;
    return {QStringLiteral("blurred %1x%2 %3 %4 %5")
                .arg(pixels.width())
                .arg(pixels.height())
                .arg(texelSigma)
                .arg(spread)
                .arg(radius),
        [pixels, work, texelSigma, spread, radius](const QByteArray& bytes) {
            const QImage blurred
                = PictureEffects::gaussianBlur(PictureEffects::decodeStretched(bytes, work), texelSigma);
            // A null image is handed back as it is, and the base class turns it into the Error
            // status.
            if (blurred.isNull())
                return blurred;
            QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // With spread 1.5, 100 pixels are drawn as 150 starting at -25, and the image's edges
            // cut the rest.
            const QSizeF drawn(pixels.width() * spread, pixels.height() * spread);
            painter.drawImage(
                QRectF(QPointF((pixels.width() - drawn.width()) / 2, (pixels.height() - drawn.height()) / 2), drawn),
                blurred);
            painter.end();
            PictureEffects::roundCorners(picture, radius);
            return picture;
        }};
}
