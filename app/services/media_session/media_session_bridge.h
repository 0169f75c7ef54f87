#pragma once

#include <QString>

// The system media session (media keys, the shell's now-playing panel). The state tolerates its
// absence: a platform without one passes no bridge.
class MediaSessionBridge {
public:
    virtual ~MediaSessionBridge() = default;

    // What plays now; `artworkUrl` may be empty.
    virtual void setMetadata(const QString& artworkUrl, const QString& subtitle, const QString& title) = 0;
    virtual void dispose() = 0;
};
