#include "widgets/station_actions.h"

#include "state/app_state.h"

#include <QMetaMethod>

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
    QQmlEngine::setObjectOwnership(actions, QQmlEngine::CppOwnership);
    return actions;
}

void StationActions::follow(AppState* state)
{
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
    setPlayingStation(current && m_state->isPlaying() ? std::optional<qint64>(current->id()) : std::nullopt);
}

void StationActions::syncFavorites()
{
    const QList<qint64> ids = m_state ? m_state->favoriteIds() : QList<qint64>();
    const std::optional<QString> revision = m_state ? m_state->catalogRevision() : std::nullopt;
    const qsizetype catalogSize = m_state ? m_state->stations().size() : -1;
    if (ids == m_favoriteIds && revision == m_resolvedRevision && catalogSize == m_resolvedCatalogSize)
        return;
    m_favoriteIds = ids;
    m_resolvedRevision = revision;
    m_resolvedCatalogSize = catalogSize;
    m_favoriteStations.clear();
    for (qint64 id : ids) {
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
    forward("play(Station)", &station);
}

void StationActions::togglePlay()
{
    emit togglePlayRequested();
    forward("togglePlay()", nullptr);
}

void StationActions::toggleFavorite(const Station& station)
{
    emit favoriteToggleRequested(station);
    forward("toggleFavorite(Station)", &station);
}

void StationActions::showStationSheet(const Station& station)
{
    emit stationSheetRequested(station);
}

void StationActions::forward(const char* operation, const Station* station)
{
    if (!m_state)
        return;
    const QMetaObject* meta = m_state->metaObject();
    const int index = meta->indexOfMethod(operation);
    if (index < 0)
        return;
    const QMetaMethod method = meta->method(index);
    if (station)
        method.invoke(m_state, Qt::DirectConnection, Q_ARG(Station, *station));
    else
        method.invoke(m_state, Qt::DirectConnection);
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
