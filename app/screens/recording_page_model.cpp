/*
 * Puts the running recording into texts and hands the page's commands to the recording state.
 * setState() sorts the signals of playback and recording into three groups, so that QML rereads
 * just the properties tied to each. Starting runs as a coroutine because a refusal is known only
 * after a wait; stopping and opening the folder are passed straight on.
 */
#include "screens/recording_page_model.h"

#include "services/player/recording_paths.h"
#include "state/app_state.h"

RecordingPageModel::RecordingPageModel(QObject* parent)
    : QObject(parent)
{
}

void RecordingPageModel::setState(AppState* state)
{
    if (m_state == state)
        return;
    if (m_state) {
        // The signals come from these two parts, so each is detached by itself; otherwise the
        // former state would keep refreshing the page.
        disconnect(m_state->playback(), nullptr, this, nullptr);
        disconnect(m_state->recording(), nullptr, this, nullptr);
    }
    m_state = state;
    if (m_state) {
        PlaybackState* playback = m_state->playback();
        RecordingState* recording = m_state->recording();
        connect(playback, &PlaybackState::isPlayingChanged, this, &RecordingPageModel::playbackChanged);
        connect(playback, &PlaybackState::currentStationChanged, this, &RecordingPageModel::playbackChanged);
        connect(recording, &RecordingState::recordingChanged, this, &RecordingPageModel::recordingChanged);
        // One source signal feeds two of the page's: the duration and size are reread along with
        // the file name, without waiting for the next progress signal.
        connect(recording, &RecordingState::recordingChanged, this, &RecordingPageModel::progressChanged);
        connect(recording, &RecordingState::progressChanged, this, &RecordingPageModel::progressChanged);
    }
    emit stateChanged();
    emit playbackChanged();
    emit recordingChanged();
    emit progressChanged();
}

bool RecordingPageModel::canStart() const
{
    return m_state && m_state->playback()->currentStation() && m_state->playback()->isPlaying();
}

QString RecordingPageModel::fileNameOf(const QString& path)
{
    // lastIndexOf() gives -1 for a separator that doesn't occur. In "C:\rec\a.mp3" the cut is
    // max(-1, 6) = 6 and the text from 7 on is "a.mp3"; with no separator the cut is -1 and mid(0)
    // keeps everything.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString RecordingPageModel::fileName() const
{
    return m_state ? fileNameOf(m_state->recording()->recordingPath().value_or(QString())) : QString();
}

QString RecordingPageModel::durationText() const
{
    // Without a state a zero is formatted, so the page gets a regular duration text; sizeText()
    // does likewise.
    return RecordingPaths::formatDuration(
        std::chrono::milliseconds(m_state ? m_state->recording()->recordingDurationMs() : 0));
}

QString RecordingPageModel::sizeText() const
{
    return RecordingPaths::formatBytes(m_state ? m_state->recording()->recordingFileSize() : 0);
}

void RecordingPageModel::start()
{
    // The test belongs here because runStart() dereferences m_state without one of its own.
    if (m_state)
        runStart();
}

QCoro::Task<void> RecordingPageModel::runStart()
{
    QPointer<RecordingPageModel> self(this);
    const std::optional<QString> refused = co_await m_state->recording()->startRecording();
    // The page may be closed before the answer comes, so `self` is tested before the model emits.
    if (self && refused)
        emit message(*refused);
}

void RecordingPageModel::stop()
{
    if (m_state)
        m_state->recording()->stopRecording();
}

void RecordingPageModel::openFolder()
{
    if (m_state)
        m_state->recording()->openRecordingFolder();
}
