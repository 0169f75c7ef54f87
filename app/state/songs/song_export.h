#pragma once

#include "models/songs/song_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Both lists of songs as a file: CSV (one row per song, its list in the first column) or JSON (an
// object with "heard" and "saved").
class SongExport {
public:
    enum class Format { Csv, Json };

    static std::optional<Format> formatNamed(const QString& name);
    static QByteArray csv(const QList<SongEntry>& heard, const QList<SongEntry>& saved);
    static QByteArray json(const QList<SongEntry>& heard, const QList<SongEntry>& saved);
    // Writes the file whole or not at all; false when it could not be written.
    static bool write(const QString& path, Format format, const QList<SongEntry>& heard, const QList<SongEntry>& saved);
    // A field as CSV holds it: quoted when needed; a text that a spreadsheet would take for a formula
    // starts with an apostrophe.
    static QString csvField(const QString& text);
};
