#include "models/songs/song_title_split.h"

#include <array>

SongTitleParts SongTitleParts::split(const QString& text)
{
    const QString whole = text.simplified();
    static const std::array<QString, 3> separators{
        QStringLiteral(" - "), QStringLiteral(" \u2013 "), QStringLiteral(" \u2014 ")};
    // The first separator in the text wins, so "A - B - C" is artist A and song "B - C".
    qsizetype at = -1;
    qsizetype length = 0;
    for (const QString& separator : separators) {
        const qsizetype found = whole.indexOf(separator);
        if (found >= 0 && (at < 0 || found < at)) {
            at = found;
            length = separator.size();
        }
    }
    if (at > 0) {
        const QString artist = whole.left(at).trimmed();
        const QString title = whole.mid(at + length).trimmed();
        if (!artist.isEmpty() && !title.isEmpty())
            return {artist, title, artist + QLatin1Char(' ') + title};
    }
    return {QString(), whole, whole};
}
