#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QRect>
#include <QRectF>

#include <functional>
#include <memory>

struct FrameReadbackShare;

// Reads a rectangle of a window's frame on the render thread, right after the scene has drawn it
// and while it is still in the back buffer, and hands the pixels to the GUI thread. Needs OpenGL.
class FrameReadback : public QObject {
    Q_OBJECT
public:
    // `area` names the rectangle in the scene; it runs while the GUI thread waits for the
    // synchronisation, so it may read items. `delivered` gets the pixels and their device rectangle.
    FrameReadback(
        QQuickWindow* window, std::function<QRectF()> area, std::function<void(const QImage&, const QRect&)> delivered);
    ~FrameReadback() override;

    static bool supported(const QQuickWindow* window);
    // Whether the next frames are read.
    void setWanted(bool wanted);

private:
    QPointer<QQuickWindow> m_window;
    std::function<QRectF()> m_area;
    std::function<void(const QImage&, const QRect&)> m_delivered;
    std::shared_ptr<FrameReadbackShare> m_share;
    QList<QMetaObject::Connection> m_connections;
};
