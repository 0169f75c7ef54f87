#pragma once

#include "still_picture_item.h"

#include <QColor>
#include <QtQml/qqmlregistration.h>

// A diagonal wash from the top-left corner through the middle to the bottom-right one, in a rectangle
// with rounded corners when `radius` is set; made again only when its size or its colours change.
class DiagonalGradient : public StillPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color0 MEMBER m_color0 WRITE setColor0 NOTIFY colorsChanged)
    Q_PROPERTY(QColor color1 MEMBER m_color1 WRITE setColor1 NOTIFY colorsChanged)
    Q_PROPERTY(QColor color2 MEMBER m_color2 WRITE setColor2 NOTIFY colorsChanged)
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit DiagonalGradient(QQuickItem* parent = nullptr);

    void setColor0(const QColor& color);
    void setColor1(const QColor& color);
    void setColor2(const QColor& color);
    void setRadius(double radius);

signals:
    void colorsChanged();
    void radiusChanged();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void updatePolish() override;

private:
    void setColor(QColor& stop, const QColor& color);

    QColor m_color0;
    QColor m_color1;
    QColor m_color2;
    double m_radius = 0;
};
