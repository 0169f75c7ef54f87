/*
 * Renders libmpv video in software on a thread of its own and delivers each picture to the feed as
 * a QImage. show() and setSize() queue their work to the worker, which draws when the size changes
 * or libmpv has a new frame, then posts the image back to take(). Both sides keep the current core
 * and size: the worker to skip repeated requests, the feed to drop pictures that no longer match.
 */
#include "services/player/software_video_feed.h"

#include "services/player/video_controller.h"
#include "util/log_categories.h"

#include <mpv/render.h>

#include <cstdlib>

// Owns the render context; every call runs on the feed's thread, so libmpv's render functions are
// never called at the same time.
class SoftwareVideoWorker : public QObject {
public:
    explicit SoftwareVideoWorker(std::shared_ptr<QueuedLink> feedLink)
        : m_feedLink(std::move(feedLink))
        , m_selfLink(std::make_shared<QueuedLink>(this))
    {
    }

    ~SoftwareVideoWorker() override { m_selfLink->clear(); }

    void use(MpvHandle core, std::shared_ptr<QueuedLink> controllerLink)
    {
        if (core == m_core)
            return;
        release();
        if (!core)
            return;
        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_create(&m_context, core.get(), params) < 0) {
            qCWarning(lcPlayer) << "libmpv could not create its software render context";
            m_context = nullptr;
            return;
        }
        m_core = std::move(core);
        m_controllerLink = std::move(controllerLink);
        // libmpv keeps this raw pointer, so the context has to be freed before the worker, and
        // with it the link, goes away.
        mpv_render_context_set_update_callback(m_context, &SoftwareVideoWorker::onUpdate, m_selfLink.get());
        tellController(true);
    }

    void resize(QSize size)
    {
        if (size == m_size)
            return;
        m_size = size;
        // Draws at once instead of waiting for a new frame, so a paused picture follows the size
        // too.
        if (m_context)
            render();
    }

    void release()
    {
        // The order matters: the context must be freed while its core still exists, and
        // tellController() reads both the core and the link, so they are reset last.
        if (m_context) {
            mpv_render_context_free(m_context);
            m_context = nullptr;
            tellController(false);
        }
        m_controllerLink.reset();
        m_core.reset();
    }

private:
    static void onUpdate(void* link)
    {
        // Only posts, because libmpv forbids calling its API from inside this callback.
        static_cast<QueuedLink*>(link)->postToTarget<SoftwareVideoWorker>(
            [](SoftwareVideoWorker* worker) { worker->onFrameDue(); });
    }

    void onFrameDue()
    {
        // The context may have been freed between the post and this call.
        if (m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
            render();
    }

    void render()
    {
        // Without an area there is nothing to draw; resize() renders once it gets a usable size.
        if (m_size.isEmpty())
            return;
        // libmpv's scalers want rows and the first pixel on 64-byte boundaries.
        const size_t stride = (size_t(m_size.width()) * 4 + 63) / 64 * 64;
        // A width of 100 takes 400 bytes a row, rounded up to a stride of 448. The total is thus a
        // multiple of 64 as well, which aligned_alloc asks for.
        void* pixels = std::aligned_alloc(64, stride * size_t(m_size.height()));
        if (!pixels)
            return;
        // The image owns the buffer from here on and frees it with its last copy, so the early
        // return below does not leak.
        QImage frame(static_cast<uchar*>(pixels), m_size.width(), m_size.height(), qsizetype(stride),
            QImage::Format_RGB32, &std::free, pixels);
        int size[2] = {m_size.width(), m_size.height()};
        char format[] = "bgr0";
        size_t strideParam = stride;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size}, {MPV_RENDER_PARAM_SW_FORMAT, format},
            {MPV_RENDER_PARAM_SW_STRIDE, &strideParam}, {MPV_RENDER_PARAM_SW_POINTER, pixels},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (mpv_render_context_render(m_context, params) < 0)
            return;
        // The fourth byte is left undefined by libmpv; the picture is opaque.
        for (int y = 0; y < m_size.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(frame.scanLine(y));
            for (int x = 0; x < m_size.width(); ++x)
                line[x] |= 0xff000000u;
        }
        // Travels with the frame as an identity only; take() compares it and never dereferences
        // it.
        const mpv_handle* core = m_core.get();
        m_feedLink->postToTarget<SoftwareVideoFeed>(
            [frame = std::move(frame), core](SoftwareVideoFeed* feed) { feed->take(frame, core); });
    }

    void tellController(bool created)
    {
        if (!m_controllerLink)
            return;
        const mpv_handle* core = m_core.get();
        m_controllerLink->postToTarget<VideoController>([core, created](VideoController* controller) {
            if (created)
                controller->renderContextCreated(core);
            else
                controller->renderContextFreed(core);
        });
    }

    std::shared_ptr<QueuedLink> m_feedLink;
    // Lets libmpv's update callback (any thread) reach this worker while it lives.
    std::shared_ptr<QueuedLink> m_selfLink;
    std::shared_ptr<QueuedLink> m_controllerLink;
    // Set only while m_context exists, which lets use() recognise a core it already renders.
    MpvHandle m_core;
    mpv_render_context* m_context = nullptr;
    QSize m_size;
};

SoftwareVideoFeed::SoftwareVideoFeed(QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<QueuedLink>(this))
{
    m_thread.setObjectName(QStringLiteral("video-frames"));
    // Has no parent, since Qt does not move an object with a parent to another thread; the
    // destructor deletes it instead.
    m_worker = new SoftwareVideoWorker(m_link);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SoftwareVideoFeed::~SoftwareVideoFeed()
{
    m_link->clear();
    // The render context goes before the thread ends; a frame already queued for this feed is dropped.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { worker->release(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    // The worker may be deleted from this thread only after its own has ended.
    m_thread.wait();
    delete m_worker;
}

// A null core ends the showing: the picture is cleared here at once, and the worker frees its
// context when the queued call runs.
void SoftwareVideoFeed::show(MpvHandle core, std::shared_ptr<QueuedLink> controllerLink)
{
    if (core.get() == m_shown)
        return;
    m_shown = core.get();
    if (!m_frame.isNull()) {
        m_frame = QImage();
        emit frameChanged();
    }
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, core = std::move(core), link = std::move(controllerLink)] { worker->use(core, link); },
        Qt::QueuedConnection);
}

void SoftwareVideoFeed::setSize(QSize size)
{
    if (size == m_size)
        return;
    // Changed before the worker hears of it, so frames of the old size still under way fail the
    // check in take().
    m_size = size;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, size] { worker->resize(size); }, Qt::QueuedConnection);
}

void SoftwareVideoFeed::take(QImage frame, const mpv_handle* core)
{
    // A frame of a core shown before, or of an old size, arrives late: it is not shown.
    if (core != m_shown || frame.size() != m_size)
        return;
    m_frame = std::move(frame);
    emit frameChanged();
}
