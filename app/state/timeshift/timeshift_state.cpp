/*
 * Keeps the listener's choice of timeshift minutes and follows how far playback is behind live.
 * The choice goes to the player and the preferences; the delay is polled from the player while a
 * station is set and the minutes are above 0. Readings pass through publish, which signals only a
 * changed value.
 */
#include "state/timeshift/timeshift_state.h"

#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/session/pref_keys.h"

TimeshiftState::TimeshiftState(StationPlayer* player, PreferenceStore* prefs, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_prefs(prefs)
{
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { refresh(); });
    if (m_player) {
        // The player gets a value at once; load replaces it with the stored choice.
        m_player->setTimeshiftMinutes(m_minutes);
        connect(m_player, &StationPlayer::changed, this, &TimeshiftState::followPlayer);
    }
}

const QList<int>& TimeshiftState::choices()
{
    static const QList<int> minutes{0, 5, 15, 30, 60};
    return minutes;
}

QVariantList TimeshiftState::choiceList() const
{
    QVariantList out;
    for (int m : choices())
        out.append(m);
    return out;
}

void TimeshiftState::load()
{
    const qint64 stored = m_prefs->getInt(PrefKeys::timeshiftMinutes).value_or(defaultMinutes);
    // A stored number outside choices, such as 7, falls back to the default.
    m_minutes = choices().contains(int(stored)) ? int(stored) : defaultMinutes;
    if (m_player)
        m_player->setTimeshiftMinutes(m_minutes);
    emit minutesChanged();
}

// Rounds to the nearest second: 499 ms gives an empty text, 500 ms gives −00:01. From an hour on,
// hours lead without padding: 3725000 ms is 3725 s, shown as −1:02:05.
QString TimeshiftState::behindText(qint64 ms)
{
    const qint64 seconds = (ms + 500) / 1000;
    if (seconds <= 0)
        return {};
    const QString ss = QStringLiteral("%1").arg(seconds % 60, 2, 10, QChar(u'0'));
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QStringLiteral("\u2212%1:%2").arg(minutes, 2, 10, QChar(u'0')).arg(ss);
    return QStringLiteral("\u2212%1:%2:%3").arg(minutes / 60).arg(minutes % 60, 2, 10, QChar(u'0')).arg(ss);
}

QCoro::QmlTask TimeshiftState::setMinutes(int minutes)
{
    return changeMinutes(minutes);
}

QCoro::Task<bool> TimeshiftState::changeMinutes(int minutes)
{
    if (!choices().contains(minutes))
        co_return false;
    if (minutes != m_minutes) {
        m_minutes = minutes;
        if (m_player)
            m_player->setTimeshiftMinutes(minutes);
        emit minutesChanged();
    }
    // Written even when the minutes are unchanged, so a stored value that load turned down is
    // replaced.
    co_await m_prefs->setInt(PrefKeys::timeshiftMinutes, minutes);
    co_return true;
}

QCoro::QmlTask TimeshiftState::goLive()
{
    return moveToLive();
}

QCoro::QmlTask TimeshiftState::seekLive(double seconds)
{
    return moveBy(seconds);
}

QCoro::Task<Status> TimeshiftState::moveToLive()
{
    QPointer<TimeshiftState> self(this);
    if (!m_player)
        co_return Status::failure(QStringLiteral("no player"));
    const Status moved = co_await m_player->goLive();
    // Shows the new position without waiting for the next poll; if a reading is already under way,
    // refresh returns at once.
    if (self && moved)
        co_await refresh();
    co_return moved;
}

QCoro::Task<Status> TimeshiftState::moveBy(double seconds)
{
    QPointer<TimeshiftState> self(this);
    if (!m_player)
        co_return Status::failure(QStringLiteral("no player"));
    const Status moved = co_await m_player->seekLive(seconds);
    if (self && moved)
        co_await refresh();
    co_return moved;
}

void TimeshiftState::followPlayer()
{
    const bool streaming = m_player && m_player->currentStation() && m_player->timeshiftMinutes() > 0;
    // Starting an active QTimer begins its interval again, so frequent changed signals could keep
    // putting the poll off.
    if (streaming && !m_poll.isActive())
        m_poll.start();
    else if (!streaming) {
        m_poll.stop();
        publish(0);
    }
}

QCoro::Task<void> TimeshiftState::refresh()
{
    QPointer<TimeshiftState> self(this);
    // One reading at a time: a poll that fires while the player has yet to answer is dropped.
    if (m_reading || !m_player)
        co_return;
    m_reading = true;
    const Result<qint64> behind = co_await m_player->behindLiveMs();
    if (!self)
        co_return;
    m_reading = false;
    // A failed reading leaves the last delay standing.
    if (behind)
        publish(behind.value());
}

void TimeshiftState::publish(qint64 ms)
{
    if (ms == m_behindLiveMs)
        return;
    m_behindLiveMs = ms;
    emit behindLiveChanged();
}
