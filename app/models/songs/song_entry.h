#pragma once

#include <QString>
#include <QtGlobal>

// One title heard on a station: the title as decoded, where and when (UTC milliseconds) it started.
// A saved song is the same record, kept in its own list until the listener removes it.
struct SongEntry {
    qint64 id = 0;
    QString title;
    qint64 stationId = 0;
    QString stationName;
    QString logoUrl;
    qint64 heardAtMs = 0;

    bool operator==(const SongEntry&) const = default;
};
