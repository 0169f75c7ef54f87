// Playlist files that the listener imports and documents that stations' addresses answer: M3U, PLS,
// XSPF and ASX, from anywhere.

#include "fuzz_support.h"

#include "services/playlists/playlist_reader.h"
#include "services/playlists/playlist_writer.h"

#include <QUrl>

namespace {

constexpr PlaylistFormat formats[]
    = {PlaylistFormat::M3u, PlaylistFormat::Pls, PlaylistFormat::Xspf, PlaylistFormat::Asx};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Fuzz::Input input = Fuzz::split(data, size, int(std::size(formats)));
    const Result<Playlist> read = PlaylistReader::read(input.bytes, formats[input.choice]);
    if (!read)
        return 0;
    // Only web addresses become stations.
    for (const PlaylistEntry& entry : read.value().entries) {
        const QString scheme = QUrl(entry.address, QUrl::StrictMode).scheme().toLower();
        FUZZ_CHECK(scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    }
    // The entries written as the favourites' export formats read back with the same addresses.
    for (const PlaylistFormat format : {PlaylistFormat::M3u, PlaylistFormat::Pls}) {
        const Result<Playlist> again
            = PlaylistReader::read(PlaylistWriter::write(read.value().entries, format), format);
        FUZZ_CHECK(again.ok());
        FUZZ_CHECK(again.value().entries.size() == read.value().entries.size());
        for (qsizetype i = 0; i < again.value().entries.size(); ++i)
            FUZZ_CHECK(again.value().entries.at(i).address == read.value().entries.at(i).address);
    }
    return 0;
}
