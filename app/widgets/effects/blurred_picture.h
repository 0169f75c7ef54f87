#pragma once

#include "fetched_picture_item.h"

// A fetched picture blurred strongly (Gaussian, `sigma` logical pixels at the picture's drawn size) to sit
// behind content. The picture is drawn `spread` times the item's size about its centre, cut to the item,
// whose corners have `radius`. It blurs a small copy (96 pixels wide), which keeps the work cheap.
class BlurredPicture : public FetchedPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double sigma MEMBER m_sigma WRITE setSigma NOTIFY lookChanged)
    Q_PROPERTY(double spread MEMBER m_spread WRITE setSpread NOTIFY lookChanged)
    Q_PROPERTY(double radius MEMBER m_radius WRITE setRadius NOTIFY lookChanged)
public:
    explicit BlurredPicture(QQuickItem* parent = nullptr);
    void setSigma(double sigma);
    void setSpread(double spread);
    void setRadius(double radius);

signals:
    void lookChanged();

protected:
    Recipe recipe(QSize pixels) const override;

private:
    void setLook(double& field, double value);

    double m_sigma = 32;
    double m_spread = 1;
    double m_radius = 0;
};
