#pragma once

#include "services/player/mpv_handle.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class SoftwareVideoFeed;
class VideoController;

// Shows the video of a video-mode player through libmpv's OpenGL render API. The render context is
// made lazily on the render thread and owned by the renderer, which also shares ownership of the
// libmpv core, so the core always outlives it (STACK-NOTES 5). On the software scene graph, which
// has no OpenGL, it shows the pictures of a SoftwareVideoFeed instead.
class VideoSurface : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(VideoController* controller READ controller WRITE setController NOTIFY controllerChanged)

public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    ~VideoSurface() override;

    VideoController* controller() const { return m_controller; }
    void setController(VideoController* controller);

    Renderer* createRenderer() const override;

    // Read by the renderer while the UI thread is blocked (synchronize).
    MpvHandle renderedCore() const;
    std::shared_ptr<QueuedLink> controllerLink() const;
    const std::shared_ptr<QueuedLink>& itemLink() const { return m_link; }

signals:
    void controllerChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    QSGNode* softwarePaintNode(QSGNode* oldNode);
    // Starts, feeds or stops the software path's renderer to match the window and the controller.
    void syncSoftwareFeed();

    QPointer<VideoController> m_controller;
    // Lets libmpv's update callback (any thread) ask this item for a new frame.
    std::shared_ptr<QueuedLink> m_link;
    std::unique_ptr<SoftwareVideoFeed> m_softwareFeed;
    // Whether the picture on screen is older than the feed's.
    bool m_softwareFrameDirty = false;
};
