/*
 * Paints a three-colour gradient into a still picture. Setters, resizing and a change of scene or
 * pixel ratio only call polish(), and updatePolish() then makes the picture once before the next
 * frame, however many of them changed.
 */
#include "diagonal_gradient.h"

#include "picture_effects.h"

DiagonalGradient::DiagonalGradient(QQuickItem* parent)
    : StillPictureItem(parent)
{
}

void DiagonalGradient::setColor0(const QColor& color)
{
    setColor(m_color0, color);
}

void DiagonalGradient::setColor1(const QColor& color)
{
    setColor(m_color1, color);
}

void DiagonalGradient::setColor2(const QColor& color)
{
    setColor(m_color2, color);
}

void DiagonalGradient::setColor(QColor& stop, const QColor& color)
{
    if (stop == color)
        return;
    stop = color;
    emit colorsChanged();
    polish();
}

void DiagonalGradient::setRadius(double radius)
{
    // Shifted by one because qFuzzyCompare does not work against zero, the radius at first.
    if (qFuzzyCompare(radius + 1, m_radius + 1))
        return;
    m_radius = radius;
    emit radiusChanged();
    polish();
}

void DiagonalGradient::geometryChange(const QRectF& now, const QRectF& before)
{
    StillPictureItem::geometryChange(now, before);
    // A mere move keeps the picture; only a new size needs another.
    if (now.size() != before.size())
        polish();
}

void DiagonalGradient::itemChange(ItemChange change, const ItemChangeData& data)
{
    StillPictureItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void DiagonalGradient::updatePolish()
{
    QImage picture = PictureEffects::diagonalGradient(pixelSize(), m_color0, m_color1, m_color2);
    // The radius is in logical pixels and the picture in device pixels: 8 at a ratio of 1.5 rounds
    // by 12.
    PictureEffects::roundCorners(picture, m_radius * pixelRatio());
    showPicture(picture);
}
