/*
 * Turns requests from the screens, deep links and favourites into calls on the station player, and
 * turns the player's change notices back into property signals. Requests to start a station end in
 * playStation(), which cancels any reconnection, plays the station and sets or clears the error
 * text. In the other direction onPlayerChanged() compares the player with the m_seen fields and
 * signals what differs. Volume and watched stations live here and are written to the preferences,
 * from which load() reads them back. Many methods are coroutines that can outlive this object, so
 * those that touch members after a co_await check a QPointer to it first.
 */
#include "state/playback/playback_state.h"

#include "services/api/catalog_api.h"
#include "services/links/deep_links.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/catalog/catalog_state.h"
#include "state/playback/volume_level.h"
#include "state/schedule/schedule_state.h"
#include "state/session/listener_session.h"
#include "state/session/pref_keys.h"
#include "state/state_timers.h"
#include "state/state_values.h"

#include <QCoroFuture>
#include <QPointer>

using StateValues::assign;
using StateValues::orNull;

namespace {

// Starting and stopping go by this one name, so syncListenTimer() acts on the same timer each
// time.
const QString listenTimer = QStringLiteral("listenTimer");

// Shared by a failed request in playStation() and by the reconnection when it gives up, so both
// show the same wording.
QString cannotPlayText(const Station& station)
{
    return QStringLiteral("Impossibile riprodurre ") + station.name()
        + QStringLiteral(". Controlla lo stream o riprova.");
}

// The native player's complaints about its own options are not playback failures.
bool isOptionParsingMessage(const QString& error)
{
    // Lowercased first, so the phrases below must stay in lower case to match.
    const QString lower = error.toLower();
    return lower.contains(QLatin1String("expected '=' and a value"))
        || lower.contains(QLatin1String("option could not be parsed"))
        || lower.contains(QLatin1String("error parsing option"));
}

// The answer to a request that names no station the state knows.
QCoro::Task<bool> declined()
{
    co_return false;
}

} // namespace

PlaybackState::PlaybackState(StationPlayer* player, PreferenceStore* prefs, CatalogApi* api, CatalogState* catalog,
    ListenerSession* session, ScheduleState* schedule, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_prefs(prefs)
    , m_api(api)
    , m_catalog(catalog)
    , m_session(session)
    , m_schedule(schedule)
    , m_timers(timers)
    , m_reconnect(player, prefs, timers, this)
{
    // The player may be null, and the members that use it check for that. Encodings are saved
    // whenever the player learns one, and load() hands them back on the next start.
    if (m_player) {
        connect(m_player, &StationPlayer::changed, this, &PlaybackState::onPlayerChanged);
        connect(m_player, &StationPlayer::titleEncodingLearned, this,
            [this] { m_prefs->setStringList(PrefKeys::stationTitleEncodings, m_player->titleEncodings()); });
    }
    connect(&m_reconnect, &StreamReconnect::gaveUp, this,
        [this](const Station& station) { setPlaybackError(cannotPlayText(station)); });
}

void PlaybackState::load()
{
    // The application never starts muted, nor louder than full.
    const double stored = m_prefs->getDouble(PrefKeys::volume).value_or(0.8);
    // A stored 0, left behind when the application closed while muted, comes back as 0.8, and so
    // does a negative value; a stored 0.3 goes through the clamp instead.
    m_volume = stored > 0 ? VolumeLevel::clamped(stored) : 0.8;
    m_volumeBeforeMute = m_volume;
    emit volumeChanged();

    m_watchStationIds.clear();
    for (const QString& text : m_prefs->getStringList(PrefKeys::watchStationIds).value_or(QStringList())) {
        const qint64 id = text.toLongLong(); // unparsable text reads as 0 and is dropped
        if (id > 0)
            m_watchStationIds.insert(id);
    }
    emit watchStationIdsChanged();
    m_reconnect.load();
    if (m_player) {
        m_player->restoreTitleEncodings(
            m_prefs->getStringList(PrefKeys::stationTitleEncodings).value_or(QStringList()));
        // load() is not a coroutine, so it hands the volume over without waiting for the player to
        // finish.
        m_player->setVolume(m_volume);
    }
}

void PlaybackState::detach()
{
    m_reconnect.detach();
    if (m_player)
        disconnect(m_player, nullptr, this, nullptr);
}

StationPlayer* PlaybackState::player() const
{
    return m_player;
}

// m_player is a QPointer and turns null when the player is deleted; this getter and its neighbours
// then report that nothing is loaded or playing.
std::optional<Station> PlaybackState::currentStation() const
{
    return m_player ? m_player->currentStation() : std::nullopt;
}

bool PlaybackState::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

bool PlaybackState::videoMode() const
{
    return m_player && m_player->videoMode();
}

VideoController* PlaybackState::videoController() const
{
    return m_player ? m_player->videoController() : nullptr;
}

std::optional<QString> PlaybackState::mediaTitle() const
{
    return m_player ? m_player->mediaTitle() : std::nullopt;
}

bool PlaybackState::audible() const
{
    return isPlaying() && !VolumeLevel::isMuted(m_volume);
}

// Setting the text that is already there signals nothing, so callers may clear the error freely.
void PlaybackState::setPlaybackError(std::optional<QString> error)
{
    if (assign(m_playbackError, std::move(error)))
        emit playbackErrorChanged();
}

// Tries the station once as asked; if that attempt was with video and the station is not a YouTube
// video, tries again with sound only. The parameter is taken by value because the coroutine still
// needs it after its caller has moved on.
QCoro::Task<bool> PlaybackState::playStation(Station station, std::optional<bool> video)
{
    QPointer<PlaybackState> self(this);
    // Comes before the player is asked for anything, so a reconnection to the previous station
    // cannot interfere with the new request.
    m_reconnect.cancel();
    setPlaybackError(std::nullopt);
    if (!m_player)
        co_return false;
    // An explicit `video` wins over the remembered choice: false plays sound only even for a
    // station in m_watchStationIds.
    const bool withVideo = video.value_or(wantsWatch(station));
    const Station resolved = station.withResolvedUrl();

    Station first = resolved;
    const Status played = co_await m_player->playStation(std::move(first), withVideo);
    if (!self)
        co_return false;
    if (played) {
        setPlaybackError(std::nullopt);
        // Keeps the station as it was passed in, not the resolved copy, so that
        // resumeLastStation() has its address resolved afresh.
        m_lastStation = station;
        emit stationStarted(resolved);
        // Plays are reported only for stations with a positive id; others still play and are
        // announced through stationStarted.
        if (resolved.id() > 0) {
            m_api->trackPlay(resolved.id());
            m_api->trackListenerPlay(resolved.id(), 0);
        }
        co_return true;
    }
    if (withVideo && !resolved.isYouTubeVideo()) {
        Station audio = resolved;
        const Status audioPlayed = co_await m_player->playStation(std::move(audio), false);
        if (!self)
            co_return false;
        if (audioPlayed)
            m_lastStation = station;
        // The notice about missing video is set even though the sound plays and the answer is
        // true. It has to follow the second attempt, because onPlayerChanged() clears the error
        // whenever the player reports that it is playing.
        setPlaybackError(
            audioPlayed ? QStringLiteral("Video non disponibile, riproduco l’audio.") : cannotPlayText(resolved));
        co_return bool(audioPlayed);
    }
    setPlaybackError(cannotPlayText(resolved));
    co_return false;
}

QCoro::QmlTask PlaybackState::play(const QVariant& stationOrId)
{
    if (stationOrId.metaType() == QMetaType::fromType<Station>())
        return playStation(stationOrId.value<Station>());
    // The conversion decides what counts as an id: 42 and the text "42" both look up station 42,
    // while text that is not a number is declined without a lookup.
    bool isId = false;
    const qint64 id = stationOrId.toLongLong(&isId);
    const std::optional<Station> found = isId ? m_catalog->findStation(id) : std::nullopt;
    if (!found)
        return declined();
    return playStation(*found);
}

QCoro::QmlTask PlaybackState::stopPlayback()
{
    return stop();
}

// m_lastStation is left alone, which is what lets resumeLastStation() start the same station again
// after a stop.
QCoro::Task<void> PlaybackState::stop()
{
    m_reconnect.cancel();
    if (m_player)
        co_await m_player->stop();
}

QCoro::QmlTask PlaybackState::togglePlay()
{
    return pauseOrResume();
}

QCoro::Task<void> PlaybackState::pauseOrResume()
{
    if (!m_player)
        co_return;
    // The stream is gone: pausing ends the reconnection, and holds an attempt under way.
    if (m_reconnect.reconnecting()) {
        m_reconnect.cancel();
        co_await m_player->pause();
    } else if (m_player->isPlaying())
        co_await m_player->pause();
    else if (m_player->currentStation())
        co_await m_player->resume();
}

QCoro::Task<void> PlaybackState::togglePlayStop()
{
    if (!m_player)
        co_return;
    // Reconnecting is asked about separately because the stream may be silent at that moment; a
    // press then ends the attempts instead of resuming.
    if (m_player->isPlaying() || m_reconnect.reconnecting())
        co_await stop();
    else if (!m_player->currentStation())
        co_await playFavoriteStation();
    else
        co_await m_player->resume();
}

// The schedule's station takes precedence; without one the first favourite found in the catalog
// plays, and with neither nothing happens. It plays as sound only, whatever the watch choice.
QCoro::Task<void> PlaybackState::playFavoriteStation()
{
    std::optional<Station> station = m_schedule->autoPlayStation();
    if (!station) {
        const QList<Station> favorites = m_catalog->findStations(m_session->favoriteIds());
        if (favorites.isEmpty())
            co_return;
        station = favorites.first();
    }
    Station chosen = *station;
    co_await playStation(std::move(chosen), false);
}

QCoro::Task<void> PlaybackState::playNextFavorite()
{
    co_await playFavoriteAfter(1);
}

QCoro::Task<void> PlaybackState::playPreviousFavorite()
{
    co_await playFavoriteAfter(-1);
}

QCoro::Task<void> PlaybackState::playFavoriteAfter(int step)
{
    const QList<Station> favorites = m_catalog->findStations(m_session->favoriteIds());
    if (favorites.isEmpty()) {
        co_await playFavoriteStation();
        co_return;
    }
    const qsizetype count = favorites.size();
    // Away from the favourites, next starts at the first and previous at the last.
    qsizetype chosenIndex = step > 0 ? 0 : count - 1;
    if (const std::optional<Station> current = currentStation()) {
        const auto it = std::find_if(
            favorites.cbegin(), favorites.cend(), [id = current->id()](const Station& s) { return s.id() == id; });
        // Adding count before the second remainder keeps the index in range, since % keeps the
        // sign of a negative number in C++. With three favourites, one step back from index 0
        // gives (-1 % 3 + 3) % 3 = 2, and one step on from index 2 gives (3 % 3 + 3) % 3 = 0.
        if (it != favorites.cend())
            chosenIndex = ((std::distance(favorites.cbegin(), it) + step) % count + count) % count;
    }
    Station chosen = favorites.at(chosenIndex);
    co_await playStation(std::move(chosen), false);
}

QCoro::Task<void> PlaybackState::resumeLastStation()
{
    if (!m_player || m_player->isPlaying() || m_reconnect.reconnecting())
        co_return;
    if (m_player->currentStation()) {
        co_await m_player->resume();
        co_return;
    }
    if (!m_lastStation) {
        co_await playFavoriteStation();
        co_return;
    }
    Station last = *m_lastStation;
    // Passes no `video`, so the station returns as video if the listener still watches it that
    // way.
    co_await playStation(std::move(last));
}

QCoro::Task<void> PlaybackState::openFromDeepLink(QUrl uri)
{
    QPointer<PlaybackState> self(this);
    const std::optional<DeepLinkCommand> command = DeepLinks::parseCommand(uri);
    if (!command)
        co_return;
    switch (command->kind) {
    case DeepLinkKind::playFavorite:
        co_await playFavoriteStation();
        co_return;
    case DeepLinkKind::nextFavorite:
        co_await playNextFavorite();
        co_return;
    case DeepLinkKind::stop:
        co_await stop();
        co_return;
    case DeepLinkKind::toggle:
        co_await togglePlayStop();
        co_return;
    case DeepLinkKind::playStation:
        break;
    }
    // Only the playStation command gets here. A link without an id reads as 0 and is dropped along
    // with negative ids.
    const qint64 id = command->stationId.value_or(0);
    if (id <= 0)
        co_return;
    std::optional<Station> station = m_catalog->findStation(id);
    if (!station) {
        const ApiResult<std::optional<Station>> fetched = co_await m_api->fetchStation(id);
        // Covers three endings of the wait: this object is gone, the request failed, or the
        // service answered that it has no such station.
        if (!self || !fetched || !fetched.value())
            co_return;
        station = fetched.value();
    }
    Station chosen = *station;
    co_await playStation(std::move(chosen), false);
}

// Both conditions count, so a stored choice has no effect while the station offers no video.
bool PlaybackState::wantsWatch(const Station& station) const
{
    return station.hasVideo() && m_watchStationIds.contains(station.id());
}

QCoro::QmlTask PlaybackState::toggleWatch(qint64 stationId)
{
    const std::optional<Station> found = m_catalog->findStation(stationId);
    if (!found)
        return declined();
    return toggleWatchStation(*found);
}

QCoro::Task<void> PlaybackState::toggleWatchStation(Station station)
{
    QPointer<PlaybackState> self(this);
    if (!station.hasVideo())
        co_return;
    if (m_watchStationIds.contains(station.id()))
        m_watchStationIds.remove(station.id());
    else
        m_watchStationIds.insert(station.id());
    // The set changes and is signalled before the slower save, so the screens follow at once.
    emit watchStationIdsChanged();
    QStringList stored;
    for (qint64 id : std::as_const(m_watchStationIds))
        stored.append(QString::number(id));
    co_await m_prefs->setStringList(PrefKeys::watchStationIds, stored);
    if (!self)
        co_return;
    const std::optional<Station> current = currentStation();
    // The station on air is restarted for the new choice to take effect; playStation() gets no
    // `video` and so reads the set just changed. Other stations only have the choice stored.
    if (current && current->id() == station.id())
        co_await playStation(std::move(station));
}

QCoro::QmlTask PlaybackState::setVolume(double value)
{
    return changeVolume(value);
}

// Wraps applyVolume() for a volume the listener sets, and announces the edit only after the player
// and the preferences have been served.
QCoro::Task<void> PlaybackState::changeVolume(double value)
{
    QPointer<PlaybackState> self(this);
    co_await applyVolume(value);
    if (self)
        emit cloudSettingsEdited();
}

QCoro::Task<void> PlaybackState::applyVolume(double value)
{
    QPointer<PlaybackState> self(this);
    m_volume = VolumeLevel::clamped(value);
    // A muted level never overwrites the remembered one. Going from 0.6 to mute keeps 0.6 here,
    // and toggleMute() later restores it.
    if (!VolumeLevel::isMuted(m_volume))
        m_volumeBeforeMute = m_volume;
    emit volumeChanged();
    // Shares m_seenAudible with onPlayerChanged(), so a change of audibility is signalled once,
    // whichever side caused it.
    if (assign(m_seenAudible, audible()))
        emit audibleChanged();
    if (m_player) {
        co_await m_player->setVolume(m_volume);
        if (!self)
            co_return;
    }
    co_await m_prefs->setDouble(PrefKeys::volume, m_volume);
}

QCoro::QmlTask PlaybackState::toggleMute()
{
    if (!VolumeLevel::isMuted(m_volume)) {
        m_volumeBeforeMute = m_volume;
        return applyVolume(0);
    }
    // The 0.8 stands in when the remembered level itself counts as muted, so that unmuting brings
    // sound back. Both branches call applyVolume() directly, which keeps muting from being
    // announced as a settings edit.
    return applyVolume(VolumeLevel::isMuted(m_volumeBeforeMute) ? 0.8 : m_volumeBeforeMute);
}

void PlaybackState::onPlayerChanged()
{
    if (!m_player)
        return;
    // Playing clears the error. A player error is shown only once no station is loaded, and option
    // complaints are skipped; otherwise the present text stays.
    if (m_player->isPlaying()) {
        setPlaybackError(std::nullopt);
    } else if (m_player->lastError() && !m_player->currentStation()
        && !isOptionParsingMessage(*m_player->lastError())) {
        setPlaybackError(QStringLiteral("Errore riproduzione: ") + *m_player->lastError());
    }
    syncListenTimer();

    const std::optional<Station> station = currentStation();
    // Each comparison also stores the new value, so all of them must run: joining them with ||
    // would skip some and leave stale values behind. Station, playing, video and title are all
    // recorded before the first signal goes out.
    const bool stationChanged = assign(m_seenStationId, station ? std::optional<qint64>(station->id()) : std::nullopt);
    const bool playingChanged = assign(m_seenPlaying, isPlaying());
    bool outputChanged = assign(m_seenVideoMode, videoMode());
    // The remembered controller is a QPointer, so one that was deleted reads as null and its
    // replacement counts as a change.
    if (m_seenVideoController != videoController()) {
        m_seenVideoController = videoController();
        outputChanged = true;
    }
    const bool titleChanged = assign(m_seenMediaTitle, mediaTitle());
    if (stationChanged)
        emit currentStationChanged();
    if (playingChanged)
        emit isPlayingChanged();
    if (outputChanged)
        emit videoChanged();
    if (titleChanged)
        emit mediaTitleChanged();
    if (assign(m_seenStreamAddress, m_player->streamAddress()))
        emit streamAddressChanged();
    if (assign(m_seenAudible, audible()))
        emit audibleChanged();
    // Sent last and once, even when station and playing changed together, so its receivers come
    // after the single signals.
    if (stationChanged || playingChanged)
        emit playerStateChanged();
}

// Runs on every player change, so the timer lasts only while a loaded station is playing.
void PlaybackState::syncListenTimer()
{
    if (isPlaying() && currentStation())
        m_timers->startPeriodic(listenTimer, m_listenMs, [this] { onListenTick(); });
    else
        m_timers->stop(listenTimer);
}

void PlaybackState::onListenTick()
{
    const std::optional<Station> station = currentStation();
    // Checked again at the tick, as the player may have stopped since the timer was started.
    if (!isPlaying() || !station)
        return;
    m_api->trackListen(station->id());
    // The reported 60 seconds match the default period of 60000 ms; setListenPeriod() changes how
    // often this runs, not the number reported.
    m_api->trackListenerPlay(station->id(), 60);
    emit listened(*station, 60);
}

void PlaybackState::clearTransientPlaybackError()
{
    // A paused station is enough to clear the error; with nothing loaded the text stays, as it may
    // be the only explanation for the silence.
    if (!isPlaying() && !currentStation())
        return;
    setPlaybackError(std::nullopt);
}

QVariant PlaybackState::playbackErrorValue() const
{
    return orNull(m_playbackError);
}

QVariantList PlaybackState::watchStationIdList() const
{
    return StateValues::idList(m_watchStationIds);
}

QVariant PlaybackState::currentStationValue() const
{
    return orNull(currentStation());
}

QVariant PlaybackState::currentStationIdValue() const
{
    const std::optional<Station> station = currentStation();
    // Without a station the QVariant is invalid, which QML reads as undefined rather than as id 0.
    return station ? QVariant(station->id()) : QVariant();
}

QVariant PlaybackState::mediaTitleValue() const
{
    return orNull(mediaTitle());
}

QVariant PlaybackState::streamAddressValue() const
{
    return orNull(m_player ? m_player->streamAddress() : std::nullopt);
}
