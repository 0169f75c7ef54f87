/*
 * Keeps a count of the current core's render contexts; reports that move it between 0 and 1 signal
 * readiness.
 */
#include "services/player/video_controller.h"

VideoController::VideoController(MpvHandle core, QObject* parent)
    : QObject(parent)
    , m_core(std::move(core))
    , m_link(std::make_shared<QueuedLink>(this))
{
}

VideoController::~VideoController()
{
    // Holders of `link()` share ownership, so the link can outlive this object.
    m_link->clear();
}

void VideoController::renderContextCreated(const mpv_handle* core)
{
    if (core != m_core.get())
        return;
    ++m_renderContexts;
    if (m_renderContexts == 1)
        emit renderReadyChanged();
}

void VideoController::renderContextFreed(const mpv_handle* core)
{
    // A late report for a detached or replaced core must not lower the count.
    if (core != m_core.get() || m_renderContexts == 0)
        return;
    --m_renderContexts;
    // Going from 2 to 1 stays ready, without a signal.
    if (m_renderContexts == 0)
        emit renderReadyChanged();
}

void VideoController::attach(MpvHandle core)
{
    m_core = std::move(core);
    emit coreChanged();
}

void VideoController::detach()
{
    if (!m_core)
        return;
    m_core.reset();
    m_renderContexts = 0;
    emit coreChanged();
}
