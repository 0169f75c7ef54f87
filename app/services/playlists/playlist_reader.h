#pragma once

#include "models/result.h"
#include "services/playlists/playlist.h"
#include "services/playlists/playlist_format.h"

#include <QByteArray>

// Reads the stations of a playlist file's bytes. Entries that name no http or https address are
// listed as skipped; a file that is not of the format at all fails.
class PlaylistReader {
public:
    static Result<Playlist> read(const QByteArray& data, PlaylistFormat format);

    // A PLS file's NumberOfEntries counts its unfilled numbers as skipped entries up to this many: a
    // count of billions is no playlist and must not cost billions of entries.
    static constexpr int maxDeclaredEntries = 1000;

private:
    static Result<Playlist> readM3u(const QString& text);
    static Result<Playlist> readPls(const QString& text);
    static Result<Playlist> readXspf(const QByteArray& data);
    static Result<Playlist> readAsx(const QString& text);
};
