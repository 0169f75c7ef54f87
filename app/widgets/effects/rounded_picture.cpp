/*
 * Describes to the base class how fetched bytes become a picture with rounded corners, and asks it
 * for a remake when the radius or the crop changes.
 */
#include "rounded_picture.h"

#include "picture_effects.h"

RoundedPicture::RoundedPicture(QQuickItem* parent)
    : FetchedPictureItem(parent)
{
}

void RoundedPicture::setRadius(double radius)
{
    // qFuzzyCompare is relative and unfit for values near 0, so both sides are shifted by 1.
    if (qFuzzyCompare(radius + 1, m_radius + 1))
        return;
    m_radius = radius;
    emit lookChanged();
    remake();
}

void RoundedPicture::setCrop(bool crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    emit lookChanged();
    remake();
}

FetchedPictureItem::Recipe RoundedPicture::recipe(QSize pixels) const
{
    // Capped in item units, then turned into pixels: a radius of 30 on a width of 40 at ratio 2
    // gives 40.
    const double radius = std::min(m_radius, width() / 2) * pixelRatio();
    const bool crop = m_crop;
    // The key names every value the function captures; one left out would let two different looks
    // share a cached result.
    return {QStringLiteral("rounded %1x%2 %3 %4").arg(pixels.width()).arg(pixels.height()).arg(radius).arg(crop),
        [pixels, radius, crop](const QByteArray& bytes) {
            QImage picture
                = crop ? PictureEffects::decodeCovering(bytes, pixels) : PictureEffects::decodeStretched(bytes, pixels);
            PictureEffects::roundCorners(picture, radius);
            return picture;
        }};
}
