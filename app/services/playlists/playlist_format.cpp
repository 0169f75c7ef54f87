/*
 * Maps a path's extension or a typed name to a PlaylistFormat by comparing lower-cased text with
 * fixed words. More formats are recognised from a path than by name, and no match gives nullopt,
 * not a default.
 */
#include "services/playlists/playlist_format.h"

#include <QFileInfo>

std::optional<PlaylistFormat> PlaylistFormats::fromPath(const QString& path)
{
    // Only the text after the last dot counts: "a.b.M3U8" gives "m3u8".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8"))
        return PlaylistFormat::M3u;
    if (suffix == QLatin1String("pls"))
        return PlaylistFormat::Pls;
    if (suffix == QLatin1String("xspf"))
        return PlaylistFormat::Xspf;
    if (suffix == QLatin1String("asx"))
        return PlaylistFormat::Asx;
    return std::nullopt;
}

std::optional<PlaylistFormat> PlaylistFormats::exportFormatNamed(const QString& name)
{
    const QString lower = name.trimmed().toLower();
    if (lower == QLatin1String("m3u"))
        return PlaylistFormat::M3u;
    if (lower == QLatin1String("pls"))
        return PlaylistFormat::Pls;
    return std::nullopt;
}
