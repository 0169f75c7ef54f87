/*
 * Draws a player's video in a Qt Quick item, by one of two routes chosen by the window's scene
 * graph. With OpenGL, MpvRenderer picks up the item's current core in synchronize, makes a libmpv
 * render context for it and draws into the item's framebuffer. With the software scene graph,
 * syncSoftwareFeed keeps a feed running and softwarePaintNode turns its latest frame into an image
 * node. Both routes take the core and the controller's link from the item. Calls from the renderer
 * back to the item or the controller go through QueuedLink objects, never through direct pointers.
 */
#include "services/player/video_surface.h"

#include "render/scene_backend.h"
#include "services/player/software_video_feed.h"
#include "services/player/video_controller.h"
#include "util/log_categories.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGImageNode>

#include <mpv/render_gl.h>

namespace {

void* glProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(QByteArray(name))) : nullptr;
}

// Lives on the render thread. Frees its render context (with the GL context current) before it lets
// go of the core.
class MpvRenderer final : public QQuickFramebufferObject::Renderer {
public:
    ~MpvRenderer() override { release(); }

    // Runs at each scene graph sync of the item, so an unchanged core returns early and keeps its
    // context. On a change the old context goes first: release() reports through the old
    // m_controllerLink, which must not be replaced before that.
    void synchronize(QQuickFramebufferObject* item) override
    {
        auto* surface = static_cast<VideoSurface*>(item);
        m_itemLink = surface->itemLink();
        MpvHandle wanted = surface->renderedCore();
        if (wanted == m_core)
            return;
        release();
        if (!wanted)
            return;
        m_core = std::move(wanted);
        m_controllerLink = surface->controllerLink();
        create();
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override
    {
        return new QOpenGLFramebufferObject(size);
    }

    void render() override
    {
        QOpenGLFramebufferObject* target = framebufferObject();
        if (!m_context || !target) {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        // The last field is the framebuffer's internal format; 0 tells libmpv that it is unknown.
        mpv_opengl_fbo fbo{static_cast<int>(target->handle()), target->width(), target->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_OPENGL_FBO, &fbo}, {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr}};
        mpv_render_context_render(m_context, params);
        // libmpv leaves its own GL state behind, and the scene graph would draw the rest of the
        // window wrongly with it.
        QQuickOpenGLUtils::resetOpenGLState();
    }

private:
    void create()
    {
        mpv_opengl_init_params glInit{&glProcAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit}, {MPV_RENDER_PARAM_INVALID, nullptr}};
        // On failure the core is dropped as well, so the next synchronize sees a difference from
        // the wanted core and tries again. Until then render() paints black, and release() has no
        // context to report as freed.
        if (mpv_render_context_create(&m_context, m_core.get(), params) < 0) {
            qCWarning(lcPlayer) << "libmpv could not create its OpenGL render context";
            m_context = nullptr;
            m_core.reset();
            return;
        }
        // The callback may run on any libmpv thread until the context is freed; it only posts.
        m_callbackLink = m_itemLink;
        // libmpv keeps only the raw pointer. m_callbackLink holds the link alive for it, apart
        // from m_itemLink, which each synchronize reassigns.
        mpv_render_context_set_update_callback(m_context, &MpvRenderer::onUpdate, m_callbackLink.get());
        postToController(true);
    }

    // The lambda captures the core's address and not this renderer, so it can still run after the
    // renderer is gone. The address holds no share in the core.
    void postToController(bool created)
    {
        const mpv_handle* core = m_core.get();
        auto link = m_controllerLink;
        if (!link)
            return;
        // The controller is the link's target; the call is dropped if it is gone.
        link->postToTarget<VideoController>([core, created](VideoController* controller) {
            if (created)
                controller->renderContextCreated(core);
            else
                controller->renderContextFreed(core);
        });
    }

    // The order matters: the context is freed while m_core still holds the core, the report needs
    // both m_core and m_controllerLink, and the callback's link may go only once libmpv can no
    // longer call it. A second call does nothing.
    void release()
    {
        if (m_context) {
            mpv_render_context_free(m_context);
            m_context = nullptr;
            postToController(false);
        }
        m_callbackLink.reset();
        m_controllerLink.reset();
        m_core.reset();
    }

    static void onUpdate(void* context)
    {
        static_cast<QueuedLink*>(context)->postToTarget<QQuickItem>([](QQuickItem* item) { item->update(); });
    }

    MpvHandle m_core;
    mpv_render_context* m_context = nullptr;
    std::shared_ptr<QueuedLink> m_itemLink;
    std::shared_ptr<QueuedLink> m_callbackLink;
    std::shared_ptr<QueuedLink> m_controllerLink;
};

} // namespace

VideoSurface::VideoSurface(QQuickItem* parent)
    : QQuickFramebufferObject(parent)
    , m_link(std::make_shared<QueuedLink>(this))
{
    const QSGRendererInterface::GraphicsApi api = QQuickWindow::graphicsApi();
    if (api != QSGRendererInterface::OpenGL && api != QSGRendererInterface::Software)
        qCCritical(lcPlayer) << "VideoSurface needs the OpenGL or the software scene graph: call "
                                "QQuickWindow::setGraphicsApi with one of them first";
}

VideoSurface::~VideoSurface()
{
    // The renderer frees the render context on the render thread; the item only cuts the link.
    m_link->clear();
}

QSGNode* VideoSurface::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    if (SceneBackend::isSoftware(window()))
        return softwarePaintNode(oldNode);
    return QQuickFramebufferObject::updatePaintNode(oldNode, data);
}

QSGNode* VideoSurface::softwarePaintNode(QSGNode* oldNode)
{
    if (width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    // The cast relies on oldNode being a node that this method returned earlier.
    auto* node = static_cast<QSGImageNode*>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        // The node deletes its texture when a new one is set or the node goes; otherwise each
        // frame would leak one.
        node->setOwnsTexture(true);
        // A new node has no texture yet, so one must be set even if the feed has no newer frame.
        m_softwareFrameDirty = true;
    }
    if (m_softwareFrameDirty) {
        QImage frame = m_softwareFeed ? m_softwareFeed->frame() : QImage();
        if (frame.isNull()) {
            // Black while there is no picture, as the OpenGL path clears its target.
            frame = QImage(1, 1, QImage::Format_RGB32);
            frame.fill(Qt::black);
        }
        node->setTexture(window()->createTextureFromImage(frame));
        m_softwareFrameDirty = false;
    }
    // Set on each pass, as the item may have been resized without a new frame; it also stretches
    // the 1x1 black image over the whole item.
    node->setRect(boundingRect());
    node->setFiltering(QSGTexture::Linear);
    return node;
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        syncSoftwareFeed();
}

void VideoSurface::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickFramebufferObject::itemChange(change, value);
    if (change == ItemSceneChange)
        syncSoftwareFeed();
}

void VideoSurface::syncSoftwareFeed()
{
    if (!SceneBackend::isSoftware(window())) {
        m_softwareFeed.reset();
        return;
    }
    if (!m_softwareFeed) {
        m_softwareFeed = std::make_unique<SoftwareVideoFeed>();
        connect(m_softwareFeed.get(), &SoftwareVideoFeed::frameChanged, this, [this] {
            m_softwareFrameDirty = true;
            update();
        });
    }
    // The feed is sized in device pixels: an item of 640x360 at a ratio of 1.5 asks for 960x540.
    const qreal dpr = window()->effectiveDevicePixelRatio();
    m_softwareFeed->setSize((size() * dpr).toSize());
    m_softwareFeed->show(renderedCore(), controllerLink());
    m_softwareFrameDirty = true;
    update();
}

void VideoSurface::setController(VideoController* controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (controller) {
        connect(controller, &VideoController::coreChanged, this, &QQuickItem::update);
        // QPointer is already null when destroyed is emitted, so the slots see an empty core and a
        // null link.
        connect(controller, &QObject::destroyed, this, &QQuickItem::update);
        connect(controller, &VideoController::coreChanged, this, &VideoSurface::syncSoftwareFeed);
        connect(controller, &QObject::destroyed, this, &VideoSurface::syncSoftwareFeed);
    }
    syncSoftwareFeed();
    update();
    emit controllerChanged();
}

// The scene graph owns the returned renderer and deletes it on the render thread, where its
// destructor can free the context.
QQuickFramebufferObject::Renderer* VideoSurface::createRenderer() const
{
    return new MpvRenderer;
}

MpvHandle VideoSurface::renderedCore() const
{
    return m_controller ? m_controller->core() : MpvHandle();
}

std::shared_ptr<QueuedLink> VideoSurface::controllerLink() const
{
    return m_controller ? m_controller->link() : nullptr;
}
