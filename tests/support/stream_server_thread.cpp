/*
 * Keeps a StreamServer on a private thread and turns calls on it into blocking hops into that
 * thread. The constructor starts the thread before the server is created there. Calls must come
 * from another thread, since a blocking queued call to one's own thread deadlocks.
 */
#include "support/stream_server_thread.h"

StreamServerThread::StreamServerThread()
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // Made in its thread, so that its sockets and timers belong there.
    QMetaObject::invokeMethod(
        m_context, [this] { m_server = new StreamServer; }, Qt::BlockingQueuedConnection);
}

StreamServerThread::~StreamServerThread()
{
    // The deletion is queued to the server's thread, so its event loop must still be running:
    // quit() has to come after this.
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

void StreamServerThread::run(const std::function<void(StreamServer&)>& step)
{
    // Capturing `step` by reference works because the caller is blocked until it has run.
    QMetaObject::invokeMethod(
        m_context, [this, &step] { step(*m_server); }, Qt::BlockingQueuedConnection);
}

bool StreamServerThread::start()
{
    bool started = false;
    run([&started](StreamServer& server) {
        const QString dir = QStringLiteral(VELLORA_TEST_MEDIA_DIR);
        started = server.addFile(QStringLiteral("tone.mp3"), dir + QStringLiteral("/tone.mp3"), "audio/mpeg")
            && server.addFile(QStringLiteral("tone-24k.mp3"), dir + QStringLiteral("/tone-24k.mp3"), "audio/mpeg")
            && server.listen();
    });
    // Fetched once with "%1" as the path, so url() can fill it in later without entering the
    // server's thread.
    run([this](StreamServer& server) { m_url = server.url(QStringLiteral("%1")); });
    return started;
}

qint64 StreamServerThread::msSinceLastByte(const QString& station)
{
    qint64 ms = -1;
    run([&ms, &station](StreamServer& server) { ms = server.msSinceLastByte(station); });
    return ms;
}

int StreamServerThread::requestCount(const QString& path)
{
    int count = 0;
    run([&count, &path](StreamServer& server) { count = server.requestCount(path); });
    return count;
}
