#pragma once

#include "models/station.h"

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroTask>

#include <optional>

class CatalogState;
class PreferenceStore;

// The timers that switch to a station at a given minute, and the station that plays at start.
class ScheduleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool scheduleEnabled READ scheduleEnabled NOTIFY scheduleChanged)
    Q_PROPERTY(QVariant lastScheduleFireKey READ lastScheduleFireKeyValue NOTIFY scheduleChanged)
    // The start-up station's three facts are stored and changed together.
    Q_PROPERTY(bool autoPlayEnabled READ autoPlayEnabled NOTIFY autoPlayChanged)
    Q_PROPERTY(QVariant autoPlayStationId READ autoPlayStationIdValue NOTIFY autoPlayChanged)
    Q_PROPERTY(QVariant autoPlayStationName READ autoPlayStationNameValue NOTIFY autoPlayChanged)
    Q_PROPERTY(bool autoPlayAttempted READ autoPlayAttempted NOTIFY autoPlayChanged)

public:
    ScheduleState(PreferenceStore* prefs, CatalogState* catalog, QObject* parent = nullptr);

    void load();

    // The start-up station: from the catalog, else a stand-by record from its stored id and name.
    std::optional<Station> autoPlayStation() const;
    // Follows the service's merges of stations.
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);

    bool scheduleEnabled() const { return m_scheduleEnabled; }
    std::optional<QString> lastScheduleFireKey() const { return m_lastScheduleFireKey; }
    bool autoPlayEnabled() const { return m_autoPlayEnabled; }
    std::optional<qint64> autoPlayStationId() const { return m_autoPlayStationId; }
    std::optional<QString> autoPlayStationName() const { return m_autoPlayStationName; }
    bool autoPlayAttempted() const { return m_autoPlayAttempted; }

signals:
    void scheduleChanged();
    void autoPlayChanged();

private:
    QVariant lastScheduleFireKeyValue() const;
    QVariant autoPlayStationIdValue() const;
    QVariant autoPlayStationNameValue() const;

    PreferenceStore* m_prefs;
    CatalogState* m_catalog;
    bool m_scheduleEnabled = true;
    std::optional<QString> m_lastScheduleFireKey;
    bool m_autoPlayEnabled = false;
    std::optional<qint64> m_autoPlayStationId;
    std::optional<QString> m_autoPlayStationName;
    bool m_autoPlayAttempted = false;
};
