/*
 * Presents the recording and playback parts of the bound state as texts and actions for a page.
 * Values are read from the state at each call, while bindState passes the parts' signals on as
 * three of its own. Starting runs a coroutine that reports a refusal through message; the other
 * actions go straight to the recording part.
 */
#include "screens/recording/recording_page_model.h"

#include "services/player/recording_paths.h"
#include "state/app_state.h"

RecordingPageModel::RecordingPageModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void RecordingPageModel::bindState(AppState* state)
{
    if (state) {
        PlaybackState* playback = state->playback();
        RecordingState* recording = state->recording();
        follow(playback, &PlaybackState::isPlayingChanged, &RecordingPageModel::playbackChanged);
        follow(playback, &PlaybackState::currentStationChanged, &RecordingPageModel::playbackChanged);
        follow(recording, &RecordingState::recordingChanged, &RecordingPageModel::recordingChanged);
        // A recording change is passed on as progress too, so listeners to progress alone also
        // hear of it.
        follow(recording, &RecordingState::recordingChanged, &RecordingPageModel::progressChanged);
        follow(recording, &RecordingState::progressChanged, &RecordingPageModel::progressChanged);
    }
    // Sent with or without a state, so values of the previous one do not linger.
    emit playbackChanged();
    emit recordingChanged();
    emit progressChanged();
}

bool RecordingPageModel::canStart() const
{
    return state() && state()->playback()->currentStation() && state()->playback()->isPlaying();
}

QString RecordingPageModel::fileNameOf(const QString& path)
{
    // lastIndexOf gives -1 for a missing separator, so a bare name is cut at 0 and kept whole. In
    // "C:\rec/a.mp3" the separators are at 2 and 6, and the text from 7 on is "a.mp3".
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString RecordingPageModel::fileName() const
{
    return state() ? fileNameOf(state()->recording()->recordingPath().value_or(QString())) : QString();
}

QString RecordingPageModel::durationText() const
{
    return RecordingPaths::formatDuration(
        std::chrono::milliseconds(state() ? state()->recording()->recordingDurationMs() : 0));
}

QString RecordingPageModel::sizeText() const
{
    return RecordingPaths::formatBytes(state() ? state()->recording()->recordingFileSize() : 0);
}

void RecordingPageModel::start()
{
    // runStart uses state() at once, so the check has to happen here.
    if (state())
        runStart();
}

QCoro::Task<void> RecordingPageModel::runStart()
{
    QPointer<RecordingPageModel> self(this);
    const std::optional<QString> refused = co_await state()->recording()->startRecording();
    // The page may be gone after the wait; self tells before the signal is sent.
    if (self && refused)
        emit message(*refused);
}

void RecordingPageModel::stop()
{
    if (state())
        state()->recording()->stopRecording();
}

void RecordingPageModel::openFolder()
{
    if (state())
        state()->recording()->openRecordingFolder();
}
