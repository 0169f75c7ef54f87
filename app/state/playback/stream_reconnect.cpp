/*
 * Reopens a lost stream from a chain of single-shot timers: a loss starts the clock and the first
 * pause, and each failed attempt schedules the next until one succeeds or the limit is reached.
 * The generation number ties an attempt to the loss it belongs to. Since attempt() suspends while
 * the player works, it compares that number again afterwards and leaves quietly if a cancel came
 * in between.
 */
#include "state/playback/stream_reconnect.h"

#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"
#include "state/state_timers.h"
#include "state/state_values.h"

#include <QCoroFuture>

using StateValues::assign;

namespace {
const QString reconnectTimer = QStringLiteral("reconnectTimer");
} // namespace

StreamReconnect::StreamReconnect(StationPlayer* player, PreferenceStore* prefs, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_prefs(prefs)
    , m_timers(timers)
{
    if (m_player)
        connect(m_player, &StationPlayer::streamLost, this, &StreamReconnect::onStreamLost);
}

void StreamReconnect::load()
{
    // With nothing stored, reconnecting is on.
    if (assign(m_autoReconnect, m_prefs->getBool(PrefKeys::autoReconnect).value_or(true)))
        emit autoReconnectChanged();
}

void StreamReconnect::detach()
{
    cancel();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
}

std::chrono::milliseconds StreamReconnect::delayBefore(int attempt, const Policy& policy)
{
    std::chrono::milliseconds delay = policy.firstDelay;
    // With the default policy the pauses are 1, 2, 4, 8 and 16 s, then 30 s instead of 32. The
    // loop ends once the maximum is reached, so a high attempt number cannot overflow the delay.
    for (int i = 0; i < attempt && delay < policy.maxDelay; ++i)
        delay *= 2;
    return std::min(delay, policy.maxDelay);
}

QCoro::QmlTask StreamReconnect::setAutoReconnect(bool on)
{
    return storeAutoReconnect(on);
}

QCoro::Task<void> StreamReconnect::storeAutoReconnect(bool on)
{
    if (assign(m_autoReconnect, on))
        emit autoReconnectChanged();
    // Switching off also ends a reconnection that is under way, not just future ones.
    if (!on)
        cancel();
    co_await m_prefs->setBool(PrefKeys::autoReconnect, on);
}

void StreamReconnect::cancel()
{
    ++m_generation;
    // Stopping the timer drops an attempt still waiting; the new generation above catches one
    // already suspended in reopen().
    m_timers->stop(reconnectTimer);
    setReconnecting(false);
}

void StreamReconnect::setReconnecting(bool on)
{
    if (assign(m_reconnecting, on))
        emit reconnectingChanged();
}

void StreamReconnect::onStreamLost()
{
    if (!m_autoReconnect || !m_player || !m_player->currentStation())
        return;
    // A loss during a reconnection is that reconnection's business.
    if (m_reconnecting)
        return;
    ++m_generation;
    m_attempt = 0;
    m_sinceLoss.start();
    setReconnecting(true);
    scheduleAttempt();
}

void StreamReconnect::scheduleAttempt()
{
    const auto left = m_policy.giveUpAfter - std::chrono::milliseconds(m_sinceLoss.elapsed());
    // The last pause is cut to the time left: with 10 s to go, a pause of 30 s becomes 10 s. Past
    // the limit the delay is 0, never negative.
    const auto delay = std::max(std::chrono::milliseconds(0), std::min(delayBefore(m_attempt, m_policy), left));
    const quint64 generation = m_generation;
    m_timers->restartSingleShot(reconnectTimer, int(delay.count()), [this, generation] { attempt(generation); });
}

QCoro::Task<void> StreamReconnect::attempt(quint64 generation)
{
    QPointer<StreamReconnect> self(this);
    if (generation != m_generation || !m_player || !m_player->currentStation())
        co_return;
    // Copied before the waits, because gaveUp() still has to name the station after the player has
    // stopped.
    const Station station = *m_player->currentStation();
    const Status reopened = co_await m_player->reopen();
    if (!self || generation != m_generation)
        co_return;
    if (reopened) {
        setReconnecting(false);
        co_return;
    }
    if (std::chrono::milliseconds(m_sinceLoss.elapsed()) < m_policy.giveUpAfter) {
        ++m_attempt;
        scheduleAttempt();
        co_return;
    }
    ++m_generation;
    // The reconnecting flag stays set during this stop, so a loss reported meanwhile does not
    // begin a new round.
    if (m_player)
        co_await m_player->stop();
    if (!self)
        co_return;
    setReconnecting(false);
    emit gaveUp(station);
}
