#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace dev {

// Everything the service keeps, in its data folder:
//   catalog.json   {"stations": [...], "idMerges": {...}}   (the demo catalog on first start; editable)
//   schedules.json {"<id>": [programme, ...]}
//   state.json     modes and counters that requests change
//   requests.log   one line per request
class ServiceStore {
public:
    struct Play {
        qint64 stationId = 0;
        qint64 at = 0; // seconds since the epoch
    };

    explicit ServiceStore(QString dir);

    // Creates the folder and the demo files when missing, then reads them.
    bool open(QString* error);
    QString dir() const { return m_dir; }
    QString logPath() const;

    const QJsonArray& stations() const { return m_stations; }
    const QJsonObject& idMerges() const { return m_idMerges; }
    // The stored object of a station, following id merges; absent for an unknown id.
    std::optional<QJsonObject> station(qint64 id) const;
    QJsonArray schedule(qint64 id) const;
    // A digest of the catalog file: changes whenever the catalog does.
    QString revision() const { return m_revision; }
    QDateTime generatedAt() const { return m_generatedAt; }

    bool maintenance() const { return m_maintenance; }
    bool catalogEndpoint() const { return m_catalogEndpoint; }
    void setModes(std::optional<bool> maintenance, std::optional<bool> catalogEndpoint);

    qint64 playCount(const QJsonObject& station) const;
    void recordPlay(qint64 stationId);
    void recordListen(qint64 stationId, qint64 seconds);
    void recordListenerPlay(qint64 stationId, qint64 seconds);
    void recordLaunch();
    // Plays recorded in [from, to) (seconds since the epoch).
    qint64 playsBetween(qint64 stationId, qint64 from, qint64 to) const;
    QJsonObject counters() const;

private:
    bool readCatalog(QString* error);
    void loadState();
    void saveState() const;

    QString m_dir;
    QJsonArray m_stations;
    QHash<qint64, qsizetype> m_index;
    QJsonObject m_idMerges;
    QJsonObject m_schedules;
    QString m_revision;
    QDateTime m_generatedAt;

    bool m_maintenance = false;
    bool m_catalogEndpoint = true;
    QHash<qint64, qint64> m_extraPlays;
    QList<Play> m_plays;
    QHash<qint64, qint64> m_listenSeconds;
    qint64 m_listenerPlays = 0;
    qint64 m_launches = 0;
};

} // namespace dev
