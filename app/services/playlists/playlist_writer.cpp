/*
 * Builds the playlist text in memory, one block of lines per entry, and encodes it as UTF-8 at the
 * end.
 */
#include "services/playlists/playlist_writer.h"

namespace {

QString oneLine(const QString& text)
{
    QString line = text;
    // Each character is replaced on its own, so "A\r\nB" becomes "A", two spaces, "B".
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

} // namespace

QByteArray PlaylistWriter::write(const QList<PlaylistEntry>& entries, PlaylistFormat format)
{
    // Every format but PLS is written as M3U.
    return format == PlaylistFormat::Pls ? writePls(entries) : writeM3u(entries);
}

QByteArray PlaylistWriter::writeM3u(const QList<PlaylistEntry>& entries)
{
    QString out = QStringLiteral("#EXTM3U\n");
    for (const PlaylistEntry& entry : entries) {
        // A length of -1 marks a stream without a known end.
        out += QStringLiteral("#EXTINF:-1,%1\n").arg(oneLine(entry.title));
        out += oneLine(entry.address) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray PlaylistWriter::writePls(const QList<PlaylistEntry>& entries)
{
    QString out = QStringLiteral("[playlist]\n");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype n = i + 1;
        // PLS numbers start at 1. The number is filled in before the text, so a "%2" within an
        // address or title is left as it is.
        out += QStringLiteral("File%1=%2\n").arg(n).arg(oneLine(entries[i].address));
        out += QStringLiteral("Title%1=%2\n").arg(n).arg(oneLine(entries[i].title));
        out += QStringLiteral("Length%1=-1\n").arg(n);
    }
    out += QStringLiteral("NumberOfEntries=%1\nVersion=2\n").arg(entries.size());
    return out.toUtf8();
}
