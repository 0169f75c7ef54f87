/*
 * Counts down to a stored deadline, stops playback there and lowers the player's volume on the
 * way. Both start calls end in run(), which stores the deadline and starts a periodic tick. The
 * time left is worked out from the clock at each tick, so a late tick does not move the stop. The
 * fade writes only to the player and leaves PlaybackState's volume alone, which is why
 * restoreVolume() can copy that value back after a cancel, a restart or the stop.
 */
#include "state/playback/sleep_timer_state.h"

#include "services/player/station_player.h"
#include "state/playback/now_playing_state.h"
#include "state/playback/playback_state.h"
#include "state/schedule/schedule_rules.h"
#include "state/state_timers.h"

#include <QPointer>

#include <algorithm>

namespace {
const QString sleepTimer = QStringLiteral("sleepTimer");
const QString timeFormat = QStringLiteral("HH:mm");
} // namespace

SleepTimerState::SleepTimerState(
    PlaybackState* playback, NowPlayingState* nowPlaying, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_playback(playback)
    , m_nowPlaying(nowPlaying)
    , m_timers(timers)
{
    connect(m_nowPlaying, &NowPlayingState::nowPlayingChanged, this, &SleepTimerState::sleepProgramEndChanged);
    connect(m_playback, &PlaybackState::currentStationChanged, this, [this] {
        // The programme's end counts only for the current station, so a change of station can make
        // it known or unknown.
        emit sleepProgramEndChanged();
        // Nothing left to stop.
        if (m_deadline && !m_playback->currentStation())
            cancel();
    });
}

const QList<int>& SleepTimerState::choices()
{
    static const QList<int> minutes{15, 30, 45, 60, 90};
    return minutes;
}

std::optional<QDateTime> SleepTimerState::programEnd(const StationProgram& program, const QDateTime& now)
{
    if (!program.endTime() || !ScheduleRules::isTimeOfDay(*program.endTime())
        || !ScheduleRules::isTimeOfDay(program.startTime()))
        return std::nullopt;
    if (program.weekday() != now.date().dayOfWeek() % 7) // Qt counts Monday 1 ... Sunday 7
        return std::nullopt;
    const QDateTime start(now.date(), QTime::fromString(program.startTime(), timeFormat));
    QDateTime end(now.date(), QTime::fromString(*program.endTime(), timeFormat));
    // An end at or before the start lies on the next day: 22:00 to 02:00 ends tomorrow at 02:00,
    // and equal times span a full day.
    if (end <= start)
        end = end.addDays(1);
    // The end itself is excluded: at exactly 20:00 a programme from 19:00 to 20:00 is over.
    if (now < start || now >= end)
        return std::nullopt;
    return end;
}

double SleepTimerState::fadeLevel(std::chrono::milliseconds remaining, std::chrono::milliseconds fade)
{
    // A fade of zero or less means no fade, and returning here also keeps the division below from
    // having a zero divisor.
    if (fade.count() <= 0 || remaining >= fade)
        return 1.0;
    // With a fade of 30 s, 15 s left gives 0.5; past the deadline the clamp holds the level at 0.
    return std::clamp(double(remaining.count()) / double(fade.count()), 0.0, 1.0);
}

QString SleepTimerState::remainingText(int seconds)
{
    const int s = std::max(0, seconds);
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    if (s < 3600)
        return QString::number(s / 60) + QLatin1Char(':') + twoDigits(s % 60);
    // 125 seconds take the branch above and give "2:05"; 3725 seconds come here and give
    // "1:02:05".
    return QString::number(s / 3600) + QLatin1Char(':') + twoDigits(s / 60 % 60) + QLatin1Char(':') + twoDigits(s % 60);
}

std::optional<QDateTime> SleepTimerState::sleepProgramEnd() const
{
    const std::optional<Station> station = m_playback->currentStation();
    const std::optional<StationProgram> program = m_nowPlaying->currentProgram();
    // A programme found for another station than the current one is ignored, so its end cannot be
    // used as the deadline.
    if (!station || !program || m_nowPlaying->currentProgramStationId() != station->id())
        return std::nullopt;
    return programEnd(*program, m_clock());
}

bool SleepTimerState::start(int minutes)
{
    if (minutes <= 0) {
        cancel();
        return true;
    }
    // Widened before the multiplication, so that a large number of minutes cannot overflow int.
    return run(m_clock().addSecs(qint64(minutes) * 60), false);
}

bool SleepTimerState::startUntilProgramEnd()
{
    const std::optional<QDateTime> end = sleepProgramEnd();
    return end && run(*end, true);
}

bool SleepTimerState::run(const QDateTime& deadline, bool untilProgramEnd)
{
    // Checked before anything changes, so a refused start leaves a timer that is already running
    // as it was.
    if (!m_playback->currentStation())
        return false;
    // A restart in the middle of a fade goes back to the full volume first; the tick below lowers
    // it again if the new deadline is that close.
    restoreVolume();
    m_deadline = deadline;
    m_untilProgramEnd = untilProgramEnd;
    m_timers->restartPeriodic(sleepTimer, int(m_timing.tick.count()), [this] { onTick(); });
    emit sleepRemainingChanged();
    // The first tick runs at once instead of one period later: with 10 s left of a 30 s fade the
    // volume drops to a third right away.
    onTick();
    return true;
}

void SleepTimerState::cancel()
{
    m_timers->stop(sleepTimer);
    restoreVolume();
    if (!m_deadline)
        return;
    m_deadline.reset();
    emit sleepRemainingChanged();
}

void SleepTimerState::restoreVolume()
{
    // Only a fade that has begun is undone; otherwise the player's volume is not written at all.
    if (!m_fading)
        return;
    m_fading = false;
    if (StationPlayer* player = m_playback->player())
        player->setVolume(m_playback->volume());
}

void SleepTimerState::onTick()
{
    if (!m_deadline)
        return;
    const auto remaining = std::chrono::milliseconds(m_clock().msecsTo(*m_deadline));
    if (remaining.count() <= 0) {
        finish();
        return;
    }
    const double level = fadeLevel(remaining, m_timing.fade);
    if (level < 1.0) {
        m_fading = true;
        if (StationPlayer* player = m_playback->player())
            player->setVolume(m_playback->volume() * level);
    }
    emit sleepRemainingChanged();
}

QCoro::Task<void> SleepTimerState::finish()
{
    QPointer<SleepTimerState> self(this);
    m_timers->stop(sleepTimer);
    // Cleared before the wait, so that the properties already show no timer and a tick arriving
    // meanwhile returns at its first check.
    m_deadline.reset();
    emit sleepRemainingChanged();
    co_await m_playback->stop();
    if (!self)
        co_return;
    // Only after the stop, or the end of the fade would be followed by a moment at full volume.
    restoreVolume();
}

std::optional<int> SleepTimerState::sleepRemaining() const
{
    if (!m_deadline)
        return std::nullopt;
    // Rounded up, so that the bar shows 0:01 until the stop.
    const qint64 ms = std::max<qint64>(0, m_clock().msecsTo(*m_deadline));
    // 1 ms left gives (1 + 999) / 1000 = 1, 1001 ms give 2, and only 0 ms gives 0.
    return int((ms + 999) / 1000);
}

QString SleepTimerState::sleepRemainingText() const
{
    const std::optional<int> remaining = sleepRemaining();
    return remaining ? remainingText(*remaining) : QString();
}

QVariant SleepTimerState::sleepRemainingValue() const
{
    const std::optional<int> remaining = sleepRemaining();
    return remaining ? QVariant(*remaining) : QVariant();
}

QVariant SleepTimerState::sleepProgramEndValue() const
{
    const std::optional<QDateTime> end = sleepProgramEnd();
    return end ? QVariant(end->toString(timeFormat)) : QVariant();
}

QVariantList SleepTimerState::sleepChoiceList() const
{
    QVariantList list;
    for (int minutes : choices())
        list.append(minutes);
    return list;
}
