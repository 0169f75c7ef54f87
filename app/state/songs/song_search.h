#pragma once

#include "models/songs/song_entry.h"

#include <QList>
#include <QString>
#include <QStringList>

// Search as you type over songs: every word of the query must appear in the title or the station's
// name, regardless of case and accents. The texts are folded once, when the list is set.
class SongSearch {
public:
    void setEntries(const QList<SongEntry>& entries);
    void prepend(const SongEntry& entry);
    void removeAt(qsizetype index);

    // The indexes of the entries that match, in list order; all of them for an empty query.
    QList<qsizetype> matches(const QString& query) const;

    // Lower case, without accents, spaces simplified.
    static QString fold(const QString& text);

private:
    static QString haystack(const SongEntry& entry);

    QStringList m_folded;
};
