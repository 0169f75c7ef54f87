#pragma once

#include "services/player/mpv_handle.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class VideoController;

// Shows the video of a video-mode player through libmpv's OpenGL render API. The render context is
// made lazily on the render thread and owned by the renderer, which also shares ownership of the
// libmpv core, so the core always outlives it (STACK-NOTES 5). Needs the OpenGL scene graph.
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

private:
    QPointer<VideoController> m_controller;
    // Lets libmpv's update callback (any thread) ask this item for a new frame.
    std::shared_ptr<QueuedLink> m_link;
};
