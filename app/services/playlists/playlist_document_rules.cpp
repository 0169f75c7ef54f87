#include "services/playlists/playlist_document_rules.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace {

QByteArray mediaType(const QByteArray& contentType)
{
    return contentType.split(';').first().trimmed().toLower();
}

bool isOneOf(const QByteArray& type, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return type == name; });
}

bool isM3uType(const QByteArray& type)
{
    return isOneOf(
        type, {"audio/x-mpegurl", "audio/mpegurl", "application/x-mpegurl", "application/vnd.apple.mpegurl"});
}

// The text after a byte order mark and white space, lower-cased: enough to see a signature.
QByteArray start(const QByteArray& bytes)
{
    QByteArray text = bytes.left(1024);
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    return text.trimmed().toLower();
}

} // namespace

bool PlaylistDocumentRules::mayBeDocument(const QUrl& address)
{
    static const char* const streamSuffixes[]
        = {"mp3", "aac", "aacp", "ogg", "oga", "opus", "flac", "wav", "m4a", "mp4", "ts", "mkv", "webm"};
    const QString suffix = QFileInfo(address.path()).suffix().toLower();
    return std::none_of(std::begin(streamSuffixes), std::end(streamSuffixes),
        [&](const char* s) { return suffix == QLatin1String(s); });
}

bool PlaylistDocumentRules::mayBeginDocument(const QByteArray& firstBytes)
{
    static const char* const beginnings[] = {"#extm3u", "[playlist]", "<", "http://", "https://"};
    const QByteArray head = start(firstBytes);
    return head.isEmpty() || std::any_of(std::begin(beginnings), std::end(beginnings), [&](const char* b) {
        const QByteArray beginning(b);
        return head.startsWith(beginning) || beginning.startsWith(head);
    });
}

std::optional<PlaylistFormat> PlaylistDocumentRules::formatOf(
    const QByteArray& contentType, const QUrl& address, const QByteArray& firstBytes)
{
    const QByteArray head = start(firstBytes);
    // HLS starts like an M3U list but carries its own tags; libmpv plays it as a stream.
    if (firstBytes.contains("#EXT-X-"))
        return std::nullopt;
    if (head.startsWith("#extm3u"))
        return PlaylistFormat::M3u;
    if (head.startsWith("[playlist]"))
        return PlaylistFormat::Pls;
    if (head.startsWith("<asx"))
        return PlaylistFormat::Asx;
    if (head.startsWith("<?xml") || head.startsWith("<playlist")) {
        if (head.contains("<asx"))
            return PlaylistFormat::Asx;
        if (head.contains("<playlist"))
            return PlaylistFormat::Xspf;
        return std::nullopt;
    }
    // Without a signature: a plain list of addresses, one a line, when the type or, for an answer
    // of no particular type, the extension says so.
    if (!head.startsWith("http://") && !head.startsWith("https://"))
        return std::nullopt;
    const QByteArray type = mediaType(contentType);
    const bool untyped = type.isEmpty() || type == "application/octet-stream";
    if (isM3uType(type) || type.startsWith("text/")
        || (untyped && PlaylistFormats::fromPath(address.path()) == PlaylistFormat::M3u))
        return PlaylistFormat::M3u;
    return std::nullopt;
}
