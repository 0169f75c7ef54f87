/*
 * Drives the player for the UI and keeps volume, watch choices, error text and media session data
 * in step with it. Station requests end in play(Station), which resolves the URL, starts the
 * player and can fall back from video to audio; the favourite methods choose a station and pass it
 * there. onPlayerChanged() brings the error text and the listening and now-playing timers in line
 * with the player's state. m_player may be null, which the accessors report as empty or false. The
 * void wrappers drop their coroutine's task, which still runs because QCoro tasks start eagerly.
 */
#include "state/app_state.h"

#include "services/media_session/media_session_bridge.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/pref_keys.h"

#include <QCoroFuture>
#include <QPointer>

namespace {

const QString listenTimer = QStringLiteral("listenTimer");

QString cannotPlayText(const Station& station)
{
    return QStringLiteral("Impossibile riprodurre ") + station.name()
        + QStringLiteral(". Controlla lo stream o riprova.");
}

// The native player's complaints about its own options are not playback failures.
bool isOptionParsingMessage(const QString& error)
{
    const QString lower = error.toLower();
    return lower.contains(QLatin1String("expected '=' and a value"))
        || lower.contains(QLatin1String("option could not be parsed"))
        || lower.contains(QLatin1String("error parsing option"));
}

} // namespace

StationPlayer* AppState::player() const
{
    return m_player;
}

std::optional<Station> AppState::currentStation() const
{
    return m_player ? m_player->currentStation() : std::nullopt;
}

bool AppState::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool AppState::videoMode() const
{
    return m_player && m_player->videoMode();
}

VideoController* AppState::videoController() const
{
    return m_player ? m_player->videoController() : nullptr;
}

QCoro::Task<void> AppState::play(Station station, std::optional<bool> video)
{
    QPointer<AppState> self(this);
    m_playbackError.reset();
    notifyListeners();
    if (!m_player)
        co_return;
    // An explicit argument wins; without one, the saved watch choice for this station decides.
    const bool withVideo = video.value_or(wantsWatch(station));
    const Station resolved = station.withResolvedUrl();

    // The player gets a copy to consume, since resolved is needed after the wait for tracking, the
    // audio retry and the error text.
    Station first = resolved;
    const Status played = co_await m_player->playStation(std::move(first), withVideo);
    if (!self)
        co_return;
    if (played) {
        m_playbackError.reset();
        syncMediaSessionMetadata();
        loadCurrentProgram(resolved.id());
        if (resolved.id() > 0) {
            m_catalogApi.trackPlay(resolved.id());
            m_catalogApi.trackListenerPlay(resolved.id(), 0);
        }
    } else if (withVideo && !resolved.isYouTubeVideo()) {
        // A failed video start is retried once as audio, except for a YouTube video, which goes
        // straight to the error text. A successful retry also fills m_playbackError, as a notice
        // that sound plays without the picture.
        Station audio = resolved;
        const Status audioPlayed = co_await m_player->playStation(std::move(audio), false);
        if (!self)
            co_return;
        m_playbackError
            = audioPlayed ? QStringLiteral("Video non disponibile, riproduco l’audio.") : cannotPlayText(resolved);
    } else {
        m_playbackError = cannotPlayText(resolved);
    }
    notifyListeners();
}

void AppState::play(const QVariant& stationOrId)
{
    if (stationOrId.metaType() == QMetaType::fromType<Station>()) {
        play(stationOrId.value<Station>());
        return;
    }
    // Anything that converts to an integer counts as an id, so both 42 and the text "42" look up
    // station 42. Values that do not convert, and ids findStation() does not know, are ignored.
    bool isId = false;
    const qint64 id = stationOrId.toLongLong(&isId);
    if (!isId)
        return;
    if (const std::optional<Station> found = findStation(id))
        play(*found);
}

QCoro::Task<void> AppState::stopPlaybackAsync()
{
    QPointer<AppState> self(this);
    if (!m_player)
        co_return;
    co_await m_player->stop();
    if (!self)
        co_return;
    notifyListeners();
}

void AppState::stopPlayback()
{
    stopPlaybackAsync();
}

// Stops a playing station, resumes a loaded one, and with nothing loaded starts the auto-play or
// first known favourite station. togglePlayAsync() differs in that it pauses instead of stopping
// and starts nothing by itself.
QCoro::Task<void> AppState::togglePlayStop()
{
    QPointer<AppState> self(this);
    if (!m_player)
        co_return;
    if (m_player->isPlaying()) {
        co_await stopPlaybackAsync();
    } else if (!m_player->currentStation()) {
        co_await playFavoriteStation();
    } else {
        co_await m_player->resume();
        if (!self)
            co_return;
        notifyListeners();
    }
}

QCoro::Task<void> AppState::togglePlayAsync()
{
    QPointer<AppState> self(this);
    if (!m_player)
        co_return;
    if (m_player->isPlaying())
        co_await m_player->pause();
    else if (m_player->currentStation())
        co_await m_player->resume();
    if (!self)
        co_return;
    notifyListeners();
}

void AppState::togglePlay()
{
    togglePlayAsync();
}

std::optional<Station> AppState::autoPlayStation() const
{
    if (!m_autoPlayStationId)
        return std::nullopt;
    if (std::optional<Station> found = findStation(*m_autoPlayStationId))
        return found;
    if (!m_autoPlayStationName || m_autoPlayStationName->isEmpty())
        return std::nullopt;
    // The station is not in the catalogue, so a minimal one is built from the saved id and name.
    // Id 42 gets the relative address "/s/42", which play() passes through withResolvedUrl()
    // before the player sees it.
    Station::Fields standBy;
    standBy.id = *m_autoPlayStationId;
    standBy.name = *m_autoPlayStationName;
    standBy.playUrl = QStringLiteral("/s/") + QString::number(*m_autoPlayStationId);
    return Station(std::move(standBy));
}

QCoro::Task<void> AppState::playFavoriteStation()
{
    std::optional<Station> station = autoPlayStation();
    // The auto-play station goes first; the loop then takes the first favourite that findStation()
    // still knows and stops there.
    for (auto it = m_favoriteIds.cbegin(); !station && it != m_favoriteIds.cend(); ++it)
        station = findStation(*it);
    if (!station)
        co_return;
    Station chosen = *station;
    co_await play(std::move(chosen), false);
}

QCoro::Task<void> AppState::playNextFavorite()
{
    QList<Station> favorites;
    for (qint64 id : std::as_const(m_favoriteIds)) {
        if (std::optional<Station> found = findStation(id))
            favorites.append(*found);
    }
    if (favorites.isEmpty()) {
        co_await playFavoriteStation();
        co_return;
    }
    qsizetype next = 0;
    if (const std::optional<Station> current = currentStation()) {
        const auto it = std::find_if(
            favorites.cbegin(), favorites.cend(), [id = current->id()](const Station& s) { return s.id() == id; });
        // Wraps from the last favourite to the first: with three favourites, index 0 leads to 1
        // and index 2 to (2 + 1) % 3 = 0. If the current station is not a favourite, or there is
        // none, next stays 0.
        if (it != favorites.cend())
            next = (std::distance(favorites.cbegin(), it) + 1) % favorites.size();
    }
    Station chosen = favorites.at(next);
    co_await play(std::move(chosen), false);
}

bool AppState::wantsWatch(const Station& station) const
{
    // A saved choice alone is not enough: the station must also offer video now.
    return station.hasVideo() && m_watchStationIds.contains(station.id());
}

QCoro::Task<void> AppState::toggleWatch(Station station)
{
    QPointer<AppState> self(this);
    if (!station.hasVideo())
        co_return;
    // The set changes before the write is awaited, so wantsWatch() already sees the new choice
    // while the preference is being stored.
    if (m_watchStationIds.contains(station.id()))
        m_watchStationIds.remove(station.id());
    else
        m_watchStationIds.insert(station.id());
    QStringList stored;
    for (qint64 id : std::as_const(m_watchStationIds))
        stored.append(QString::number(id));
    co_await m_prefs->setStringList(PrefKeys::watchStationIds, stored);
    if (!self)
        co_return;
    notifyListeners();
    const std::optional<Station> current = currentStation();
    // Restarts the current station without a video argument, so play() asks wantsWatch() and picks
    // up the choice just toggled.
    if (current && current->id() == station.id())
        co_await play(std::move(station));
}

void AppState::toggleWatch(qint64 stationId)
{
    if (const std::optional<Station> found = findStation(stationId))
        toggleWatch(*found);
}

QCoro::Task<void> AppState::setVolumeAsync(double value)
{
    QPointer<AppState> self(this);
    m_volume = std::clamp(value, 0.0, 1.0);
    // Levels up to 0.001 count as muted and are not remembered, so muting keeps the earlier level.
    // From 0.6, toggleMuteAsync() sets 0 while m_volumeBeforeMute stays 0.6, and the next toggle
    // restores 0.6.
    if (m_volume > 0.001)
        m_volumeBeforeMute = m_volume;
    if (m_player) {
        co_await m_player->setVolume(m_volume);
        if (!self)
            co_return;
    }
    co_await m_prefs->setDouble(PrefKeys::volume, m_volume);
    if (!self)
        co_return;
    notifyListeners();
}

void AppState::setVolume(double value)
{
    setVolumeAsync(value);
}

QCoro::Task<void> AppState::toggleMuteAsync()
{
    if (m_volume > 0.001) {
        m_volumeBeforeMute = m_volume;
        co_await setVolumeAsync(0);
    } else {
        // With no audible level to go back to, unmuting uses 0.8. No QPointer is needed here, as
        // no member is touched after the wait.
        co_await setVolumeAsync(m_volumeBeforeMute > 0.001 ? m_volumeBeforeMute : 0.8);
    }
}

void AppState::toggleMute()
{
    toggleMuteAsync();
}

void AppState::onPlayerChanged()
{
    if (!m_player)
        return;
    if (m_player->isPlaying()) {
        // Playing clears an earlier error. A new one is set only when the player reports an error,
        // has no station left and the message is not about option parsing; in other cases the
        // existing text stays.
        m_playbackError.reset();
    } else if (m_player->lastError() && !m_player->currentStation()
        && !isOptionParsingMessage(*m_player->lastError())) {
        m_playbackError = QStringLiteral("Errore riproduzione: ") + *m_player->lastError();
    }
    syncListenTimer();
    syncNowPlayingPoll();
    notifyListeners();
}

void AppState::syncListenTimer()
{
    // A loaded but paused station must not count as listened to, so the timer needs both playback
    // and a station.
    if (isPlaying() && currentStation())
        m_timers.startPeriodic(listenTimer, m_playbackTiming.listenMs, [this] { onListenTick(); });
    else
        m_timers.stop(listenTimer);
}

void AppState::onListenTick()
{
    const std::optional<Station> station = currentStation();
    // Checks the state again when the timer fires, since it may have changed since the timer was
    // started.
    if (!isPlaying() || !station)
        return;
    m_catalogApi.trackListen(station->id());
    m_catalogApi.trackListenerPlay(station->id(), 60);
}

void AppState::clearTransientPlaybackError()
{
    // With nothing playing and no station loaded, the error explains why, so it is left in place.
    if (!isPlaying() && !currentStation())
        return;
    m_playbackError.reset();
    notifyListeners();
}

void AppState::syncMediaSessionMetadata()
{
    const std::optional<Station> station = currentStation();
    if (!m_mediaSession || !station)
        return;
    // Artwork of the current track is preferred, then the station logo, then an empty string.
    const QString artwork = nowPlayingArtworkUrl().value_or(station->logoUrl().value_or(QString()));
    // The track line may come from the stream title alone, with no catalogue answer. The station
    // name then fills the artist field and the whole line becomes the title.
    if (const std::optional<QString> track = nowPlayingTrackLine()) {
        const std::optional<QString> title = m_nowPlaying ? m_nowPlaying->title() : std::nullopt;
        const std::optional<QString> artist = m_nowPlaying ? m_nowPlaying->artist() : std::nullopt;
        m_mediaSession->setMetadata(
            artwork, artist ? artist->trimmed() : station->name(), title ? title->trimmed() : *track);
        return;
    }
    // Without a track, the station name becomes the title and its genre takes the artist field,
    // with "Radio" when the genre is missing or blank.
    const QString genre = station->genre().value_or(QString());
    m_mediaSession->setMetadata(artwork, genre.trimmed().isEmpty() ? QStringLiteral("Radio") : genre, station->name());
}

QVariant AppState::currentStationValue() const
{
    const std::optional<Station> station = currentStation();
    return station ? QVariant::fromValue(*station) : QVariant();
}

QVariant AppState::currentStationIdValue() const
{
    const std::optional<Station> station = currentStation();
    return station ? QVariant(station->id()) : QVariant();
}

QVariant AppState::mediaTitleValue() const
{
    return m_player && m_player->mediaTitle() ? QVariant(*m_player->mediaTitle()) : QVariant();
}
