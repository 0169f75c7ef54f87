#pragma once

#include <QList>
#include <QString>

// One station of a playlist file: its stream address and the name the file gives it (may be empty).
struct PlaylistEntry {
    QString title;
    QString address;
};

// An entry of a playlist file that names no stream this program can play.
struct SkippedPlaylistEntry {
    enum class Reason {
        LocalPath, // a relative or absolute file path, not an address
        UnsupportedScheme, // an address other than http or https
        MissingAddress, // an entry without its address (a PLS title without File, an XSPF track without location)
        Malformed, // control characters (a line break inside an XSPF location): no address, and no line of a file
    };
    // What the file says of it: the address, or the title or number of an entry without one.
    QString text;
    Reason reason;
};

// What a playlist file holds, in file order.
struct Playlist {
    QList<PlaylistEntry> entries;
    QList<SkippedPlaylistEntry> skipped;
};
