/*
 * Starts and stops recording of the playing station and reports the outcome. startRecording()
 * returns an error text for the caller, or nullopt on success, when the notice goes to
 * m_recordingMessage instead. While recording runs, a periodic timer notifies listeners so that
 * views can refresh; stopRecording() ends it and checks the file on disk to choose its message.
 */
#include "state/app_state.h"

#include "services/player/recording_paths.h"
#include "services/player/station_player.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

const QString recordingUiTimer = QStringLiteral("recordingUiTimer");

} // namespace

bool AppState::isRecording() const
{
    return m_player && m_player->isRecording();
}

QCoro::Task<std::optional<QString>> AppState::startRecording()
{
    QPointer<AppState> self(this);
    // Drops the previous notice first, so an early return with an error does not leave an old
    // success message behind.
    m_recordingMessage.reset();
    const std::optional<Station> station = currentStation();
    if (!m_player || !station || !m_player->isPlaying())
        co_return QStringLiteral("Avvia la riproduzione di un'emittente prima di registrare.");
    const Result<QString> file = RecordingPaths::nextOutputFile(m_recordingFolder, station->playUrl(), station->name());
    if (!file) {
        notifyListeners();
        co_return file.error();
    }
    // The call consumes this copy; file keeps the path for the message after the wait.
    QString path = file.value();
    const Status started = co_await m_player->startRecording(std::move(path));
    if (!self)
        co_return std::nullopt;
    if (!started) {
        m_recordingMessage.reset();
        notifyListeners();
        co_return started.error();
    }
    m_recordingMessage = QStringLiteral("Registrazione avviata: ") + QFileInfo(file.value()).fileName();
    startRecordingUiTimer();
    notifyListeners();
    co_return std::nullopt;
}

void AppState::startRecordingUiTimer()
{
    // The timer stops itself if recording ended by a way other than stopRecording().
    m_timers.restartPeriodic(recordingUiTimer, m_playbackTiming.recordingUiMs, [this] {
        if (isRecording())
            notifyListeners();
        else
            m_timers.stop(recordingUiTimer);
    });
}

QCoro::Task<void> AppState::stopRecording()
{
    QPointer<AppState> self(this);
    // Read before the player stops, because the file check below needs the path afterwards.
    const std::optional<QString> path = m_player ? m_player->recordingPath() : std::nullopt;
    if (m_player) {
        co_await m_player->stopRecording();
        if (!self)
            co_return;
    }
    m_timers.stop(recordingUiTimer);
    if (!path) {
        m_recordingMessage = QStringLiteral("Registrazione terminata");
    } else {
        const QFileInfo file(*path);
        // A missing file counts as size 0, so missing and empty files both lead to the message
        // asking the listener to check the folder.
        const qint64 size = file.exists() ? file.size() : 0;
        m_recordingMessage = size > 0
            ? QStringLiteral("Registrazione salvata (") + RecordingPaths::formatBytes(size) + QStringLiteral(")")
            : QStringLiteral("Registrazione terminata (verifica il file nella cartella)");
    }
    notifyListeners();
}

QCoro::Task<void> AppState::openRecordingFolder()
{
    // Creates the folder and any missing parents, as it may not exist before the first recording.
    QDir().mkpath(m_recordingFolder);
    QString folder = m_recordingFolder;
    co_await RecordingPaths::openFolder(std::move(folder));
}

QVariant AppState::recordingPathValue() const
{
    return m_player && m_player->recordingPath() ? QVariant(*m_player->recordingPath()) : QVariant();
}
