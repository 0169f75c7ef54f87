/*
 * Paints a line of text as an outline into a transparent image and hands it to the base class to
 * show. A changed property, a resize, a new scene or a new device pixel ratio only schedules a
 * polish, so several changes before the next frame cost a single painting in updatePolish.
 */
#include "glyph_outline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

GlyphOutline::GlyphOutline(QQuickItem* parent)
    : StillPictureItem(parent)
{
}

void GlyphOutline::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit lookChanged();
    polish();
}

void GlyphOutline::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    emit lookChanged();
    polish();
}

void GlyphOutline::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit lookChanged();
    polish();
}

void GlyphOutline::geometryChange(const QRectF& now, const QRectF& before)
{
    StillPictureItem::geometryChange(now, before);
    // The picture holds nothing of the item's position, so a mere move keeps it.
    if (now.size() != before.size())
        polish();
}

void GlyphOutline::itemChange(ItemChange change, const ItemChangeData& data)
{
    StillPictureItem::itemChange(change, data);
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        polish();
}

void GlyphOutline::updatePolish()
{
    const QSize pixels = pixelSize();
    if (pixels.isEmpty() || m_text.isEmpty()) {
        // The null picture takes away an outline drawn for an earlier text or size.
        showPicture({});
        return;
    }
    const double ratio = pixelRatio();
    const QFontMetricsF metrics(m_font);
    QPainterPath glyphs;
    // addText wants the left end of the baseline, hence the ascent: with a height of 40, a line
    // height of 20 and an ascent of 16, the line's top is at 10 and its baseline at 26.
    glyphs.addText(QPointF((width() - metrics.horizontalAdvance(m_text)) / 2,
                       (height() - metrics.height()) / 2 + metrics.ascent()),
        m_font, m_text);
    QPainterPathStroker stroker;
    // A stroke lies evenly on both sides of the glyph's edge, so a width of 2 leaves 1 outside
    // once the inner half is cleared.
    stroker.setWidth(2);
    stroker.setJoinStyle(Qt::RoundJoin);
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in item units, while the image has one pixel per device pixel.
    painter.scale(ratio, ratio);
    painter.fillPath(stroker.createStroke(glyphs), m_color);
    // Only the half of the stroke outside the glyphs stays, as the outline style draws it.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillPath(glyphs, Qt::transparent);
    painter.end();
    showPicture(picture);
}
