#pragma once

#include "services/playlists/playlist.h"
#include "services/playlists/playlist_format.h"

#include <QByteArray>
#include <QList>

// Writes stations as an M3U (extended, UTF-8) or PLS file; XSPF is only read. Line breaks in a name
// become spaces, so that a name never starts a line of its own.
class PlaylistWriter {
public:
    static QByteArray write(const QList<PlaylistEntry>& entries, PlaylistFormat format);

private:
    static QByteArray writeM3u(const QList<PlaylistEntry>& entries);
    static QByteArray writePls(const QList<PlaylistEntry>& entries);
};
