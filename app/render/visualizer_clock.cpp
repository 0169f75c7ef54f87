/*
 * Finds or makes the one clock that is a direct child of a window, which therefore also deletes
 * it, and runs its timer while its set of users is not empty.
 */
#include "render/visualizer_clock.h"

#include <QWindow>

VisualizerClock::VisualizerClock(QWindow* window)
    : QObject(window)
{
    m_timer.setInterval(stepMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &VisualizerClock::stepped);
}

VisualizerClock* VisualizerClock::of(QWindow* window)
{
    if (auto* clock = window->findChild<VisualizerClock*>(QString(), Qt::FindDirectChildrenOnly))
        return clock;
    return new VisualizerClock(window);
}

// Users are a set, so asking twice still takes one withdrawal. The pointer serves only as a key; a
// user that never withdraws keeps the timer running.
void VisualizerClock::want(const QObject* user, bool wanted)
{
    if (wanted)
        m_users.insert(user);
    else
        m_users.remove(user);
    // Starting an active timer again would restart its interval and delay the step for the other
    // users.
    if (m_users.isEmpty())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}
