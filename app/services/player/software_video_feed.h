#pragma once

#include "services/player/mpv_handle.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QThread>

#include <memory>

class SoftwareVideoWorker;

// Draws the video of a libmpv core into pictures through libmpv's software render API, for the
// software scene graph. The render context lives on a thread of its own (a render call converts and
// scales the whole frame on the CPU) and draws only when libmpv says a new frame is due.
class SoftwareVideoFeed : public QObject {
    Q_OBJECT
public:
    explicit SoftwareVideoFeed(QObject* parent = nullptr);
    ~SoftwareVideoFeed() override;

    // Renders `core` from now on (null: none); `controllerLink` hears when its render context comes
    // and goes (see VideoController).
    void show(MpvHandle core, std::shared_ptr<QueuedLink> controllerLink);
    // The pictures' size in device pixels.
    void setSize(QSize size);
    // The last picture drawn, null while there is none.
    const QImage& frame() const { return m_frame; }

signals:
    void frameChanged();

private:
    friend class SoftwareVideoWorker;
    void take(QImage frame, const mpv_handle* core);

    QThread m_thread;
    SoftwareVideoWorker* m_worker;
    std::shared_ptr<QueuedLink> m_link;
    const mpv_handle* m_shown = nullptr;
    QSize m_size;
    QImage m_frame;
};
