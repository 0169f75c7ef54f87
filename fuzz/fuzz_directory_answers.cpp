// The community directory's answers: station lists, the country, language and tag lists, and the
// stations' stored form that the offline results and the favourites keep.

#include "fuzz_support.h"

#include "models/directory/directory_facet.h"
#include "models/directory/directory_station.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Holds for any station that the list reader accepts, so code that uses one need not check its
// address or counts again.
void checkStation(const DirectoryStation& station)
{
    // The id must already be in canonical form: making it canonical once more changes nothing.
    FUZZ_CHECK(DirectoryStation::canonicalUuid(station.uuid) == station.uuid);
    const QUrl address(station.playAddress());
    // QUrl gives the scheme in lower case, so an address that begins with "HTTP:" passes too.
    FUZZ_CHECK(address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https"));
    FUZZ_CHECK(station.bitrate >= 0 && station.votes >= 0 && station.clickCount >= 0);
    // What is kept offline reads back as the same station.
    const Result<DirectoryStation> again = DirectoryStation::fromJson(station.toJson());
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(again->toJson() == station.toJson());
    // Turning the entry into a catalog station must keep the address it plays from.
    const Station record = station.toStation(-1);
    FUZZ_CHECK(record.playUrl() == station.playAddress());
}

void stations(const QByteArray& bytes)
{
    const Result<QList<DirectoryStation>> list = DirectoryStation::listFromJson(bytes);
    if (!list)
        return;
    // Counts the elements with Qt's own parser. A document that is no array counts as 0, so if it
    // is accepted at all, its list must be empty.
    FUZZ_CHECK(list->size() == QJsonDocument::fromJson(bytes).array().size());
    for (const DirectoryStation& station : *list)
        checkStation(station);
}

// Reads the same bytes as each kind in turn; a refusal for one kind says nothing about the others,
// hence `continue` and not `return`.
void facets(const QByteArray& bytes)
{
    for (DirectoryFacet::Kind kind :
        {DirectoryFacet::Kind::Country, DirectoryFacet::Kind::Language, DirectoryFacet::Kind::Tag}) {
        const Result<QList<DirectoryFacet>> list = DirectoryFacet::listFromJson(kind, bytes);
        if (!list)
            continue;
        for (const DirectoryFacet& facet : *list)
            FUZZ_CHECK(!facet.name.isEmpty() && !facet.code.isEmpty() && facet.stationCount >= 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Reader = void (*)(const QByteArray&);
    static constexpr Reader readers[] = {stations, facets};
    const Fuzz::Input input = Fuzz::split(data, size, int(std::size(readers)));
    readers[input.choice](input.bytes);
    return 0;
}
