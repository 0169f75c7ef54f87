/*
 * Runs recordings through the player and turns the player's general change signal into separate
 * ones for state, progress and message. The m_seen fields hold what was last observed; comparing
 * against them shows what changed. Titles go from there to the split rule, and a split moves the
 * running recording to a new file through splitFor(). Starting, stopping and splitting all suspend
 * while the player works, so each checks that this object still exists before touching it again.
 */
#include "state/recording/recording_state.h"

#include "l10n/l10n.h"
#include "services/player/recording_paths.h"
#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/playback/playback_state.h"
#include "state/session/pref_keys.h"
#include "state/session/settings_state.h"
#include "state/state_timers.h"
#include "state/state_values.h"
#include "util/log_categories.h"

#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

using StateValues::assign;
using StateValues::orNull;

namespace {

const QString recordingUiTimer = QStringLiteral("recordingUiTimer");

} // namespace

RecordingState::RecordingState(StationPlayer* player, PlaybackState* playback, PreferenceStore* prefs,
    SettingsState* settings, StateTimers* timers, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_playback(playback)
    , m_prefs(prefs)
    , m_settings(settings)
    , m_timers(timers)
{
    m_clock.start();
    if (m_player) {
        connect(m_player, &StationPlayer::changed, this, &RecordingState::onPlayerChanged);
        connect(m_player, &StationPlayer::recordingWriteFailed, this, &RecordingState::onRecordingWriteFailed);
    }
}

void RecordingState::load()
{
    // A stored folder made only of spaces counts as none, and the default folder is used.
    const QString folder = m_prefs->getString(PrefKeys::recordingFolder).value_or(QString()).trimmed();
    m_recordingFolder = folder.isEmpty() ? RecordingPaths::defaultFolder() : folder;
    emit recordingFolderChanged();
    if (assign(m_splitByTitle, m_prefs->getBool(PrefKeys::recordingSplitByTitle).value_or(false)))
        emit recordingSplitByTitleChanged();
}

QCoro::QmlTask RecordingState::setRecordingSplitByTitle(bool enabled)
{
    return storeSplitByTitle(enabled);
}

QCoro::Task<void> RecordingState::storeSplitByTitle(bool enabled)
{
    if (assign(m_splitByTitle, enabled))
        emit recordingSplitByTitleChanged();
    co_await m_prefs->setBool(PrefKeys::recordingSplitByTitle, enabled);
}

void RecordingState::onPlayerChanged()
{
    const bool wasRecording = m_seenRecording;
    bool changed = assign(m_seenRecording, isRecording());
    // The operator |= does not short-circuit, so the path is brought up to date even when the
    // recording flag has already changed.
    changed |= assign(m_seenPath, recordingPath());
    if (changed)
        emit recordingChanged();
    // Only the step from not recording to recording resets the rule; a split keeps the recording
    // running, and the titles seen so far with it.
    if (m_seenRecording && !wasRecording)
        m_splitRule.start(m_player->mediaTitle(), sinceStart());
    // A pause freezes the duration: show where it stopped rather than the last periodic tick.
    if (assign(m_seenPlaying, m_player->isPlaying()) && isRecording())
        emit progressChanged();
    // Must follow the start above: if recording and title change in one signal, the rule already
    // holds this title and does not split on it.
    if (assign(m_seenTitle, m_player->mediaTitle()))
        onTitleOnAir();
}

// Counts from the creation of this object, not from the start of a recording. That is enough for
// the split rule, which only compares differences.
std::chrono::milliseconds RecordingState::sinceStart() const
{
    return std::chrono::milliseconds(m_clock.elapsed());
}

void RecordingState::onTitleOnAir()
{
    // The rule follows every title of a recording, so that switching the split on midway knows what
    // was on air.
    if (isRecording() && m_splitRule.titleOnAir(m_seenTitle, sinceStart()) && m_splitByTitle)
        splitFor(*m_seenTitle);
}

// Takes the title by value, since m_seenTitle may change while the coroutine is suspended.
QCoro::Task<void> RecordingState::splitFor(QString title)
{
    // Only one split runs at a time, and only the latest title waits: if B and then C come on air
    // while the file for A is being opened, C gets a file and B does not.
    if (m_splitting) {
        m_pendingSplit = title;
        co_return;
    }
    QPointer<RecordingState> self(this);
    m_splitting = true;
    std::optional<QString> next = title;
    while (next && isRecording()) {
        // Read anew on each pass, as the previous split may have changed the path. The new file
        // goes beside the current one, even if the recording folder setting has changed since.
        const QString current = recordingPath().value_or(QString());
        const std::optional<Station> station = m_playback->currentStation();
        const QString streamUrl = m_player->streamAddress().value_or(station ? station->playUrl() : QString());
        const Result<QString> file = RecordingPaths::nextFreePath(
            QFileInfo(current).absolutePath(), RecordingPaths::buildTitledFilename(streamUrl, *next));
        // Starts as a failure, so that finding no free file name is reported below like a refusal
        // by the player.
        Status switched = Status::failure(file.error());
        if (file) {
            QString path = file.value();
            switched = co_await m_player->continueRecordingIn(std::move(path));
            if (!self)
                co_return;
        }
        // A stop meanwhile ends what the split began.
        if (!isRecording() || m_player->recordingEnding())
            break;
        const L10n texts(m_settings->locale());
        const QString message = switched ? texts.recordingNewFile(QFileInfo(file.value()).fileName())
                                         : texts.recordingSplitFailed(QFileInfo(current).fileName());
        // A failed switch does not end the loop: the message names the current file, and a waiting
        // title still gets its own attempt.
        if (!switched)
            qCWarning(lcRecording).noquote() << "new file for the title not started:" << switched.error();
        setRecordingMessage(message);
        emit recordingSplit(message);
        emit progressChanged();
        // Takes the waiting title and empties the slot in one step; with none waiting, the loop
        // ends.
        next = std::exchange(m_pendingSplit, std::nullopt);
    }
    // After a stop a title may still be waiting; it is dropped so that it cannot split the next
    // recording.
    m_pendingSplit.reset();
    m_splitting = false;
}

bool RecordingState::isRecording() const
{
    return m_player && m_player->isRecording();
}

std::optional<QString> RecordingState::recordingPath() const
{
    return m_player ? m_player->recordingPath() : std::nullopt;
}

qint64 RecordingState::recordingDurationMs() const
{
    return m_player ? m_player->recordingDurationMs() : 0;
}

qint64 RecordingState::recordingFileSize() const
{
    return m_player ? m_player->recordingFileSize() : 0;
}

void RecordingState::setRecordingMessage(std::optional<QString> message)
{
    if (assign(m_recordingMessage, std::move(message)))
        emit recordingMessageChanged();
}

// Answers the text of the error, or null once the recording has started. Null also comes back if
// this object is destroyed during the wait.
QCoro::Task<std::optional<QString>> RecordingState::startRecording()
{
    QPointer<RecordingState> self(this);
    setRecordingMessage(std::nullopt);
    const std::optional<Station> station = m_playback->currentStation();
    // A paused station is refused as well: the player has to be playing.
    if (!m_player || !station || !m_player->isPlaying())
        co_return QStringLiteral("Avvia la riproduzione di un'emittente prima di registrare.");
    // A playlist station's file takes the kind of the entry that plays.
    const QString streamAddress = m_player->streamAddress().value_or(station->playUrl());
    const Result<QString> file = RecordingPaths::nextOutputFile(m_recordingFolder, streamAddress, station->name());
    if (!file)
        co_return file.error();
    // libmpv would fail without a word: the listener learns it here, and the station plays on.
    if (!RecordingPaths::canWriteIn(m_recordingFolder)) {
        const QString refused = L10n(m_settings->locale()).recordingFolderNotWritable(m_recordingFolder);
        setRecordingMessage(refused);
        co_return refused;
    }
    // A separate copy to move from, because the message below still needs the file name.
    QString path = file.value();
    const Status started = co_await m_player->startRecording(std::move(path));
    if (!self)
        co_return std::nullopt;
    if (!started)
        co_return started.error();
    setRecordingMessage(QStringLiteral("Registrazione avviata: ") + QFileInfo(file.value()).fileName());
    startRefresh();
    co_return std::nullopt;
}

void RecordingState::onRecordingWriteFailed(const QString& path)
{
    m_timers->stop(recordingUiTimer);
    setRecordingMessage(L10n(m_settings->locale()).recordingWriteFailed(QFileInfo(path).fileName()));
    emit progressChanged();
}

void RecordingState::startRefresh()
{
    // The refresh ends itself: if the recording stops by a way other than stopRecording(), the
    // next tick finds none and stops the timer.
    m_timers->restartPeriodic(recordingUiTimer, m_refreshMs, [this] {
        if (isRecording())
            emit progressChanged();
        else
            m_timers->stop(recordingUiTimer);
    });
}

QCoro::Task<void> RecordingState::stopRecording()
{
    QPointer<RecordingState> self(this);
    // Read before the stop, so that the message does not depend on which path the player reports
    // afterwards.
    const std::optional<QString> path = recordingPath();
    if (m_player) {
        co_await m_player->stopRecording();
        if (!self)
            co_return;
    }
    m_timers->stop(recordingUiTimer);
    if (!path) {
        setRecordingMessage(QStringLiteral("Registrazione terminata"));
    } else {
        const QFileInfo file(*path);
        // The size is taken after the stop. A missing or empty file counts as 0 and leads to the
        // message asking the listener to check the folder.
        const qint64 size = file.exists() ? file.size() : 0;
        setRecordingMessage(size > 0
                ? QStringLiteral("Registrazione salvata (") + RecordingPaths::formatBytes(size) + QStringLiteral(")")
                : QStringLiteral("Registrazione terminata (verifica il file nella cartella)"));
    }
    emit progressChanged();
}

QCoro::Task<void> RecordingState::openRecordingFolder()
{
    // Creates the folder along with its missing parents, so it can be opened even before the first
    // recording.
    QDir().mkpath(m_recordingFolder);
    QString folder = m_recordingFolder;
    co_await RecordingPaths::openFolder(std::move(folder));
}

QVariant RecordingState::recordingPathValue() const
{
    return orNull(recordingPath());
}

QVariant RecordingState::recordingMessageValue() const
{
    return orNull(m_recordingMessage);
}
