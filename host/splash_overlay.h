#pragma once

#include <QImage>
#include <QRasterWindow>

// Native splash that covers the main window from the moment it is shown until the view has drawn its
// first frame: the brand logo centred on the application's background colour.
class SplashOverlay : public QRasterWindow {
public:
    explicit SplashOverlay(QWindow* parent);

    // The logo's rectangle in a client area (`SplashRules::logoRect`).
    static QRectF logoRect(QSizeF client, QSizeF image);

    // Keeps the overlay over the whole client area of its parent, on top.
    void bringToFront();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_logo;
};
