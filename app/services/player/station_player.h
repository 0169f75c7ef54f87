#pragma once

#include "models/catalog/station.h"
#include "models/result.h"
#include "services/player/media_player.h"
#include "services/player/video_controller.h"
#include "services/player/wait_list.h"
#include "services/streams/station_text_decoder.h"
#include "services/timeshift/stream_timeshift.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>
#include <QVariant>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

// The playback engine: owns one media player at a time, opens a station's
// stream, decides when it counts as started, turns libmpv's error lines into one text, follows the
// stream title, and records the stream. `changed()` follows every change of its state.
class StationPlayer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("created by the root view")

    Q_PROPERTY(QVariant currentStation READ currentStationValue NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QVariant lastError READ lastErrorValue NOTIFY changed)
    Q_PROPERTY(QVariant mediaTitle READ mediaTitleValue NOTIFY changed)
    Q_PROPERTY(VideoController* videoController READ videoController NOTIFY changed)
    Q_PROPERTY(bool videoMode READ videoMode NOTIFY changed)
    Q_PROPERTY(double volume READ volume NOTIFY changed)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    Q_PROPERTY(QVariant recordingPath READ recordingPathValue NOTIFY changed)
    Q_PROPERTY(qint64 recordingFileSize READ recordingFileSize NOTIFY changed)
    Q_PROPERTY(qint64 recordingDurationMs READ recordingDurationMs NOTIFY changed)

public:
    // The engine's fixed durations; tests shorten them.
    struct Timing {
        // A start's whole time: reading a playlist document, trying its entries, the buffering.
        std::chrono::milliseconds startLimit{20000};
        // How long an address may take to tell whether it answers with a playlist document.
        std::chrono::milliseconds documentLimit{5000};
        std::chrono::milliseconds startPoll{200};
        std::chrono::milliseconds errorDebounce{1500};
        std::chrono::milliseconds resumeGrace{4000};
        std::chrono::milliseconds recordingCheck{2000};
        // How long an existing recording file may stay empty before the recording counts as failed.
        std::chrono::milliseconds recordingEmptyLimit{90000};
        std::chrono::milliseconds recordingStopDelay{250};
        // How long a playing stream may send nothing before it counts as lost (libmpv's network
        // time limit, in whole seconds): the audio still buffered plays meanwhile.
        std::chrono::seconds stallLimit{18};
    };

    // Plays through libmpv with the specified durations.
    explicit StationPlayer(QObject* parent = nullptr);
    StationPlayer(MediaPlayer::Factory factory, Timing timing, QObject* parent = nullptr);
    ~StationPlayer() override;

    // Opens the station's stream (its addresses already resolved) and finishes once it plays; on
    // failure the state is reset and the failure's text is answered. An address that answers with a
    // playlist document plays the first of its entries that plays.
    QCoro::Task<Status> playStation(Station station, bool video);
    QCoro::Task<void> stop();
    QCoro::Task<void> pause();
    // Resumes the paused stream; one that was lost meanwhile is opened again.
    QCoro::Task<void> resume();
    // Opens the current station's stream again, with the same output, after it was lost; on failure
    // the station stays current, not playing, and the failure's text is answered.
    QCoro::Task<Status> reopen();
    // `level` from 0 to 1.
    QCoro::Task<void> setVolume(double level);
    // libmpv properties that hold for every player the engine makes (the sound's filter chain, the
    // output device): written to the current player now, and to each new one as it is configured.
    QCoro::Task<Status> setOutputProperty(QString name, QString value);
    QCoro::Task<Result<QString>> readPlayerProperty(QString name);
    void noteAppResumed();
    void dispose();

    // The timeshift: the minutes of the stream kept behind the play position (0: off), from the
    // next start on. Pausing goes on receiving; a new station starts with an empty buffer.
    void setTimeshiftMinutes(int minutes) { m_timeshift.setMinutes(minutes); }
    int timeshiftMinutes() const { return m_timeshift.minutes(); }
    StreamTimeshift& timeshift() { return m_timeshift; }
    // How far behind the live edge what is heard is; 0 with the timeshift off.
    QCoro::Task<Result<qint64>> behindLiveMs();
    // Moves within the buffer by `seconds` (negative: back), at most to the live edge.
    QCoro::Task<Status> seekLive(double seconds);
    QCoro::Task<Status> goLive();

    // Recording the playing stream to `path` through libmpv's stream-record.
    QCoro::Task<Status> startRecording(QString path);
    QCoro::Task<void> stopRecording();
    // Goes on recording into `path`: libmpv ends the current file and starts this one. On failure
    // the current file goes on.
    QCoro::Task<Status> continueRecordingIn(QString path);

    const std::optional<Station>& currentStation() const { return m_currentStation; }
    bool isPlaying() const { return m_isPlaying; }
    // The current station's stream ended by itself and has not been opened again.
    bool isStreamLost() const { return m_streamLost; }
    const std::optional<QString>& lastError() const { return m_lastError; }
    const std::optional<QString>& mediaTitle() const { return m_mediaTitle; }
    // The address libmpv plays: the station's, or the entry of its playlist document that played.
    const std::optional<QString>& streamAddress() const { return m_streamAddress; }
    VideoController* videoController() const { return m_videoController; }
    bool videoMode() const { return m_videoMode; }
    double volume() const { return m_volume; }
    bool isRecording() const { return m_isRecording; }
    // A stop of the recording is under way.
    bool recordingEnding() const { return m_recordingStopping; }
    const std::optional<QString>& recordingPath() const { return m_recordingPath; }
    // When the recording began, as a date; its duration runs on a monotonic clock.
    const std::optional<QDateTime>& recordingStartedAt() const { return m_recordingStartedAt; }
    // Size of the file being written; 0 when there is none.
    qint64 recordingFileSize() const;
    // Recorded time, paused time excluded.
    std::chrono::milliseconds recordingDuration() const;
    qint64 recordingDurationMs() const { return recordingDuration().count(); }

    // The encodings learnt of stations' titles, as kept in the preferences, and their restore.
    QStringList titleEncodings() const { return m_textDecoder.toStored(); }
    void restoreTitleEncodings(const QStringList& stored) { m_textDecoder.restore(stored); }

    // The current media player, for tests and the benchmark.
    MediaPlayer* mediaPlayer() const { return m_player.get(); }

    // The fixed rules, public for their tests.
    static const QStringList& requestHeaders();
    static bool isBenignMpvNoise(const QString& text);
    static std::optional<QString> cleanMediaTitle(const QString& raw, const std::optional<QString>& stationName);
    // libmpv names a stream that sends no title after the end of its address ("live.mp3", "4"):
    // that is no title of the station's.
    static bool isAddressStandIn(const QString& title, const QString& address);
    static QString resolveStreamUrl(const QString& url, const QString& marker, const QString& replacement);
    // With the build's stream override.
    static QString resolveStreamUrl(const QString& url);

    static constexpr char retryText[] = "Stream non avviato, riprova";
    static constexpr char notStartedText[] = "Stream non avviato";
    static constexpr char notPlayingText[] = "Avvia la riproduzione prima di registrare";
    static constexpr char notRecordingText[] = "Nessuna registrazione in corso";
    static constexpr char emptyRecordingText[] = "Registrazione non avviata (file vuoto). Riprova o cambia emittente.";

signals:
    void changed();
    // The stream asked for last is heard: its output began.
    void playbackBegan();
    // The current station's stream ended after it had played (the connection dropped, the server
    // ended the stream); the station stays current, not playing.
    void streamLost();
    // The recording into `path` stopped because its file could not be written; playback goes on.
    void recordingWriteFailed(const QString& path);
    // The audio device failed: it did not open or stopped taking sound (libmpv's error line).
    void audioOutputFailed(const QString& text);
    // A station's title taught a new encoding for it (`titleEncodings` changed).
    void titleEncodingLearned();

private:
    struct DeleteLater {
        void operator()(MediaPlayer* player) const;
    };

    void createPlayer(bool video);
    void startConfigureNative();
    QCoro::Task<void> configureNative(quint64 generation);
    QCoro::Task<void> ensureNativeReady();
    QCoro::Task<void> ensureVideoSink(bool video);
    QCoro::Task<Status> startAddress(Station station, QString address);
    QCoro::Task<Status> startStream(Station station, QString url, QDeadlineTimer deadline);
    QCoro::Task<bool> waitForPlayback(QDeadlineTimer deadline);
    void handleStreamError(const QString& text);
    bool shouldIgnoreStreamError(const QString& text) const;
    void observeMediaTitle(MediaPlayer* instance);
    void checkRecordingStarted();
    QCoro::Task<Status> setRecordTarget(QString path);
    void beginRecordingFile(const QString& path);

    void onPlayingChanged(bool playing);
    void onErrorLine(const QString& text);
    QCoro::Task<void> onRecordingWriteFailed(QString text);
    void onPlaybackEnded();
    void onMediaTitle(const QByteArray& raw);
    void onErrorDebounce();
    void notify() { emit changed(); }
    void onPlayerStateChanged() { m_stateWaiters.wakeAll(); }

    QVariant currentStationValue() const;
    QVariant lastErrorValue() const { return m_lastError ? QVariant(*m_lastError) : QVariant(); }
    QVariant mediaTitleValue() const { return m_mediaTitle ? QVariant(*m_mediaTitle) : QVariant(); }
    QVariant recordingPathValue() const { return m_recordingPath ? QVariant(*m_recordingPath) : QVariant(); }

    MediaPlayer::Factory m_factory;
    Timing m_timing;
    StreamTimeshift m_timeshift;

    std::unique_ptr<MediaPlayer, DeleteLater> m_player;
    QPointer<VideoController> m_videoController;
    bool m_videoMode = false;
    QMetaObject::Connection m_playingSubscription;
    QMetaObject::Connection m_errorSubscription;
    QMetaObject::Connection m_outputFailedSubscription;
    QMetaObject::Connection m_recordingWriteSubscription;
    QMetaObject::Connection m_bufferingSubscription;
    QMetaObject::Connection m_beganSubscription;
    QMetaObject::Connection m_endedSubscription;
    bool m_nativeReady = false;
    // Operations that wait for the native configuration, and start detections that wait for a
    // change of the player's flags.
    WaitList m_nativeWaiters{this};
    WaitList m_stateWaiters{this};
    quint64 m_nativeGeneration = 0;
    bool m_configuring = false;
    QList<std::pair<QString, QString>> m_outputProperties;
    bool m_titleObserved = false;
    QTimer m_errorDebounce;
    QString m_pendingError;
    // Monotonic, so that a change of the system clock neither stretches nor cuts the grace.
    QDeadlineTimer m_ignoreErrorsUntil;
    bool m_disposed = false;

    std::optional<Station> m_currentStation;
    bool m_isPlaying = false;
    bool m_starting = false; // between opening a stream and naming its station
    bool m_streamLost = false;
    // Counts the operations that replace what plays, so that a reopen that failed late leaves a
    // newer one alone.
    quint64 m_openGeneration = 0;
    std::optional<QString> m_lastError;
    std::optional<QString> m_mediaTitle;
    StationTextDecoder m_textDecoder;
    // The station whose stream is opened last: its titles are decoded with what it taught.
    QString m_titleStationKey;
    // The address opened last, whose end libmpv shows while the stream has no title.
    QString m_titleAddress;
    std::optional<QString> m_streamAddress;
    double m_volume = 80.0;

    bool m_isRecording = false;
    // From the request to stop recording until the recording has ended.
    bool m_recordingStopping = false;
    std::optional<QString> m_recordingPath;
    std::optional<QDateTime> m_recordingStartedAt;
    QElapsedTimer m_recordingClock;
    std::chrono::milliseconds m_pausedTotal{0};
    // Running while a recording is paused, invalid otherwise.
    QElapsedTimer m_pauseClock;
    // Checks that the file being recorded fills; owned here, so that it ends with the player.
    QTimer m_recordingCheck;
    std::chrono::milliseconds m_recordingChecked{0};
};
