#pragma once

#include "models/catalog/station.h"
#include "services/playlists/playlist.h"
#include "services/streams/stream_probe.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class PreferenceStore;
class SettingsState;

// Stations the listener adds by their stream address: kept on this computer only, always among the
// favourites, never sent to the service. Their ids are negative (`StationIds::isOwn`).
class OwnStationsState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(int ownStations READ count NOTIFY stationsChanged)
    Q_PROPERTY(QVariantList ownStationList READ stationList NOTIFY stationsChanged)
    // While an address is tried, and why the last one was refused (null when it was not).
    Q_PROPERTY(bool ownStationBusy READ busy NOTIFY activityChanged)
    Q_PROPERTY(QVariant ownStationMessage READ messageValue NOTIFY activityChanged)

public:
    OwnStationsState(PreferenceStore* prefs, SettingsState* settings, QObject* parent = nullptr);

    // Reads the stored stations; unreadable ones are kept aside and the list starts empty.
    void load();
    // How long the stream of a new address may take to answer.
    void setProbeLimit(std::chrono::milliseconds limit) { m_probe = StreamProbe(&m_network, limit); }

    Q_INVOKABLE static bool isOwn(qint64 stationId);
    // Tries the address and keeps the station when its stream answers; answers the new station's id,
    // or null with `ownStationMessage` saying why not.
    Q_INVOKABLE QCoro::QmlTask addStation(const QString& name, const QString& address);
    // The same rules for a changed station; the stream is tried again only when the address changed.
    // Answers whether it was kept.
    Q_INVOKABLE QCoro::QmlTask editStation(qint64 stationId, const QString& name, const QString& address);
    Q_INVOKABLE QCoro::QmlTask removeStation(qint64 stationId);
    Q_INVOKABLE void clearOwnStationMessage();

    QCoro::Task<std::optional<qint64>> add(QString name, QString address);
    QCoro::Task<bool> edit(qint64 stationId, QString name, QString address);
    // Keeps stations read from a playlist without trying them (their addresses are already checked
    // as http or https); answers how many were added.
    QCoro::Task<int> addFromPlaylist(QList<PlaylistEntry> entries);

    const QList<Station>& stations() const { return m_stations; }
    std::optional<Station> findStation(qint64 stationId) const;
    // The own station with this address, compared as URLs.
    std::optional<Station> findByAddress(const QString& address) const;
    int count() const { return int(m_stations.size()); }
    bool busy() const { return m_busy; }
    std::optional<QString> message() const { return m_message; }

signals:
    void stationsChanged();
    void activityChanged();

private:
    // The trimmed name and the address as a URL when both can be an own station's, else why not.
    std::optional<QString> refusal(const QString& name, const QString& address, qint64 editedId) const;
    QCoro::Task<bool> tryStream(QUrl address);
    Station makeStation(qint64 id, const QString& name, const QString& address) const;
    QCoro::Task<void> persist();
    void setActivity(bool busy, std::optional<QString> message);
    QVariantList stationList() const;
    QVariant messageValue() const;

    PreferenceStore* m_prefs;
    SettingsState* m_settings;
    QNetworkAccessManager m_network;
    StreamProbe m_probe;
    QList<Station> m_stations;
    qint64 m_lastId = 0;
    bool m_busy = false;
    std::optional<QString> m_message;
};
