#pragma once

#include "still_picture_item.h"

#include <QColor>
#include <QFont>
#include <QtQml/qqmlregistration.h>

// The outline of a line of text, a pixel wide outside its glyphs, centred in the item: what a Text with
// a transparent colour and the Outline style shows through OpenGL, which the software renderer draws
// filled instead.
class GlyphOutline : public StillPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text MEMBER m_text WRITE setText NOTIFY lookChanged)
    Q_PROPERTY(QFont font MEMBER m_font WRITE setFont NOTIFY lookChanged)
    Q_PROPERTY(QColor color MEMBER m_color WRITE setColor NOTIFY lookChanged)
public:
    explicit GlyphOutline(QQuickItem* parent = nullptr);
    void setText(const QString& text);
    void setFont(const QFont& font);
    void setColor(const QColor& color);

signals:
    void lookChanged();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
};
