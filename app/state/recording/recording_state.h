#pragma once

#include "state/recording/recording_split_rule.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <QCoroQmlTask>
#include <QCoroTask>

#include <optional>

class PlaybackState;
class PreferenceStore;
class SettingsState;
class StateTimers;
class StationPlayer;

// Recording the playing stream to a file: whether it runs, where it goes, how long and how large it
// is, and what the last start or stop reported. With the split by title on, each new title on air
// (`RecordingSplitRule`) ends the file and starts one named for the title in the same folder.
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
    Q_PROPERTY(bool recordingSplitByTitle READ recordingSplitByTitle NOTIFY recordingSplitByTitleChanged)

public:
    // The settings give the language of the messages.
    RecordingState(StationPlayer* player, PlaybackState* playback, PreferenceStore* prefs, SettingsState* settings,
        StateTimers* timers, QObject* parent = nullptr);

    void load();
    void setRefreshPeriod(int ms) { m_refreshMs = ms; }
    // How soon a title that was on air may come back without a new file.
    void setSplitWindow(std::chrono::milliseconds window) { m_splitRule.setWindow(window); }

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
    bool recordingSplitByTitle() const { return m_splitByTitle; }
    Q_INVOKABLE QCoro::QmlTask setRecordingSplitByTitle(bool enabled);

signals:
    void recordingChanged();
    void progressChanged();
    void recordingMessageChanged();
    void recordingFolderChanged();
    void recordingSplitByTitleChanged();
    // A new title on air started a new file (`message` names it), or could not.
    void recordingSplit(const QString& message);

private:
    void onPlayerChanged();
    void onRecordingWriteFailed(const QString& path);
    void onTitleOnAir();
    QCoro::Task<void> storeSplitByTitle(bool enabled);
    QCoro::Task<void> splitFor(QString title);
    std::chrono::milliseconds sinceStart() const;
    void startRefresh();
    void setRecordingMessage(std::optional<QString> message);
    QVariant recordingPathValue() const;
    QVariant recordingMessageValue() const;

    QPointer<StationPlayer> m_player;
    PlaybackState* m_playback;
    PreferenceStore* m_prefs;
    SettingsState* m_settings;
    StateTimers* m_timers;
    int m_refreshMs = 1000;
    std::optional<QString> m_recordingMessage;
    QString m_recordingFolder;
    bool m_seenRecording = false;
    bool m_seenPlaying = false;
    std::optional<QString> m_seenPath;
    std::optional<QString> m_seenTitle;
    bool m_splitByTitle = false;
    RecordingSplitRule m_splitRule;
    QElapsedTimer m_clock;
    // The title of a split asked for while another one runs; the latest wins.
    std::optional<QString> m_pendingSplit;
    bool m_splitting = false;
};
