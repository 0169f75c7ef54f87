#pragma once

#include <QString>

#include <functional>

class QObject;

// The system media session (media keys, the shell's now-playing panel). The state tolerates its
// absence: a platform without one passes no bridge.
class MediaSessionBridge {
public:
    enum class Status { stopped, paused, playing };

    // What the session's buttons ask of playback.
    struct Controls {
        std::function<void()> play;
        std::function<void()> pause;
        std::function<void()> playPause;
        std::function<void()> stop;
        std::function<void()> next;
        std::function<void()> previous;
        std::function<void(double)> setVolume;
        // Brings the program's window to the front, also from the tray.
        std::function<void()> raise;
        // Ends the program.
        std::function<void()> quit;
    };

    virtual ~MediaSessionBridge() = default;

    virtual void bindControls(Controls controls) = 0;
    // A list of stations for sessions that browse; `source` is the catalog.
    virtual void bindBrowse(QObject* source) = 0;
    virtual void notifyBrowseChanged() = 0;
    // What plays now; `artworkUrl` may be empty.
    virtual void setMetadata(
        const QString& artworkUrl, const QString& subtitle, const QString& title, const QString& stationName)
        = 0;
    // `volume` from 0 to 1.
    virtual void setPlayback(Status status, double volume) = 0;
    // Whether next and previous have stations to move to.
    virtual void setCanSkip(bool canSkip) = 0;
    virtual void dispose() = 0;
};
