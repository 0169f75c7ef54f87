#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <optional>
#include <utility>
#include <vector>

// Coroutines that wait until they are woken, each with an optional time limit. Waiters are always
// resumed from the event loop, never inside the call that wakes them, and at most once. (QCoro's
// signal awaiter is not used for this: its queued slot can still run after a time limit resumed
// the coroutine and destroyed it.)
class WaitList {
public:
    explicit WaitList(QObject* context)
        : m_context(context)
    {
    }
    WaitList(const WaitList&) = delete;
    WaitList& operator=(const WaitList&) = delete;

    class Awaiter {
    public:
        Awaiter(WaitList* list, std::optional<std::chrono::milliseconds> limit)
            : m_list(list)
            , m_limit(limit)
        {
        }
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { m_list->add(handle, m_limit); }
        void await_resume() const noexcept { }

    private:
        WaitList* m_list;
        std::optional<std::chrono::milliseconds> m_limit;
    };

    // co_await it; it finishes at the next wakeAll, or when `limit` has passed.
    Awaiter wait(std::optional<std::chrono::milliseconds> limit = std::nullopt) { return Awaiter(this, limit); }

    void wakeAll()
    {
        if (m_entries.empty() || m_wakePending)
            return;
        m_wakePending = true;
        QMetaObject::invokeMethod(
            m_context,
            [this] {
                m_wakePending = false;
                const std::vector<Entry> entries = std::exchange(m_entries, {});
                // A resumed coroutine may destroy the context and this list; only locals are used.
                for (const Entry& e : entries)
                    e.handle.resume();
            },
            Qt::QueuedConnection);
    }

private:
    struct Entry {
        quint64 id;
        std::coroutine_handle<> handle;
    };

    void add(std::coroutine_handle<> handle, std::optional<std::chrono::milliseconds> limit)
    {
        const quint64 id = m_nextId++;
        m_entries.push_back(Entry{id, handle});
        if (limit)
            QTimer::singleShot(*limit, Qt::PreciseTimer, m_context, [this, id] { resume(id); });
    }

    void resume(quint64 id)
    {
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->id == id) {
                const std::coroutine_handle<> handle = it->handle;
                m_entries.erase(it);
                handle.resume();
                return;
            }
        }
    }

    QObject* m_context;
    std::vector<Entry> m_entries;
    quint64 m_nextId = 1;
    bool m_wakePending = false;
};
