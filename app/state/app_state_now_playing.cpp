/*
 * Polls the catalogue for what the current station is airing and turns the answers into display
 * lines. syncNowPlayingPoll() starts or stops the timer, refreshNowPlaying() stores the latest
 * answer, and loadCurrentProgram() picks a programme from the schedule as a second source. The
 * line builders merge the player's stream title, the answer and the programme, and the QVariant
 * getters wrap the results, invalid when there is nothing to show. Coroutines that touch members
 * after a co_await hold a QPointer to the object, because it may be destroyed while the request is
 * pending.
 */
#include "state/app_state.h"

#include "services/player/station_player.h"

#include <QPointer>

namespace {

const QString nowPlayingTimer = QStringLiteral("nowPlayingTimer");
const QString separator = QStringLiteral(" \u00B7 ");

std::optional<QString> nonEmpty(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

template <typename T> QVariant orNull(const std::optional<T>& value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

void AppState::syncNowPlayingPoll()
{
    const std::optional<Station> station = currentStation();
    if (isPlaying() && station && station->id() > 0) {
        m_timers.startPeriodic(nowPlayingTimer, m_playbackTiming.nowPlayingMs, [this] { refreshNowPlaying(); });
        // Fetches at once as well, so the first answer does not wait for a whole timer period.
        refreshNowPlaying();
        return;
    }
    m_timers.stop(nowPlayingTimer);
    // With a station still loaded but not playing, the last info stays; it is dropped here only
    // when there is no station.
    if (!station) {
        m_nowPlaying.reset();
        m_currentProgram.reset();
        m_currentProgramStationId.reset();
    }
}

QCoro::Task<void> AppState::refreshNowPlaying()
{
    QPointer<AppState> self(this);
    const std::optional<Station> station = currentStation();
    if (!station || station->id() <= 0 || !isPlaying())
        co_return;
    ApiResult<std::optional<NowPlayingInfo>> answer = co_await m_catalogApi.fetchNowPlaying(station->id());
    if (!self)
        co_return;
    // A failed request clears the old info instead of keeping a stale track. The assignment comes
    // before the next call, which reads m_nowPlaying.
    m_nowPlaying = answer ? answer.value() : std::nullopt;
    syncMediaSessionMetadata();
    notifyListeners();
}

QCoro::Task<void> AppState::loadCurrentProgram(qint64 stationId)
{
    QPointer<AppState> self(this);
    if (stationId > 0) {
        ApiResult<QList<StationProgram>> schedule = co_await m_catalogApi.fetchSchedule(stationId);
        if (!self)
            co_return;
        if (schedule) {
            m_currentProgram = pickCurrentProgram(schedule.value());
            // Marks the schedule as loaded even if it held no programme, so ensureCurrentProgram()
            // does not request it again. A failed load clears the id, which lets the next call
            // retry.
            m_currentProgramStationId = stationId;
        } else {
            m_currentProgram.reset();
            m_currentProgramStationId.reset();
        }
    } else {
        m_currentProgram.reset();
        m_currentProgramStationId.reset();
    }
    notifyListeners();
}

QCoro::Task<void> AppState::ensureCurrentProgram(qint64 stationId)
{
    if (stationId > 0 && m_currentProgramStationId != stationId)
        co_await loadCurrentProgram(stationId);
}

std::optional<StationProgram> AppState::pickCurrentProgram(const QList<StationProgram>& programs, const QDateTime& now)
{
    if (programs.isEmpty())
        return std::nullopt;
    // The remainder turns Sunday into 0 and leaves Monday to Saturday as 1 to 6, the numbering
    // weekday() is compared in.
    const qint64 today = now.date().dayOfWeek() % 7; // Qt counts Monday 1 ... Sunday 7
    const QString timeKey = now.time().toString(QStringLiteral("HH:mm"));
    QList<StationProgram> candidates;
    for (const StationProgram& program : programs) {
        if (program.weekday() == today)
            candidates.append(program);
    }
    if (candidates.isEmpty())
        candidates = programs;
    // The last match in list order wins, so the day's programmes must come in ascending,
    // zero-padded HH:mm order for the text comparison to follow the clock. With starts 06:00,
    // 09:00 and 13:00, 10:15 gives 09:00; at 05:00 nothing matches and the first candidate, 06:00,
    // is returned.
    std::optional<StationProgram> onAir;
    for (const StationProgram& program : std::as_const(candidates)) {
        if (program.startTime().compare(timeKey) <= 0)
            onAir = program;
    }
    return onAir ? onAir : candidates.first();
}

std::optional<QString> AppState::trackLine(
    const std::optional<QString>& streamTitle, const std::optional<NowPlayingInfo>& answer)
{
    if (streamTitle) {
        if (std::optional<QString> title = nonEmpty(*streamTitle))
            return title;
    }
    if (!answer)
        return std::nullopt;
    const auto& artist = answer->artist();
    const auto& title = answer->title();
    // Equal artist and title, ignoring case, would only repeat the same words, so "Alba" and
    // "ALBA" fall through to track() and then to the title alone.
    if (artist && title && artist->toLower() != title->toLower())
        return *artist + separator + *title;
    if (answer->track())
        return answer->track();
    return title;
}

std::optional<QString> AppState::programLine(
    const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program)
{
    std::optional<QString> title = answer ? answer->program() : std::nullopt;
    if (!title && program)
        title = program->title();
    if (!title || title->isEmpty())
        return std::nullopt;
    // Title and host are chosen separately, so a title from the answer can be joined with the host
    // from the schedule.
    std::optional<QString> host = answer ? answer->host() : std::nullopt;
    if (!host && program)
        host = program->host();
    if (host && !host->isEmpty())
        return *title + separator + *host;
    return title;
}

std::optional<QString> AppState::hostLine(
    const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program)
{
    std::optional<QString> host = answer ? answer->host() : std::nullopt;
    if (!host && program)
        host = program->host();
    return host ? nonEmpty(*host) : std::nullopt;
}

std::optional<QString> AppState::nowPlayingTrackLine() const
{
    return trackLine(m_player ? m_player->mediaTitle() : std::nullopt, m_nowPlaying);
}

std::optional<QString> AppState::nowPlayingArtworkUrl() const
{
    return m_nowPlaying && m_nowPlaying->artworkUrl() ? nonEmpty(*m_nowPlaying->artworkUrl()) : std::nullopt;
}

std::optional<QString> AppState::nowPlayingHost() const
{
    return hostLine(m_nowPlaying, m_currentProgram);
}

std::optional<QString> AppState::nowPlayingProgramLine() const
{
    return programLine(m_nowPlaying, m_currentProgram);
}

QVariant AppState::nowPlayingTrackLineValue() const
{
    return orNull(nowPlayingTrackLine());
}
QVariant AppState::nowPlayingArtworkUrlValue() const
{
    return orNull(nowPlayingArtworkUrl());
}
QVariant AppState::nowPlayingHostValue() const
{
    return orNull(nowPlayingHost());
}
QVariant AppState::nowPlayingProgramLineValue() const
{
    return orNull(nowPlayingProgramLine());
}
