#pragma once

#include "services/player/mpv_handle.h"

#include <QObject>
#include <QQmlEngine>

#include <memory>

// Binds the libmpv core of a player created with video output to the video surface that shows it.
// libmpv allows one render context per core, so one surface renders it at a time.
class VideoController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player engine for a video-mode player")

    Q_PROPERTY(bool renderReady READ renderReady NOTIFY renderReadyChanged)

public:
    explicit VideoController(MpvHandle core, QObject* parent = nullptr);
    ~VideoController() override;

    const MpvHandle& core() const { return m_core; }
    // A surface has created its render context for this core: video can start.
    bool renderReady() const { return m_renderContexts > 0; }
    // How the render thread reports render contexts (see VideoSurface).
    std::shared_ptr<QueuedLink> link() const { return m_link; }

    // The player's core exists (it is made off the UI thread after the controller).
    void attach(MpvHandle core);
    // The player released the core; surfaces stop rendering it.
    void detach();

    // Called on the UI thread through the link when a render context appears or goes.
    void renderContextCreated(const mpv_handle* core);
    void renderContextFreed(const mpv_handle* core);

signals:
    void renderReadyChanged();
    // The core appeared or went.
    void coreChanged();

private:
    MpvHandle m_core;
    std::shared_ptr<QueuedLink> m_link;
    int m_renderContexts = 0;
};
