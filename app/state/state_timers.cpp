/*
 * Maps names to timers, with an entry present from create until stop. The restart methods stop the
 * old timer first, because create overwrites the entry and a timer replaced that way would go on
 * firing with no name to stop it by.
 */
#include "state/state_timers.h"

StateTimers::StateTimers(QObject* owner)
    : m_owner(owner)
{
}

bool StateTimers::startPeriodic(const QString& name, int intervalMs, std::function<void()> tick)
{
    if (isRunning(name))
        return false;
    create(name, intervalMs, false, std::move(tick));
    return true;
}

void StateTimers::restartPeriodic(const QString& name, int intervalMs, std::function<void()> tick)
{
    stop(name);
    create(name, intervalMs, false, std::move(tick));
}

void StateTimers::restartSingleShot(const QString& name, int intervalMs, std::function<void()> fire)
{
    stop(name);
    create(name, intervalMs, true, std::move(fire));
}

QTimer* StateTimers::create(const QString& name, int intervalMs, bool singleShot, std::function<void()> callback)
{
    auto* timer = new QTimer(m_owner);
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    QObject::connect(timer, &QTimer::timeout, m_owner, [this, name, singleShot, callback = std::move(callback)] {
        // The entry goes before the callback runs, so that the callback can start the same name
        // again without its new timer being stopped here.
        if (singleShot)
            stop(name);
        callback();
    });
    m_timers[name] = timer;
    timer->start();
    return timer;
}

void StateTimers::stop(const QString& name)
{
    const auto it = m_timers.find(name);
    if (it == m_timers.end())
        return;
    it->second->stop();
    // A callback may stop its own timer; deferred deletion keeps the timer alive until its timeout
    // signal has returned.
    it->second->deleteLater();
    m_timers.erase(it);
}

void StateTimers::stopAll()
{
    while (!m_timers.empty())
        stop(m_timers.begin()->first);
}

bool StateTimers::isRunning(const QString& name) const
{
    return m_timers.contains(name);
}
