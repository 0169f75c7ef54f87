/*
 * Takes requests to play, favourite or show a station, announces each as a signal and passes
 * playing and favouring on to the part of the application state in charge. In the other direction
 * it keeps copies of the favourites and of the playing station's id, refreshed by the state's
 * change signals. One instance is registered with the engine through provide, and create hands
 * that same instance to QML.
 */
#include "widgets/station/station_actions.h"

#include "state/app_state.h"
#include "util/engine_context.h"

namespace {
constexpr char contextName[] = "velloraStationActions";
}

StationActions::StationActions(AppState* state, QObject* parent)
    : QObject(parent)
    , m_state(state)
{
    // Without a state the object still emits its request signals, but its lists stay empty and
    // nothing is played or stored.
    if (!state)
        return;
    // The favourites are looked up again only when they or the catalog change, never on a keystroke.
    connect(state->session(), &ListenerSession::favoritesChanged, this, &StationActions::syncFavorites);
    connect(state->catalog(), &CatalogState::stationsReplaced, this, &StationActions::syncFavorites);
    connect(state->ownStations(), &OwnStationsState::stationsChanged, this, &StationActions::syncFavorites);
    connect(state->directory(), &DirectoryState::favoritesChanged, this, &StationActions::syncFavorites);
    connect(state->playback(), &PlaybackState::playerStateChanged, this, &StationActions::syncPlaying);
    // The signals report only later changes, so the present values are read once here.
    syncFavorites();
    syncPlaying();
}

void StationActions::provide(QQmlEngine* engine, StationActions* actions)
{
    EngineContext::provide(engine, contextName, actions);
}

StationActions* StationActions::create(QQmlEngine* engine, QJSEngine*)
{
    if (StationActions* actions = EngineContext::find<StationActions>(engine, contextName)) {
        // The engine would otherwise take ownership of the singleton and delete an object that C++
        // code provided.
        QQmlEngine::setObjectOwnership(actions, QQmlEngine::CppOwnership);
        return actions;
    }
    // With nothing provided, QML still gets a working object, without a state and owned by the
    // engine.
    return new StationActions(nullptr);
}

// Rebuilds both lists from scratch. The id list can be longer than the station list, since
// directory favourites add only ids: 2 session favourites, 1 own station and 3 from the directory
// make 6 ids but 3 stations, so the two must not be paired by index.
void StationActions::syncFavorites()
{
    m_favoriteIds = m_state ? m_state->session()->favoriteIds() : QList<qint64>();
    m_favoriteStations.clear();
    if (m_state) {
        for (const Station& station : m_state->session()->favorites())
            m_favoriteStations.append(QVariant::fromValue(station));
        // Own stations are always among the favourites, after the catalog's.
        for (const Station& station : m_state->ownStations()->stations()) {
            m_favoriteIds.append(station.id());
            m_favoriteStations.append(QVariant::fromValue(station));
        }
        // The directory's favourites have their own rows on the favourites page; their hearts show here.
        for (const Station& station : m_state->directory()->favoriteStations())
            m_favoriteIds.append(station.id());
    }
    emit favoritesChanged();
}

void StationActions::syncPlaying()
{
    const PlaybackState* playback = m_state ? m_state->playback() : nullptr;
    const std::optional<Station> current = playback ? playback->currentStation() : std::nullopt;
    // A paused station counts as not playing, so the id is empty then, even though a current
    // station exists.
    setPlayingStation(current && playback->isPlaying() ? std::optional<qint64>(current->id()) : std::nullopt);
}

void StationActions::setPlayingStation(std::optional<qint64> stationId)
{
    // Player state changes that leave the playing station as it was send no signal.
    if (stationId == m_playingStationId)
        return;
    m_playingStationId = stationId;
    emit playingChanged();
}

void StationActions::play(const Station& station)
{
    // The signal goes out before the state acts, and also when there is no state.
    emit playRequested(station);
    // A directory station plays through its part, which reports the play to the directory.
    if (m_state && m_state->directory()->findStation(station.id()))
        m_state->directory()->play(station.id());
    else if (m_state)
        m_state->playback()->play(QVariant::fromValue(station));
}

void StationActions::togglePlay()
{
    emit togglePlayRequested();
    if (m_state)
        m_state->playback()->togglePlay();
}

void StationActions::playOrPause(const Station& station)
{
    if (isPlaying(station.id()))
        togglePlay();
    else
        play(station);
}

void StationActions::toggleFavorite(const Station& station)
{
    emit favoriteToggleRequested(station);
    // The directory keeps favourites of its own, so a station it recognises must not end up in the
    // session's; all others go there.
    if (m_state && m_state->directory()->isDirectory(station.id()))
        m_state->directory()->toggleFavorite(station.id());
    else if (m_state)
        m_state->session()->toggleFavorite(station);
}

void StationActions::showStationSheet(const Station& station)
{
    emit stationSheetRequested(station);
}

QVariantList StationActions::favoriteIdList() const
{
    QVariantList list;
    list.reserve(m_favoriteIds.size());
    for (qint64 id : m_favoriteIds)
        list.append(id);
    return list;
}

QVariant StationActions::playingStationIdValue() const
{
    // An invalid QVariant arrives in QML as undefined, which no station id equals.
    return m_playingStationId ? QVariant(*m_playingStationId) : QVariant();
}
