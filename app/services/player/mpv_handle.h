#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>

struct mpv_handle;

// A libmpv core with shared ownership: the player and the video renderer each hold it, and the last
// owner terminates the core off the UI thread (terminating waits for libmpv's threads).
using MpvHandle = std::shared_ptr<mpv_handle>;

// Takes ownership of a core made by createMpvCore.
MpvHandle adoptMpvHandle(mpv_handle* handle);

// Creates and initialises a core off the UI thread; `configure` sets its options first. The core is
// made only after every earlier core has terminated (waiting at most two seconds): libmpv routes
// FFmpeg's log lines to the oldest living core only, so a player that overlapped its predecessor
// would never see them. Finishes with null when libmpv fails.
QFuture<mpv_handle*> createMpvCore(std::function<void(mpv_handle*)> configure);

// Posts calls from any thread to a UI-thread object that may be gone by then: the owner clears the
// link in its destructor, and a post after that is dropped.
class QueuedLink {
public:
    explicit QueuedLink(QObject* target)
        : m_target(target)
    {
    }

    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_target = nullptr;
    }

    // Calls `function(target)` on the target's thread, unless the target is gone by then.
    template <typename Target, typename Function> void postToTarget(Function function)
    {
        std::lock_guard lock(m_mutex);
        // Holding the lock keeps the target alive until the call is queued; a queued call to an
        // object that is destroyed later is discarded by Qt.
        if (!m_target)
            return;
        auto* target = static_cast<Target*>(m_target);
        QMetaObject::invokeMethod(
            m_target, [target, function = std::move(function)] { function(target); }, Qt::QueuedConnection);
    }

private:
    std::mutex m_mutex;
    QObject* m_target;
};
