/*
 * Carries out recording timers and keeps a stored list of their outcomes, with new entries at the
 * front. load() restores the list and settles what the last run left open. record() enters a timer
 * as recording, awaits recordSwitched(), recordOnTheSide() or one after the other, and then
 * replaces the entry with the result. Those two return a failure text or nothing, and hand back
 * file and seconds through pointers into record()'s frame. This object may be destroyed during a
 * co_await, so a QPointer to it is tested before members are used again.
 */
#include "state/scheduled_recording/scheduled_recording_state.h"

#include "services/api/network_access.h"
#include "services/player/recording_paths.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/playback/playback_state.h"
#include "state/playback/volume_level.h"
#include "state/recording/recording_state.h"
#include "state/scheduled_recording/scheduled_recording_rules.h"
#include "state/session/pref_keys.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QCoroSignal>
#include <QFileInfo>
#include <QTimer>

namespace {

// How often the program's run is written down: a missed recording is told to this precision.
constexpr qint64 runNotePeriodMs = 60000;

// Settles once, when the length is over or the recording into `path` ended without it (the listener
// stopped it, another station plays).
class RecordingWatch : public QObject {
    Q_OBJECT
public:
    // The recording into `path` must already be running: its state is not checked here, only when
    // the player next reports a change.
    RecordingWatch(StationPlayer* player, QString path, std::chrono::milliseconds length)
        : m_player(player)
        , m_path(std::move(path))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &RecordingWatch::settle);
        connect(player, &StationPlayer::changed, this, &RecordingWatch::onChanged);
        connect(player, &QObject::destroyed, this, &RecordingWatch::settle);
        m_timer.start(length);
    }
    bool endedEarly() const { return m_endedEarly; }

signals:
    void settled();

private:
    void onChanged()
    {
        // The player's signal covers other changes too, so only one that ended the recording or
        // moved it to another file counts.
        if (m_player && (!m_player->isRecording() || m_player->recordingPath() != m_path)) {
            // Set before settle(), whose signal lets the waiting recordSwitched() go on and read
            // this flag.
            m_endedEarly = true;
            settle();
        }
    }
    void settle()
    {
        // The timer, a change and the player's destruction can each lead here; only the first gets
        // through, so settled() is emitted once.
        if (std::exchange(m_settled, true))
            return;
        m_timer.stop();
        emit settled();
    }

    QPointer<StationPlayer> m_player;
    QString m_path;
    QTimer m_timer;
    bool m_settled = false;
    bool m_endedEarly = false;
};

} // namespace

ScheduledRecordingState::ScheduledRecordingState(
    PreferenceStore* prefs, PlaybackState* playback, RecordingState* recording, StationPlayer* player, QObject* parent)
    : QObject(parent)
    , m_prefs(prefs)
    , m_playback(playback)
    , m_recording(recording)
    , m_player(player)
{
}

QCoro::Task<void> ScheduledRecordingState::load(QList<ScheduleItem> schedule, bool scheduleEnabled, QDateTime now)
{
    // Unreadable text is logged and adds no entries; the persist() at the end then writes over it.
    if (const std::optional<QString> stored = m_prefs->getString(PrefKeys::scheduledRecordings)) {
        Result<QList<ScheduledRecordingEntry>> read = ScheduledRecordingEntry::listFromJsonText(*stored);
        if (read)
            m_entries = std::move(read).value();
        else
            qCWarning(lcSchedule).noquote() << "the stored scheduled recordings are unreadable:" << read.error();
    }
    // This relies on load() running before the first record(), whose live entries carry the same
    // outcome.
    for (ScheduledRecordingEntry& entry : m_entries) {
        if (entry.outcome() == ScheduledRecordingEntry::recording)
            entry = entry.withOutcome(ScheduledRecordingEntry::incomplete, entry.path(), entry.lengthSeconds());
    }
    // Must be read before noteRunning() below overwrites it with the present time, or no timer
    // would seem missed.
    const std::optional<qint64> lastRunMs = m_prefs->getInt(PrefKeys::scheduleLastRunAt);
    const std::optional<QDateTime> lastRun
        = lastRunMs ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*lastRunMs)) : std::nullopt;
    if (scheduleEnabled) {
        const QList<ScheduledRecordingEntry> missed = ScheduledRecordingRules::missedSince(schedule, lastRun, now);
        for (const ScheduledRecordingEntry& entry : missed)
            m_entries.prepend(entry);
        if (!missed.isEmpty())
            qCInfo(lcSchedule) << missed.size() << "recording timers were due while the program was not running";
    }
    emit entriesChanged();
    noteRunning(now);
    co_await persist();
}

void ScheduledRecordingState::noteRunning(const QDateTime& now)
{
    const qint64 ms = now.toMSecsSinceEpoch();
    // After a note at 100000 ms, a call at 130000 returns and one at 160000 writes. A clock set
    // back is written at once instead of being ignored until it catches up, and 0 means nothing
    // was noted yet.
    if (m_lastNoted && ms - m_lastNoted < runNotePeriodMs && ms >= m_lastNoted)
        return;
    m_lastNoted = ms;
    m_prefs->setInt(PrefKeys::scheduleLastRunAt, ms);
}

QCoro::Task<void> ScheduledRecordingState::persist()
{
    // New entries go in at the front, so cutting from the back drops the oldest.
    while (m_entries.size() > keptEntries)
        m_entries.removeLast();
    co_await m_prefs->setString(PrefKeys::scheduledRecordings, ScheduledRecordingEntry::listToJsonText(m_entries));
}

QCoro::Task<void> ScheduledRecordingState::replaceEntry(ScheduledRecordingEntry entry)
{
    // Timer id and due time together name one firing, so a result overwrites the entry made at its
    // start while another day's firing gets its own. An entry trimmed away in the meantime is put
    // in again at the front.
    const auto same = [&entry](const ScheduledRecordingEntry& e) {
        return e.timerId() == entry.timerId() && e.dueAt() == entry.dueAt();
    };
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), same);
    if (it == m_entries.end())
        m_entries.prepend(std::move(entry));
    else
        *it = std::move(entry);
    emit entriesChanged();
    co_await persist();
}

// The arguments are taken by value because the coroutine needs them until the recording ends, when
// the caller's objects may be gone.
QCoro::Task<void> ScheduledRecordingState::record(ScheduleItem item, Station station, QDateTime dueAt)
{
    QPointer<ScheduledRecordingState> self(this);
    if (m_disposed || !item.records())
        co_return;
    ScheduledRecordingEntry::Fields f;
    f.timerId = item.id();
    f.time = item.time();
    f.stationName = station.name();
    f.dueAt = dueAt;
    f.outcome = ScheduledRecordingEntry::recording;
    const ScheduledRecordingEntry started(std::move(f));
    // Raised before the first wait, so a recording still being set up counts. The early returns
    // from here to the decrement happen only when this object is gone, so the count stays
    // balanced.
    ++m_running;
    emit runningChanged();
    co_await replaceEntry(started);
    if (!self)
        co_return;

    QString path;
    double seconds = 0;
    std::optional<QString> failure;
    bool sideAfterAll = !item.switchStation();
    if (!sideAfterAll) {
        failure = co_await recordSwitched(item, station, &path, &seconds);
        if (!self)
            co_return;
        // The listener already records this station: the side engine records the timer's own file.
        sideAfterAll = failure && path.isEmpty() && m_player && m_player->isRecording()
            && *failure == QStringLiteral("already recording");
    }
    // The result replaces the "already recording" failure, so a side copy that succeeds is not
    // listed as incomplete.
    if (sideAfterAll) {
        failure = co_await recordOnTheSide(item, station, &path, &seconds);
        if (!self)
            co_return;
    }
    const double asked = double(ScheduledRecordingRules::length(item).count()) / 1000.0;
    // Without a file the outcome is failed, whatever the reason. With one, a failure text or a
    // shortfall of more than two seconds makes it incomplete: of 1800 s asked, 1798 counts as
    // recorded and 1797.9 does not.
    const QString outcome = path.isEmpty() ? ScheduledRecordingEntry::failed
        : failure || seconds + 2 < asked   ? ScheduledRecordingEntry::incomplete
                                           : ScheduledRecordingEntry::recorded;
    if (failure)
        qCWarning(lcSchedule).noquote() << "the recording timer at" << item.time()
                                        << "did not record as asked:" << *failure;
    --m_running;
    emit runningChanged();
    co_await replaceEntry(started.withOutcome(outcome, path, seconds));
}

// An empty result means success, but also that this object was destroyed meanwhile; record() tells
// them apart with its own check of `self`.
QCoro::Task<std::optional<QString>> ScheduledRecordingState::recordSwitched(
    ScheduleItem item, Station station, QString* path, double* seconds)
{
    QPointer<ScheduledRecordingState> self(this);
    const bool playing = co_await m_playback->playStation(station);
    if (!self)
        co_return std::nullopt;
    if (!playing || !m_player)
        co_return m_playback->playbackError().value_or(QStringLiteral("the station did not play"));
    // record() compares this text to decide on recording to the side, so both literals must stay
    // equal. It also needs `path` to be still empty, as it is here.
    if (m_player->isRecording())
        co_return QStringLiteral("already recording");
    // False when the sound is already off: the volume is then left alone, and the end of this
    // function neither stops the station nor restores anything.
    const bool silence = item.muted() && !VolumeLevel::isMuted(m_playback->volume());
    const double volumeBefore = m_playback->volume();
    if (silence) {
        co_await m_playback->applyVolume(0);
        if (!self)
            co_return std::nullopt;
    }
    const std::optional<QString> refused = co_await m_recording->startRecording();
    if (!self)
        co_return std::nullopt;
    std::optional<QString> failure = refused;
    if (!refused && m_player && m_player->recordingPath()) {
        *path = *m_player->recordingPath();
        // Created only once the path is known, and kept in the coroutine's frame so that
        // endedEarly() can still be read after settled().
        RecordingWatch watch(m_player, *path, ScheduledRecordingRules::length(item));
        co_await qCoro(&watch, &RecordingWatch::settled);
        if (!self)
            co_return std::nullopt;
        // Read before the recording is stopped, and only while the player still names this file,
        // so that another recording's length is not taken. Otherwise the seconds stay 0.
        if (m_player && m_player->recordingPath() == *path)
            *seconds = double(m_player->recordingDurationMs()) / 1000.0;
        // Only a recording that ran its full time is stopped here. After an early end,
        // stopRecording() could end a different recording begun since.
        if (watch.endedEarly()) {
            failure = QStringLiteral("the recording was stopped");
        } else if (m_player && m_player->recordingPath() == *path) {
            co_await m_recording->stopRecording();
            if (!self)
                co_return std::nullopt;
        }
    }
    // A silenced recording does not become loud at its end: the station stops, unless the listener
    // has turned the sound up or chosen another station meanwhile.
    if (silence && VolumeLevel::isMuted(m_playback->volume())) {
        const std::optional<Station> current = m_playback->currentStation();
        if (current && current->id() == station.id()) {
            co_await m_playback->stop();
            if (!self)
                co_return std::nullopt;
        }
        // Restored after the stop, as the other order would make the station audible for a moment.
        // If another station was chosen while the sound was off, it gets the earlier volume back
        // as well.
        co_await m_playback->applyVolume(volumeBefore);
    }
    co_return failure;
}

QCoro::Task<std::optional<QString>> ScheduledRecordingState::recordOnTheSide(
    ScheduleItem item, Station station, QString* path, double* seconds)
{
    QPointer<ScheduledRecordingState> self(this);
    const QString address = StationPlayer::resolveStreamUrl(station.withResolvedUrl().playUrl());
    const QString folder = m_recording->recordingFolder();
    // This check and the next return before `path` is set, so record() lists the timer as failed.
    if (!RecordingPaths::canWriteIn(folder))
        co_return QStringLiteral("the recordings folder cannot be written: ") + folder;
    const Result<QString> file = RecordingPaths::nextOutputFile(folder, address, station.name());
    if (!file)
        co_return file.error();
    // This object is the copier's parent and deletes it when destroyed, which is why the copier is
    // not touched below once `self` is null. The list serves stopSideRecordings() and the count
    // shown in QML.
    auto* copier = new StreamCopier(sharedNetworkAccess(), StationPlayer::requestHeaders(), m_copierTiming, this);
    m_copiers.append(copier);
    emit runningChanged();
    const Result<StreamCopier::Copied> copied
        = co_await copier->copy(address, file.value(), ScheduledRecordingRules::length(item));
    if (!self)
        co_return std::nullopt;
    // Taken off the list first, so the count announced next no longer includes it. deleteLater()
    // leaves the copier alive until control is back in the event loop, in case its own code is
    // still on the call stack.
    m_copiers.removeAll(copier);
    emit runningChanged();
    copier->deleteLater();
    if (!copied)
        co_return copied.error();
    *path = file.value();
    *seconds = double(copied->length.count()) / 1000.0;
    // A copy that was cut short reports that as its failure while `path` and `seconds` are already
    // set, so it is listed as incomplete and keeps its file.
    co_return copied->cutShort;
}

QCoro::QmlTask ScheduledRecordingState::dismissMissed()
{
    // The list changes and is announced at once; the returned task covers only the write to the
    // store.
    m_entries.removeIf([](const ScheduledRecordingEntry& e) { return e.outcome() == ScheduledRecordingEntry::missed; });
    emit entriesChanged();
    return persist();
}

void ScheduledRecordingState::stopSideRecordings()
{
    // The list is not cleared here: recordOnTheSide() removes each copier once its copy() has
    // finished.
    for (const QPointer<StreamCopier>& copier : std::as_const(m_copiers)) {
        if (copier)
            copier->stop();
    }
}

void ScheduledRecordingState::dispose()
{
    // Set before the copiers stop, so that record() starts nothing new. A recording made by the
    // program's recorder is not ended here.
    m_disposed = true;
    stopSideRecordings();
}

int ScheduledRecordingState::missedRecordingCount() const
{
    return int(std::count_if(m_entries.cbegin(), m_entries.cend(),
        [](const ScheduledRecordingEntry& e) { return e.outcome() == ScheduledRecordingEntry::missed; }));
}

// QML receives copies of the entries, so it has to read the list again after entriesChanged(). The
// order is kept, which latestFor() depends on.
QVariantList ScheduledRecordingState::entriesList() const
{
    QVariantList list;
    list.reserve(m_entries.size());
    for (const ScheduledRecordingEntry& entry : m_entries)
        list.append(QVariant::fromValue(entry));
    return list;
}

#include "scheduled_recording_state.moc"
