#pragma once

#include "models/catalog/schedule_item.h"
#include "models/catalog/station.h"
#include "services/stream_copy/stream_copier.h"
#include "state/scheduled_recording/scheduled_recording_entry.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class PlaybackState;
class PreferenceStore;
class RecordingState;
class StationPlayer;

// Runs the recording timers and keeps what became of them. A timer that switches plays its station
// (silenced when it asks) and records it with the program's recorder; one that does not records on
// the side with a `StreamCopier`, which plays nothing aloud. The times the program was not running are
// told from the last time it was seen running, so that a recording due then is listed as missed.
class ScheduledRecordingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    // Newest first.
    Q_PROPERTY(QVariantList scheduledRecordings READ entriesList NOTIFY entriesChanged)
    Q_PROPERTY(int missedRecordingCount READ missedRecordingCount NOTIFY entriesChanged)
    Q_PROPERTY(int scheduledRecordingsRunning READ runningCount NOTIFY runningChanged)
    // Those recording on the side, which only stopSideRecordings ends before their time.
    Q_PROPERTY(int sideRecordingsRunning READ sideRecordingsRunning NOTIFY runningChanged)

public:
    static constexpr int keptEntries = 30;

    ScheduledRecordingState(PreferenceStore* prefs, PlaybackState* playback, RecordingState* recording,
        StationPlayer* player, QObject* parent = nullptr);

    // Reads what became of the timers, lists as missed those due while the program was not running
    // since its last run on record, and records this run. A recording that was running when the
    // program ended counts as incomplete.
    QCoro::Task<void> load(QList<ScheduleItem> schedule, bool scheduleEnabled, QDateTime now);
    // The program is running at `now`.
    void noteRunning(const QDateTime& now);
    // Records `station` as `item` asks; finishes when the recording has ended.
    QCoro::Task<void> record(ScheduleItem item, Station station, QDateTime dueAt);
    // Forgets the missed recordings once the listener has seen them.
    Q_INVOKABLE QCoro::QmlTask dismissMissed();
    // Ends the recordings that run on the side; the files keep what was recorded.
    Q_INVOKABLE void stopSideRecordings();
    void setCopierTiming(StreamCopier::Timing timing) { m_copierTiming = timing; }
    void dispose();

    const QList<ScheduledRecordingEntry>& entries() const { return m_entries; }
    int missedRecordingCount() const;
    int runningCount() const { return m_running; }
    int sideRecordingsRunning() const { return int(m_copiers.size()); }

signals:
    void entriesChanged();
    void runningChanged();

private:
    QCoro::Task<std::optional<QString>> recordSwitched(
        ScheduleItem item, Station station, QString* path, double* seconds);
    QCoro::Task<std::optional<QString>> recordOnTheSide(
        ScheduleItem item, Station station, QString* path, double* seconds);
    QCoro::Task<void> replaceEntry(ScheduledRecordingEntry entry);
    QCoro::Task<void> persist();
    QVariantList entriesList() const;

    PreferenceStore* m_prefs;
    PlaybackState* m_playback;
    RecordingState* m_recording;
    QPointer<StationPlayer> m_player;
    StreamCopier::Timing m_copierTiming;
    QList<ScheduledRecordingEntry> m_entries;
    QList<QPointer<StreamCopier>> m_copiers;
    int m_running = 0;
    qint64 m_lastNoted = 0;
    bool m_disposed = false;
};
