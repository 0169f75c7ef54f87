/*
 * Copies part of each wanted frame from OpenGL into a QImage. Before synchronisation one handler
 * turns the scene rectangle into device pixels; after rendering a second one reads them and queues
 * the delivery to the object's own thread. Both hold the share by shared pointer, so it outlives
 * the object if a handler is still running.
 */
#include "render/frame_readback.h"

#include <QMutex>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSGRendererInterface>

// What the render thread shares with the GUI thread, which may be busy meanwhile.
struct FrameReadbackShare {
    QMutex mutex;
    FrameReadback* target = nullptr;
    bool wanted = false;
    QRect deviceRect;
};

FrameReadback::FrameReadback(
    QQuickWindow* window, std::function<QRectF()> area, std::function<void(const QImage&, const QRect&)> delivered)
    : m_window(window)
    , m_area(std::move(area))
    , m_delivered(std::move(delivered))
    , m_share(std::make_shared<FrameReadbackShare>())
{
    m_share->target = this;
    m_connections << connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this, share = m_share] {
            // The lock is held while m_area runs, so that callback must not call setWanted: the
            // mutex is not recursive.
            const QMutexLocker lock(&share->mutex);
            if (!share->wanted || !m_window)
                return;
            const qreal dpr = m_window->effectiveDevicePixelRatio();
            const QRectF scene = m_area();
            // Rounds outwards to whole pixels: at a ratio of 1.5, x 3 and width 5 span 4.5 to 12
            // and become 4 to 12.
            share->deviceRect = QRectF(scene.topLeft() * dpr, scene.size() * dpr).toAlignedRect();
        },
        Qt::DirectConnection);
    m_connections << connect(
        window, &QQuickWindow::afterRendering, window,
        [window, share = m_share] {
            QRect rect;
            {
                // Copies the rectangle and lets go, so that setWanted need not wait for the slow
                // pixel read.
                const QMutexLocker lock(&share->mutex);
                if (!share->wanted || share->deviceRect.isEmpty())
                    return;
                rect = share->deviceRect;
            }
            QOpenGLContext* context = QOpenGLContext::currentContext();
            if (!context)
                return;
            QImage pixels(rect.size(), QImage::Format_RGBA8888_Premultiplied);
            const int frameHeight = int(window->height() * window->effectiveDevicePixelRatio());
            window->beginExternalCommands();
            QOpenGLExtraFunctions* gl = context->extraFunctions();
            gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
            // The y origin is at the bottom: in a frame 600 high, a rectangle at y 20 and 30 high
            // starts at 550.
            gl->glReadPixels(rect.x(), frameHeight - rect.y() - rect.height(), rect.width(), rect.height(), GL_RGBA,
                GL_UNSIGNED_BYTE, pixels.bits());
            window->endExternalCommands();
            // OpenGL counts rows from the bottom.
            pixels = pixels.mirrored().convertToFormat(QImage::Format_RGB32);
            const QMutexLocker lock(&share->mutex);
            // Posting under the lock keeps the target alive until the call is queued; Qt drops
            // queued calls whose context object is destroyed.
            if (FrameReadback* target = share->target) {
                QMetaObject::invokeMethod(
                    target, [target, pixels, rect] { target->m_delivered(pixels, rect); }, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
}

FrameReadback::~FrameReadback()
{
    for (const QMetaObject::Connection& c : std::as_const(m_connections))
        disconnect(c);
    const QMutexLocker lock(&m_share->mutex);
    m_share->target = nullptr;
}

bool FrameReadback::supported(const QQuickWindow* window)
{
    return window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
}

// A delivery already queued still arrives after false.
void FrameReadback::setWanted(bool wanted)
{
    const QMutexLocker lock(&m_share->mutex);
    m_share->wanted = wanted;
}
