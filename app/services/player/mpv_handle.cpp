#include "services/player/mpv_handle.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QtConcurrent>

#include <mpv/client.h>

#include <chrono>
#include <clocale>
#include <condition_variable>

namespace {

std::mutex liveMutex;
std::condition_variable liveChanged;
int liveCores = 0;

void terminate(mpv_handle* handle)
{
    mpv_terminate_destroy(handle);
    {
        std::lock_guard lock(liveMutex);
        --liveCores;
    }
    liveChanged.notify_all();
}

// One thread creates cores, so creations never overlap each other either.
QThreadPool& creationPool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(1);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

} // namespace

MpvHandle adoptMpvHandle(mpv_handle* handle)
{
    return MpvHandle(handle, [](mpv_handle* h) {
        if (!h)
            return;
        // The application waits for the global pool when it ends, so no core is left half-terminated.
        if (QCoreApplication::instance() && !QCoreApplication::closingDown())
            QThreadPool::globalInstance()->start([h] { terminate(h); });
        else
            terminate(h);
    });
}

QFuture<mpv_handle*> createMpvCore(std::function<void(mpv_handle*)> configure)
{
    // libmpv refuses to start unless numbers are parsed with the C locale; set it here, on the UI
    // thread, since the locale is process-wide.
    std::setlocale(LC_NUMERIC, "C");
    return QtConcurrent::run(&creationPool(), [configure = std::move(configure)]() -> mpv_handle* {
        {
            std::unique_lock lock(liveMutex);
            liveChanged.wait_for(lock, std::chrono::seconds(2), [] { return liveCores == 0; });
        }
        mpv_handle* handle = mpv_create();
        if (!handle)
            return nullptr;
        configure(handle);
        if (mpv_initialize(handle) < 0) {
            mpv_terminate_destroy(handle);
            return nullptr;
        }
        std::lock_guard lock(liveMutex);
        ++liveCores;
        return handle;
    });
}
