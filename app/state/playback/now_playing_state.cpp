/*
 * Works out what is playing from three sources: the title in the stream, the answer the service
 * gives to a periodic request, and the station's schedule. syncPoll() starts or stops the requests
 * according to the playback state, and refreshNowPlaying() stores each answer that still fits the
 * current station. The displayed lines are not stored but computed from these sources on each
 * call. Changes to the stored parts go through update(), which signals only if a displayed value
 * differs. The track, artwork and station name are also passed to the media session.
 */
#include "state/playback/now_playing_state.h"

#include "services/api/catalog_api.h"
#include "services/media_session/media_session_bridge.h"
#include "state/playback/playback_state.h"
#include "state/state_timers.h"
#include "state/state_values.h"

#include <QPointer>

using StateValues::orNull;

namespace {

const QString nowPlayingTimer = QStringLiteral("nowPlayingTimer");
const QString separator = QStringLiteral(" \u00B7 ");

std::optional<QString> nonEmpty(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

NowPlayingState::NowPlayingState(CatalogApi* api, PlaybackState* playback, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_playback(playback)
    , m_timers(timers)
{
    // The stream's own title is the first choice of the track line.
    // The title has already changed when this comes, so there is no before to compare with.
    connect(m_playback, &PlaybackState::mediaTitleChanged, this, [this] {
        emit nowPlayingChanged();
        syncMediaSessionMetadata();
    });
}

NowPlayingState::Shown NowPlayingState::shown() const
{
    // update() notices changes only in the values listed here, so a new value announced by
    // nowPlayingChanged has to be added to this snapshot too.
    return {m_currentProgramStationId, nowPlayingTrackLine(), nowPlayingArtworkUrl(), nowPlayingHost(),
        nowPlayingProgramLine()};
}

// Takes a snapshot before and after the change and compares the two. A new answer with the same
// track, artwork, host and program therefore emits nothing, which spares QML an update on each
// poll.
template <typename F> void NowPlayingState::update(F&& change)
{
    const Shown before = shown();
    change();
    if (shown() != before)
        emit nowPlayingChanged();
}

void NowPlayingState::syncPoll()
{
    const std::optional<Station> station = m_playback->currentStation();
    // Only catalogue stations, with ids above 0, are asked about; the listener's own stations have
    // negative ids.
    if (m_playback->isPlaying() && station && station->id() > 0) {
        m_timers->startPeriodic(nowPlayingTimer, m_pollMs, [this] { refreshNowPlaying(); });
        // The first request goes out at once instead of one full period later.
        refreshNowPlaying();
        return;
    }
    m_timers->stop(nowPlayingTimer);
    // While a station stays selected, stopping the timer leaves the last answer in place; the
    // details are cleared only when there is no station left.
    if (!station) {
        update([this] {
            m_nowPlaying.reset();
            m_currentProgram.reset();
            m_currentProgramStationId.reset();
        });
    }
}

QCoro::Task<void> NowPlayingState::refreshNowPlaying()
{
    QPointer<NowPlayingState> self(this);
    const std::optional<Station> station = m_playback->currentStation();
    if (!station || station->id() <= 0 || !m_playback->isPlaying())
        co_return;
    ApiResult<std::optional<NowPlayingInfo>> answer = co_await m_api->fetchNowPlaying(station->id());
    if (!self)
        co_return;
    // An answer that comes after a stop or a switch to another station is not about what plays.
    const std::optional<Station> current = m_playback->currentStation();
    if (!current || current->id() != station->id())
        co_return;
    // A failed request clears the previous answer, so an old track does not stay on display; the
    // stream's own title, if there is one, is still shown.
    update([&] { m_nowPlaying = answer ? answer.value() : std::nullopt; });
    syncMediaSessionMetadata();
}

QCoro::Task<void> NowPlayingState::loadCurrentProgram(qint64 stationId)
{
    QPointer<NowPlayingState> self(this);
    std::optional<StationProgram> program;
    std::optional<qint64> programStationId;
    // An id of 0 or below asks nothing and falls through with both values empty, which clears the
    // current program.
    if (stationId > 0) {
        ApiResult<QList<StationProgram>> schedule = co_await m_api->fetchSchedule(stationId);
        if (!self)
            co_return;
        if (schedule) {
            program = pickCurrentProgram(schedule.value());
            // Set only after a successful answer. A failed request leaves the id empty, so
            // ensureCurrentProgram() asks again next time, while an empty schedule counts as
            // loaded and is not fetched again.
            programStationId = stationId;
        }
    }
    update([&] {
        m_currentProgram = std::move(program);
        m_currentProgramStationId = programStationId;
    });
}

QCoro::Task<void> NowPlayingState::ensureCurrentProgram(qint64 stationId)
{
    if (stationId > 0 && m_currentProgramStationId != stationId)
        co_await loadCurrentProgram(stationId);
}

void NowPlayingState::syncMediaSessionMetadata()
{
    const std::optional<Station> station = m_playback->currentStation();
    if (!m_mediaSession || !station)
        return;
    // The artwork of the track comes first, then the station's logo, then an empty text.
    const QString artwork = nowPlayingArtworkUrl().value_or(station->logoUrl().value_or(QString()));
    if (const std::optional<QString> track = nowPlayingTrackLine()) {
        const std::optional<QString> title = m_nowPlaying ? m_nowPlaying->title() : std::nullopt;
        const std::optional<QString> artist = m_nowPlaying ? m_nowPlaying->artist() : std::nullopt;
        // Title and artist are taken separately from the service's answer. Without an artist the
        // station's name stands in, and without a title the whole track line does, which may be
        // the stream's own title.
        m_mediaSession->setMetadata(
            artwork, artist ? artist->trimmed() : station->name(), title ? title->trimmed() : *track, station->name());
        return;
    }
    const QString genre = station->genre().value_or(QString());
    m_mediaSession->setMetadata(
        artwork, genre.trimmed().isEmpty() ? QStringLiteral("Radio") : genre, station->name(), station->name());
}

std::optional<StationProgram> NowPlayingState::pickCurrentProgram(
    const QList<StationProgram>& programs, const QDateTime& now)
{
    if (programs.isEmpty())
        return std::nullopt;
    // The remainder turns Sunday's 7 into 0 and leaves Monday to Saturday at 1 to 6, giving a week
    // that starts with Sunday as 0.
    const qint64 today = now.date().dayOfWeek() % 7; // Qt counts Monday 1 ... Sunday 7
    // Zero-padded times sort as text in the order of the clock: 09:30 comes before 10:00, whereas
    // 9:30 would come after it.
    const QString timeKey = now.time().toString(QStringLiteral("HH:mm"));
    QList<StationProgram> candidates;
    for (const StationProgram& program : programs) {
        if (program.weekday() == today)
            candidates.append(program);
    }
    // With nothing listed for today, the whole schedule is searched, whatever the weekday.
    if (candidates.isEmpty())
        candidates = programs;
    std::optional<StationProgram> onAir;
    // The last program that has started wins, which relies on the list being in order of start
    // time. With starts at 08:00, 10:00 and 14:00, a time of 11:15 picks the one from 10:00.
    for (const StationProgram& program : std::as_const(candidates)) {
        if (program.startTime().compare(timeKey) <= 0)
            onAir = program;
    }
    // Before the first start of the day, at 06:30 in the same example, the first program is given
    // instead of none.
    return onAir ? onAir : candidates.first();
}

std::optional<QString> NowPlayingState::trackLine(
    const std::optional<QString>& streamTitle, const std::optional<NowPlayingInfo>& answer)
{
    // A stream title of only spaces counts as missing, and the service's answer is used.
    if (streamTitle) {
        if (std::optional<QString> title = nonEmpty(*streamTitle))
            return title;
    }
    if (!answer)
        return std::nullopt;
    const auto& artist = answer->artist();
    const auto& title = answer->title();
    // Artist and title are joined only when they differ, ignoring case, so that a station sending
    // its name in both fields does not show it twice. Otherwise the ready-made track text is used,
    // then the title alone.
    if (artist && title && artist->toLower() != title->toLower())
        return *artist + separator + *title;
    if (answer->track())
        return answer->track();
    return title;
}

std::optional<QString> NowPlayingState::programLine(
    const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program)
{
    // The live answer goes before the schedule. Only a missing program falls back to the schedule;
    // an empty one counts as given and yields no line.
    std::optional<QString> title = answer ? answer->program() : std::nullopt;
    if (!title && program)
        title = program->title();
    if (!title || title->isEmpty())
        return std::nullopt;
    // The host is chosen independently of the title, so the line can join a program title from the
    // answer with a host from the schedule.
    std::optional<QString> host = answer ? answer->host() : std::nullopt;
    if (!host && program)
        host = program->host();
    if (host && !host->isEmpty())
        return *title + separator + *host;
    return title;
}

std::optional<QString> NowPlayingState::hostLine(
    const std::optional<NowPlayingInfo>& answer, const std::optional<StationProgram>& program)
{
    std::optional<QString> host = answer ? answer->host() : std::nullopt;
    if (!host && program)
        host = program->host();
    return host ? nonEmpty(*host) : std::nullopt;
}

std::optional<QString> NowPlayingState::nowPlayingTrackLine() const
{
    return trackLine(m_playback->mediaTitle(), m_nowPlaying);
}

std::optional<QString> NowPlayingState::nowPlayingArtworkUrl() const
{
    return m_nowPlaying && m_nowPlaying->artworkUrl() ? nonEmpty(*m_nowPlaying->artworkUrl()) : std::nullopt;
}

std::optional<QString> NowPlayingState::nowPlayingHost() const
{
    return hostLine(m_nowPlaying, m_currentProgram);
}

std::optional<QString> NowPlayingState::nowPlayingProgramLine() const
{
    return programLine(m_nowPlaying, m_currentProgram);
}

QVariant NowPlayingState::currentProgramStationIdValue() const
{
    return orNull(m_currentProgramStationId);
}
QVariant NowPlayingState::nowPlayingTrackLineValue() const
{
    return orNull(nowPlayingTrackLine());
}
QVariant NowPlayingState::nowPlayingArtworkUrlValue() const
{
    return orNull(nowPlayingArtworkUrl());
}
QVariant NowPlayingState::nowPlayingHostValue() const
{
    return orNull(nowPlayingHost());
}
QVariant NowPlayingState::nowPlayingProgramLineValue() const
{
    return orNull(nowPlayingProgramLine());
}
