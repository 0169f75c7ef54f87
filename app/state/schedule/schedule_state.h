#pragma once

#include "models/catalog/schedule_item.h"
#include "models/catalog/station.h"
#include "models/listener/listener_settings.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <functional>
#include <optional>

class CatalogState;
class ListenerSession;
class PreferenceStore;
class StateTimers;

// The timers that switch to a station at a given minute, and the station that plays at start.
class ScheduleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(QVariantList schedule READ scheduleList NOTIFY scheduleChanged)
    Q_PROPERTY(int enabledTimerCount READ enabledTimerCount NOTIFY scheduleChanged)
    Q_PROPERTY(bool scheduleEnabled READ scheduleEnabled NOTIFY scheduleEnabledChanged)
    Q_PROPERTY(QVariant lastScheduleFireKey READ lastScheduleFireKeyValue NOTIFY lastFireChanged)
    // The start-up station's facts are stored and changed together.
    Q_PROPERTY(bool autoPlayEnabled READ autoPlayEnabled NOTIFY autoPlayChanged)
    Q_PROPERTY(QVariant autoPlayStationId READ autoPlayStationIdValue NOTIFY autoPlayChanged)
    Q_PROPERTY(QVariant autoPlayStationName READ autoPlayStationNameValue NOTIFY autoPlayChanged)
    Q_PROPERTY(bool autoPlayAttempted READ autoPlayAttempted NOTIFY autoPlayChanged)
    // The start-up station as it would play: from the catalog when it is there.
    Q_PROPERTY(QVariant autoPlayStation READ autoPlayStationValue NOTIFY autoPlayStationChanged)
    // Whether the station pickers have anything to offer.
    Q_PROPERTY(bool hasPickerStations READ hasPickerStations NOTIFY hasPickerStationsChanged)

public:
    using Clock = std::function<QDateTime()>;
    // Plays a station as the listener's watch preference decides; answers whether it plays.
    using PlayHandler = std::function<QCoro::Task<bool>(Station)>;
    // Records a station as a recording timer asks, from the minute it was due; runs for the length.
    using RecordHandler = std::function<QCoro::Task<void>(ScheduleItem, Station, QDateTime)>;

    static constexpr int tickPeriodMs = 15000;

    ScheduleState(PreferenceStore* prefs, CatalogState* catalog, ListenerSession* session, StateTimers* timers,
        QObject* parent = nullptr);

    // Reads the stored timers and start-up station. An unreadable stored schedule is set aside under
    // its own key and the schedule starts empty: no stored value keeps the program from starting.
    QCoro::Task<void> load();
    void setPlayHandler(PlayHandler play) { m_play = std::move(play); }
    void setRecordHandler(RecordHandler record) { m_record = std::move(record); }
    // Local time; tests set their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }
    // Starts the periodic tick that fires due timers.
    void startTicking();

    Q_INVOKABLE QCoro::QmlTask addSchedule(const Station& station, const QString& time);
    // A timer that records for `minutes` (more than 0), switching to the station or on the side.
    Q_INVOKABLE QCoro::QmlTask addRecordingSchedule(
        const Station& station, const QString& time, double minutes, bool switchStation, bool muted);
    Q_INVOKABLE QCoro::QmlTask removeSchedule(const QString& id);
    Q_INVOKABLE QCoro::QmlTask setScheduleItemEnabled(const QString& id, bool enabled);
    Q_INVOKABLE QCoro::QmlTask setScheduleEnabled(bool enabled);
    Q_INVOKABLE QCoro::QmlTask setAutoPlayEnabled(bool enabled);
    Q_INVOKABLE QCoro::QmlTask setAutoPlayStation(const Station& station);

    // The station name a timer shows: its own, else the catalog's (timers from the cloud carry none).
    Q_INVOKABLE QString timerStationName(const ScheduleItem& item) const;
    // The favourite stations, then the whole catalog, each station once.
    QList<Station> pickerStations() const;
    // Plays the first enabled timer of the current minute that plays its station (a recording timer
    // that switches is one), and starts every one that records on the side; at most once a minute.
    QCoro::Task<void> tickSchedule();
    // Plays the start-up station, once per run.
    QCoro::Task<void> maybeAutoPlayOnLaunch();
    // The account's copy: its switch, its timers when it has any, and the start-up station's facts
    // that it carries. A station that the catalog does not know keeps the name stored before.
    QCoro::Task<void> applyCloudSettings(ListenerSettings settings);
    // Follows the service's merges of stations.
    QCoro::Task<void> applyIdMerges(QHash<qint64, qint64> merges);

    // The start-up station: from the catalog, else a stand-by record from its stored id and name.
    std::optional<Station> autoPlayStation() const;
    const QList<ScheduleItem>& schedule() const { return m_schedule; }
    int enabledTimerCount() const;
    bool scheduleEnabled() const { return m_scheduleEnabled; }
    std::optional<QString> lastScheduleFireKey() const { return m_lastScheduleFireKey; }
    bool autoPlayEnabled() const { return m_autoPlayEnabled; }
    std::optional<qint64> autoPlayStationId() const { return m_autoPlayStationId; }
    std::optional<QString> autoPlayStationName() const { return m_autoPlayStationName; }
    bool autoPlayAttempted() const { return m_autoPlayAttempted; }
    bool hasPickerStations() const { return m_hasPickerStations; }

signals:
    void scheduleChanged();
    void scheduleEnabledChanged();
    void lastFireChanged();
    void autoPlayChanged();
    void autoPlayStationChanged();
    void hasPickerStationsChanged();
    // The listener changed something that the account's cloud settings carry.
    void cloudSettingsEdited();
    // Each tick, the timers switched on or not: the program is running at `now`.
    void ticked(const QDateTime& now);

private:
    QCoro::Task<void> add(Station station, QString time, double recordMinutes, bool switchStation, bool muted);
    QCoro::Task<void> remove(QString id);
    QCoro::Task<void> switchItem(QString id, bool enabled);
    QCoro::Task<void> switchSchedule(bool enabled);
    QCoro::Task<void> switchAutoPlay(bool enabled);
    QCoro::Task<void> chooseAutoPlayStation(Station station);
    QCoro::Task<void> replaceSchedule(QList<ScheduleItem> items);
    QCoro::Task<void> persistSchedule();
    QCoro::Task<void> loadSchedule();
    QString newItemId(const QDateTime& now) const;
    // The timer's station from the catalog, else a stand-by record from what the timer stored.
    Station stationOf(const ScheduleItem& item) const;
    void syncCatalogFacts();

    QVariantList scheduleList() const;
    QVariant lastScheduleFireKeyValue() const;
    QVariant autoPlayStationIdValue() const;
    QVariant autoPlayStationNameValue() const;
    QVariant autoPlayStationValue() const;

    PreferenceStore* m_prefs;
    CatalogState* m_catalog;
    ListenerSession* m_session;
    StateTimers* m_timers;
    PlayHandler m_play;
    RecordHandler m_record;
    Clock m_clock = [] { return QDateTime::currentDateTime(); };
    QList<ScheduleItem> m_schedule;
    bool m_scheduleEnabled = true;
    std::optional<QString> m_lastScheduleFireKey;
    bool m_autoPlayEnabled = false;
    std::optional<qint64> m_autoPlayStationId;
    std::optional<QString> m_autoPlayStationName;
    bool m_autoPlayAttempted = false;
    std::optional<Station> m_autoPlayStation;
    bool m_hasPickerStations = false;
};
