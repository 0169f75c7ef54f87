#pragma once

#include <QString>

#include <optional>

// The playlist file formats: M3U (and its UTF-8 variant M3U8), PLS, XSPF and ASX.
enum class PlaylistFormat { M3u, Pls, Xspf, Asx };

namespace PlaylistFormats {
// The format named by a file's extension, case-insensitively; none for any other.
std::optional<PlaylistFormat> fromPath(const QString& path);
// The format named "m3u" or "pls", those the favourites are written in; none for any other.
std::optional<PlaylistFormat> exportFormatNamed(const QString& name);
} // namespace PlaylistFormats
