#pragma once

#include "models/result.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>

class VideoController;

// What the player engine needs of an embedded media player. One instance
// plays one stream at a time; it lives on the UI thread and never blocks it.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    // The fixed configuration of an instance; only the video output varies.
    struct Config {
        bool video = false;
    };
    using Factory = std::function<std::unique_ptr<MediaPlayer>(const Config&)>;

    using QObject::QObject;
    ~MediaPlayer() override = default;

    // Loads `url` with the given request headers ("Name: value" each) and starts playing it,
    // replacing whatever was loaded. Finishes once libmpv accepted the request.
    virtual QCoro::Task<Status> open(QString url, QStringList headers) = 0;
    virtual QCoro::Task<Status> play() = 0;
    virtual QCoro::Task<Status> pause() = 0;
    // Unloads the current stream.
    virtual QCoro::Task<Status> stop() = 0;
    // Moves the play position to `seconds` of the stream's time line (within libmpv's cache for a live
    // stream).
    virtual QCoro::Task<Status> seekTo(double seconds) = 0;
    // `volume` on the scale 0 to 100.
    virtual QCoro::Task<Status> setVolume(double volume) = 0;
    // Writes a libmpv property as text; fails when libmpv refuses it.
    virtual QCoro::Task<Status> setProperty(QString name, QString value) = 0;
    // Reads a libmpv property as text (a list or a map as JSON).
    virtual QCoro::Task<Result<QString>> readProperty(QString name) = 0;
    // Calls `callback` with the stream title each time it changes, as the bytes the stream sent (not
    // necessarily UTF-8). One observation per instance.
    virtual Status observeMediaTitle(std::function<void(const QByteArray&)> callback) = 0;

    // A stream is loaded and libmpv's pause is off.
    virtual bool playing() const = 0;
    // libmpv waits for data: paused-for-cache, or core-idle while playback has not begun.
    virtual bool buffering() const = 0;

    // The video output bound to this instance; null unless created with video.
    virtual VideoController* videoController() const = 0;

    // Stops and releases libmpv. The instance answers every later call with a failure.
    virtual Status dispose() = 0;

signals:
    // Only real changes of `playing()`.
    void playingChanged(bool playing);
    // Only real changes of `buffering()`.
    void bufferingChanged(bool buffering);
    // The loaded stream's output began (libmpv's playback restart): from here on it is heard.
    void playbackBegan();
    // libmpv log lines of level "error" from the modules that matter.
    void errorLine(const QString& text);
    // The recording file could not be written (a full disk, a file grown past what is allowed).
    void recordingWriteFailed(const QString& text);
    // The audio output's error lines: the device did not open or stopped taking sound.
    void outputFailed(const QString& text);
    // The loaded stream ended by itself after its output began: the server closed it or the
    // connection failed. A stop or a new open is no such end.
    void playbackEnded();
};
