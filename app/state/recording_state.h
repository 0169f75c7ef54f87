#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroTask>

#include <optional>

class PlaybackState;
class PreferenceStore;
class StateTimers;
class StationPlayer;

// Recording the playing stream to a file: whether it runs, where it goes, how long and how large it
// is, and what the last start or stop reported.
class RecordingState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a part of AppState")

    Q_PROPERTY(bool isRecording READ isRecording NOTIFY recordingChanged)
    Q_PROPERTY(QVariant recordingPath READ recordingPathValue NOTIFY recordingChanged)
    // Advance once a second while a recording runs.
    Q_PROPERTY(qint64 recordingDurationMs READ recordingDurationMs NOTIFY progressChanged)
    Q_PROPERTY(qint64 recordingFileSize READ recordingFileSize NOTIFY progressChanged)
    Q_PROPERTY(QVariant recordingMessage READ recordingMessageValue NOTIFY recordingMessageChanged)
    Q_PROPERTY(QString recordingFolder READ recordingFolder NOTIFY recordingFolderChanged)

public:
    RecordingState(StationPlayer* player, PlaybackState* playback, PreferenceStore* prefs, StateTimers* timers,
        QObject* parent = nullptr);

    void load();
    void setRefreshPeriod(int ms) { m_refreshMs = ms; }

    // An error text to show when starting failed, none on success.
    QCoro::Task<std::optional<QString>> startRecording();
    QCoro::Task<void> stopRecording();
    QCoro::Task<void> openRecordingFolder();

    bool isRecording() const;
    std::optional<QString> recordingPath() const;
    qint64 recordingDurationMs() const;
    qint64 recordingFileSize() const;
    std::optional<QString> recordingMessage() const { return m_recordingMessage; }
    QString recordingFolder() const { return m_recordingFolder; }

signals:
    void recordingChanged();
    void progressChanged();
    void recordingMessageChanged();
    void recordingFolderChanged();

private:
    void onPlayerChanged();
    void startRefresh();
    void setRecordingMessage(std::optional<QString> message);
    QVariant recordingPathValue() const;
    QVariant recordingMessageValue() const;

    QPointer<StationPlayer> m_player;
    PlaybackState* m_playback;
    PreferenceStore* m_prefs;
    StateTimers* m_timers;
    int m_refreshMs = 1000;
    std::optional<QString> m_recordingMessage;
    QString m_recordingFolder;
    bool m_seenRecording = false;
    bool m_seenPlaying = false;
    std::optional<QString> m_seenPath;
};
