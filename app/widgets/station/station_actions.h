#pragma once

#include "models/catalog/station.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

class AppState;

// The one place through which station views act and learn the two facts they show: whether a
// station is a favourite and whether it is playing now. A request goes to the state part that owns it
// and is announced by a signal, for the owners of the station sheet. The composition root makes one
// per QML engine (`provide`); it is that engine's singleton `StationActions`.
class StationActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The favourite station ids in favourite order, own stations last; notifies only when they change.
    Q_PROPERTY(QVariantList favoriteIds READ favoriteIdList NOTIFY favoritesChanged)
    // The favourite stations that the catalog or its popular list knows, in favourite order, then the
    // own stations.
    Q_PROPERTY(QVariantList favoriteStations READ favoriteStations NOTIFY favoritesChanged)
    // The id of the station playing now, or null; notifies only when it changes.
    Q_PROPERTY(QVariant playingStationId READ playingStationIdValue NOTIFY playingChanged)

public:
    // Acts on `state`, which outlives it; null acts on nothing (a view shown without a state).
    explicit StationActions(AppState* state, QObject* parent = nullptr);

    // Makes `actions` the singleton of `engine`'s views.
    static void provide(QQmlEngine* engine, StationActions* actions);
    static StationActions* create(QQmlEngine* engine, QJSEngine*);

    // The station shown as playing; it follows the playback part.
    void setPlayingStation(std::optional<qint64> stationId);

    Q_INVOKABLE bool isFavorite(qint64 stationId) const { return m_favoriteIds.contains(stationId); }
    Q_INVOKABLE bool isPlaying(qint64 stationId) const { return m_playingStationId == stationId; }

    Q_INVOKABLE void play(const Station& station);
    Q_INVOKABLE void togglePlay();
    // Pauses the station while it plays; otherwise plays it.
    Q_INVOKABLE void playOrPause(const Station& station);
    Q_INVOKABLE void toggleFavorite(const Station& station);
    Q_INVOKABLE void showStationSheet(const Station& station);

signals:
    void playRequested(const Station& station);
    void togglePlayRequested();
    void favoriteToggleRequested(const Station& station);
    void stationSheetRequested(const Station& station);
    void favoritesChanged();
    void playingChanged();

private:
    void syncFavorites();
    void syncPlaying();
    QVariantList favoriteIdList() const;
    QVariantList favoriteStations() const { return m_favoriteStations; }
    QVariant playingStationIdValue() const;

    QPointer<AppState> m_state;
    QList<qint64> m_favoriteIds;
    QVariantList m_favoriteStations;
    std::optional<qint64> m_playingStationId;
};
