/*
 * Passes play and favourite requests from station views to the application state, and mirrors back
 * its favourites and playing station. Requests go out as a signal first, then as a call on the
 * state. The mirrored values move the other way: each change signal of the followed state runs
 * syncWithState, which compares with the stored copies and notifies only on a difference.
 */
#include "widgets/station_actions.h"

#include "state/app_state.h"

namespace {
StationActions* g_shared = nullptr;
}

StationActions::StationActions(AppState* state, QObject* parent)
    : QObject(parent)
{
    follow(state);
}

StationActions* StationActions::shared()
{
    if (!g_shared)
        g_shared = new StationActions(AppState::shared(), qApp);
    return g_shared;
}

StationActions* StationActions::create(QQmlEngine*, QJSEngine*)
{
    StationActions* actions = shared();
    // A state created after the first engine asked (tests build several) is followed from then on.
    if (actions->m_state != AppState::shared())
        actions->follow(AppState::shared());
    // The one instance serves every engine and belongs to qApp, so no engine may delete it.
    QQmlEngine::setObjectOwnership(actions, QQmlEngine::CppOwnership);
    return actions;
}

void StationActions::follow(AppState* state)
{
    // Without this, a state followed earlier would go on triggering syncs after the switch.
    disconnect(m_stateConnection);
    m_state = state;
    if (state)
        m_stateConnection = connect(state, &AppState::changed, this, &StationActions::syncWithState);
    syncWithState();
}

void StationActions::syncWithState()
{
    syncFavorites();
    const std::optional<Station> current = m_state ? m_state->currentStation() : std::nullopt;
    // A paused station counts as none, which makes playOrPause start it again. A current station
    // implies a state, so the call needs no null check of its own.
    setPlayingStation(current && m_state->isPlaying() ? std::optional<qint64>(current->id()) : std::nullopt);
}

void StationActions::syncFavorites()
{
    const QList<qint64> ids = m_state ? m_state->favoriteIds() : QList<qint64>();
    const std::optional<QString> revision = m_state ? m_state->catalogRevision() : std::nullopt;
    // With no state the size is -1, the field's initial value, so a first sync without a state
    // notifies nobody.
    const qsizetype catalogSize = m_state ? m_state->stations().size() : -1;
    if (ids == m_favoriteIds && revision == m_resolvedRevision && catalogSize == m_resolvedCatalogSize)
        return;
    m_favoriteIds = ids;
    m_resolvedRevision = revision;
    m_resolvedCatalogSize = catalogSize;
    m_favoriteStations.clear();
    for (qint64 id : ids) {
        // Ids the catalog lacks are skipped here but stay in m_favoriteIds: with favourites 7 and
        // 3 and only 3 known, one station is listed, yet isFavorite(7) is true.
        if (const std::optional<Station> station = m_state->findStation(id))
            m_favoriteStations.append(QVariant::fromValue(*station));
    }
    emit favoritesChanged();
}

void StationActions::setPlayingStation(std::optional<qint64> stationId)
{
    if (stationId == m_playingStationId)
        return;
    m_playingStationId = stationId;
    emit playingChanged();
}

void StationActions::play(const Station& station)
{
    emit playRequested(station);
    if (m_state)
        m_state->play(station);
}

void StationActions::togglePlay()
{
    emit togglePlayRequested();
    if (m_state)
        m_state->togglePlay();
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
    // The stored favourites are left alone here; they change only when syncFavorites reads them
    // back from the state.
    emit favoriteToggleRequested(station);
    if (m_state)
        m_state->toggleFavorite(station);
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
    return m_playingStationId ? QVariant(*m_playingStationId) : QVariant();
}
