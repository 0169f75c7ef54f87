#pragma once

#include "models/station.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <optional>

class AppState;

// The one place through which station views act and learn the two facts they show: whether a
// station is a favourite and whether it is playing now. A request goes to the application state's
// operation of the same name and is announced by a signal, for the owners of the station sheet. It
// follows the state's favourites and the station that is playing.
class StationActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The favourite station ids in favourite order; notifies only when they change.
    Q_PROPERTY(QVariantList favoriteIds READ favoriteIdList NOTIFY favoritesChanged)
    // The favourite stations that the catalog knows, in favourite order.
    Q_PROPERTY(QVariantList favoriteStations READ favoriteStations NOTIFY favoritesChanged)
    // The id of the station playing now, or null; notifies only when it changes.
    Q_PROPERTY(QVariant playingStationId READ playingStationIdValue NOTIFY playingChanged)

public:
    // Follows `state`'s favourites now and after each of its changes.
    explicit StationActions(AppState* state, QObject* parent = nullptr);

    // The instance of this process: the QML singleton answers it.
    static StationActions* shared();
    static StationActions* create(QQmlEngine*, QJSEngine*);

    void follow(AppState* state);
    // The station the player is playing now, or none when it plays nothing or is paused.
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
    void syncWithState();
    void syncFavorites();
    QVariantList favoriteIdList() const;
    QVariantList favoriteStations() const { return m_favoriteStations; }
    QVariant playingStationIdValue() const;

    QPointer<AppState> m_state;
    QMetaObject::Connection m_stateConnection;
    QList<qint64> m_favoriteIds;
    QVariantList m_favoriteStations;
    // What the favourite stations were resolved against: looking them up again only when it changes
    // keeps a keystroke in the search field from walking the catalog.
    std::optional<QString> m_resolvedRevision;
    qsizetype m_resolvedCatalogSize = -1;
    std::optional<qint64> m_playingStationId;
};
