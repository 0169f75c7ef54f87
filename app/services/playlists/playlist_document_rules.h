#pragma once

#include "services/playlists/playlist_format.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

// When a station's address answers with a playlist document instead of a stream, and how far the
// player follows one.
namespace PlaylistDocumentRules {

// A document is read whole up to this size; a larger answer is no station's playlist.
inline constexpr qint64 maxDocumentBytes = 64 * 1024;
// Entries tried at most for one address, nested documents' entries included.
inline constexpr int maxEntries = 10;
// A document's entry may be a document itself; that one's entries must be streams.
inline constexpr int maxDepth = 2;

// Whether the address may name a document: not when its extension is one of a stream's.
bool mayBeDocument(const QUrl& address);
// Whether a body beginning with these bytes may still be a document (a signature, or an address
// line, may follow), so that it is read on: a stream's first bytes end the wait at once, whatever
// its Content-Type says.
bool mayBeginDocument(const QByteArray& firstBytes);
// The document format of an answer, from its first bytes, its Content-Type and the address's
// extension, in that order of weight; none for a stream. HLS is a stream: libmpv plays it.
std::optional<PlaylistFormat> formatOf(
    const QByteArray& contentType, const QUrl& address, const QByteArray& firstBytes);

} // namespace PlaylistDocumentRules
