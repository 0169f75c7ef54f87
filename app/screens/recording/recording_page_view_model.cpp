/*
 * Gives the recording page its texts and actions, reading the bound state at each call instead of
 * storing values. Signals of the playback and recording parts are regrouped into three, so each
 * property is read again only for the changes that concern it. A start waits in a coroutine and
 * reports a refusal through message, while stop and openFolder hand over to the recording part
 * directly.
 */
#include "screens/recording/recording_page_view_model.h"

#include "services/player/recording_paths.h"
#include "state/app_state.h"

RecordingPageViewModel::RecordingPageViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void RecordingPageViewModel::bindState(AppState* state)
{
    if (state) {
        PlaybackState* playback = state->playback();
        RecordingState* recording = state->recording();
        follow(playback, &PlaybackState::isPlayingChanged, &RecordingPageViewModel::playbackChanged);
        follow(playback, &PlaybackState::currentStationChanged, &RecordingPageViewModel::playbackChanged);
        follow(recording, &RecordingState::recordingChanged, &RecordingPageViewModel::recordingChanged);
        // Duration and size listen to progressChanged only, so a recording change must reach them
        // this way as well.
        follow(recording, &RecordingState::recordingChanged, &RecordingPageViewModel::progressChanged);
        follow(recording, &RecordingState::progressChanged, &RecordingPageViewModel::progressChanged);
    }
    // These also go out when the state becomes null, which brings the properties back to their
    // values without one.
    emit playbackChanged();
    emit recordingChanged();
    emit progressChanged();
}

bool RecordingPageViewModel::canStart() const
{
    // The order matters: the state is tested before its playback part is used.
    return state() && state()->playback()->currentStation() && state()->playback()->isPlaying();
}

QString RecordingPageViewModel::fileNameOf(const QString& path)
{
    // The later of the two separators wins. In "/home/a.ogg" the slash is at 5 and the backslash
    // is missing (-1), so the name starts at 6.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

QString RecordingPageViewModel::fileName() const
{
    return state() ? fileNameOf(state()->recording()->recordingPath().value_or(QString())) : QString();
}

QString RecordingPageViewModel::durationText() const
{
    // Without a state a duration of zero is formatted, not an empty text; sizeText does the same.
    return RecordingPaths::formatDuration(
        std::chrono::milliseconds(state() ? state()->recording()->recordingDurationMs() : 0));
}

QString RecordingPageViewModel::sizeText() const
{
    return RecordingPaths::formatBytes(state() ? state()->recording()->recordingFileSize() : 0);
}

void RecordingPageViewModel::start()
{
    if (state())
        runStart();
}

QCoro::Task<void> RecordingPageViewModel::runStart()
{
    // Taken before the wait, because the page can be closed before the answer arrives.
    QPointer<RecordingPageViewModel> self(this);
    const std::optional<QString> refused = co_await state()->recording()->startRecording();
    if (self && refused)
        emit message(*refused);
}

void RecordingPageViewModel::stop()
{
    if (state())
        state()->recording()->stopRecording();
}

void RecordingPageViewModel::openFolder()
{
    if (state())
        state()->recording()->openRecordingFolder();
}
