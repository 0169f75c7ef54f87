#pragma once

#include "fetched_picture_item.h"

// A fetched picture with corners of `radius`: the whole picture stretched over the item, as the station
// logos have always been drawn, or with `crop` its middle at its own aspect.
class RoundedPicture : public FetchedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(bool crop MEMBER m_crop WRITE setCrop NOTIFY lookChanged)
public:
    explicit RoundedPicture(QQuickItem* parent = nullptr);
    void setRadius(double radius);
    void setCrop(bool crop);

signals:
    void lookChanged();

protected:
    Recipe recipe(QSize pixels) const override;

private:
    double m_radius = 0;
    bool m_crop = false;
};
