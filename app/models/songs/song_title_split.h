#pragma once

#include <QString>

// A title as artist and song, by the usual "Artist - Title" forms (hyphen, en dash or em dash with a
// space on each side). "Title by Artist" is not split: too many song names hold "by".
struct SongTitleParts {
    QString artist; // empty when the title cannot be split
    QString title;
    // What a search asks for: "artist title" when split, the whole title otherwise.
    QString query;

    bool operator==(const SongTitleParts&) const = default;

    static SongTitleParts split(const QString& text);
};
