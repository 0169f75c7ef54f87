/*
 * Builds the demo station catalog from constant tables and tells which track a station plays in a
 * given time slot. buildDemoCatalog() walks the seed table once, turns a row's position into the
 * station id, and derives figures such as play counts from mix() of that id. scheduleFor()
 * combines the show tables, the host names and the slot times into a week of programmes.
 * trackFor() does not need the built catalog: the same station id and slot number give the same
 * track.
 */
#include "demo_catalog.h"

#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace dev {

namespace {

// A row's place in the table gives the station id, starting at 1. The special ids in
// buildDemoCatalog() and the targets in idMerges rely on that order: a row inserted at the top
// would make id 7 Torino Jazz Club Radio instead of Vellora Video TV.
struct Seed {
    const char* name;
    const char* shortName; // nullptr: none
    const char* country; // as a real service would send it: codes, English or local names
    const char* genre;
    char region; // 'i' Italian, 'e' English, 'f' French, 's' Spanish programme names
};

// Countries are written in the several ways the client must normalise.
const std::array<Seed, 60> kSeeds{{
    {"Radio Aurora Milano", "Aurora", "IT", "Pop, Dance", 'i'},
    {"Onda Tirrenica", nullptr, "Italia", "Pop", 'i'},
    {"Radio Vesuvio Live", "Vesuvio", "Italy", "Canzone napoletana", 'i'},
    {"Laguna FM Venezia", "Laguna FM", "IT", "Jazz / Lounge", 'i'},
    {"Radio Dolomiti Folk", nullptr, "italia", "Folk", 'i'},
    {"Torino Jazz Club Radio", "TJC Radio", "IT", "Jazz", 'i'},
    {"Vellora Video TV", "Vellora TV", "IT", "Pop | Video", 'i'},
    {"Sicilia Sound", nullptr, "Italia", "World; Pop", 'i'},
    {"Radio Arno Firenze", "Arno", "IT", "Classica", 'i'},
    {"Bologna Indie Wave", nullptr, "ITA", "Indie, Rock", 'i'},
    {"Roma Classica 24", "Classica 24", "IT", "Classica", 'i'},
    {"Radio Sardegna Blu", nullptr, "Italia", "Pop", 'i'},
    {"Puglia Beats", nullptr, "IT", "Elettronica", 'i'},
    {"Radio Trentino Notizie", "RTN", "Italy", "News, Talk", 'i'},
    {"Genova Porto Radio", nullptr, "IT", "Cantautori", 'i'},
    {"Radio Titano", nullptr, "SM", "Pop", 'i'},
    {"Calabria Folk Radio", nullptr, "IT", "Folk / World", 'i'},
    {"Marche Lounge", nullptr, "Italia", "Lounge, Chillout", 'i'},
    {"London Night Drive", "Night Drive", "GB", "Electronic, Synthwave", 'e'},
    {"Manchester Northern Soul", nullptr, "United Kingdom", "Soul", 'e'},
    {"Vellora Live Sessions", "Live Sessions", "UK", "Live | Video", 'e'},
    {"Glasgow Ceilidh FM", nullptr, "England", "Folk", 'e'},
    {"Bristol Bass Radio", nullptr, "GB", "Drum and Bass; Electronic", 'e'},
    {"New York Jazz Loft", "Jazz Loft", "US", "Jazz", 'e'},
    {"Nashville Twang", nullptr, "United States", "Country", 'e'},
    {"Chicago Blues Line", nullptr, "USA", "Blues", 'e'},
    {"LA Sunset Chill", "Sunset Chill", "US", "Chillout, Lounge", 'e'},
    {"Seattle Rain Radio", nullptr, "US", "Indie / Alternative", 'e'},
    {"Austin Indie 101", nullptr, "United States of America", "Indie, Rock", 'e'},
    {"New Orleans Brass", nullptr, "US", "Jazz, Brass", 'e'},
    {"Boston Public Classical", "BPC", "US", "Classical", 'e'},
    {"Dublin Trad Radio", nullptr, "IE", "Folk, Irish", 'e'},
    {"Radio Static Test", nullptr, "US", "Experimental", 'e'},
    {"Paris Chanson", nullptr, "FR", "Chanson", 'f'},
    {"Lyon Électro", nullptr, "France", "Électro", 'f'},
    {"Marseille Rap Radio", "MRR", "FR", "Rap, Hip-Hop", 'f'},
    {"Bordeaux Jazz & Vin", nullptr, "francia", "Jazz", 'f'},
    {"Radio Bretagne Celtique", nullptr, "FR", "Celtique / Folk", 'f'},
    {"Nice Riviera Lounge", nullptr, "FR", "Lounge", 'f'},
    {"Toulouse Info Continu", "TIC", "France", "Info; Talk", 'f'},
    {"Lille Rock Nord", nullptr, "FR", "Rock", 'f'},
    {"Bruxelles Ondes", nullptr, "BE", "Pop, Chanson", 'f'},
    {"Genève Classique", nullptr, "CH", "Classique", 'f'},
    {"Montréal Francophone", nullptr, "CA", "Pop francophone", 'f'},
    {"Monaco Riviera Radio", nullptr, "MC", "Variété", 'f'},
    {"Madrid Flamenco Vivo", "Flamenco Vivo", "ES", "Flamenco", 's'},
    {"Barcelona Beats", nullptr, "Spain", "Electrónica, Dance", 's'},
    {"Radio Andalucía Sol", nullptr, "España", "Pop", 's'},
    {"Valencia Fallas FM", nullptr, "ES", "Pop; Fiesta", 's'},
    {"Bilbao Rock Irratia", nullptr, "spagna", "Rock", 's'},
    {"México Ranchera", nullptr, "MX", "Ranchera, Regional mexicano", 's'},
    {"Buenos Aires Tango", "BA Tango", "AR", "Tango", 's'},
    {"Bogotá Cumbia", nullptr, "CO", "Cumbia, Tropical", 's'},
    {"Santiago Andes Radio", nullptr, "CL", "Folk andino", 's'},
    {"Lima Criolla", nullptr, "PE", "Música criolla", 's'},
    {"Montevideo Candombe", nullptr, "UY", "Candombe / World", 's'},
    {"Caracas Salsa Brava", nullptr, "VE", "Salsa", 's'},
    {"Quito Andina", nullptr, "EC", "Andina", 's'},
    {"Guadalajara Mariachi", nullptr, "México", "Mariachi", 's'},
    {"Sevilla Noticias", nullptr, "ES", "Noticias, Talk", 's'},
}};

// Deterministic variety without a random source: the same data folder on every machine.
quint32 mix(quint64 value)
{
    // The shifts bring high bits down and the multiplications carry low bits up, so neighbouring
    // ids give very different results. Unsigned overflow wraps by definition, which keeps the
    // result equal on every platform. Zero maps to zero.
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return static_cast<quint32>(value);
}

// The show tables are indexed by time slot, before the shifts in scheduleFor(). Those shifts also
// reach the eighth name, which has no slot of its own. A new table needs the same length, because
// showsFor() returns them all as one array type.
const std::array<const char*, 8> kItalianShows{"Buongiorno Italia", "Caffè e musica", "Mezzogiorno in onda",
    "Pomeriggio insieme", "Strade di casa", "Serata d'autore", "Notturno", "Il giro del mondo"};
const std::array<const char*, 8> kEnglishShows{"Morning Drive", "Coffee Break", "Lunchtime Mix", "Afternoon Session",
    "Rush Hour", "Evening Lounge", "Late Night Grooves", "World Tour"};
const std::array<const char*, 8> kFrenchShows{"Le Réveil", "Café Crème", "Midi Musique", "L'Après-midi",
    "Retour au bercail", "Soirée Jazz", "Nuit Blanche", "Tour du monde"};
const std::array<const char*, 8> kSpanishShows{"Buenos Días", "Café con Leche", "Mediodía Musical", "La Tarde",
    "Vuelta a Casa", "Noche de Estrellas", "Madrugada", "Vuelta al Mundo"};
const std::array<const char*, 10> kHosts{"Giulia Rossi", "Marco Bianchi", "Sophie Martin", "James Carter",
    "Lucía Fernández", "Chiara Esposito", "Oliver Smith", "Camille Dubois", "Diego Ramírez", "Elena Conti"};
// Paired by index with kEndTimes, where each slot ends as the next begins. The last slot runs from
// 23:00 past midnight to 02:00, so its end reads smaller than its start, and nothing is scheduled
// from 02:00 to 06:00.
const std::array<const char*, 7> kStartTimes{"06:00", "09:00", "12:00", "14:30", "17:00", "20:00", "23:00"};
const std::array<const char*, 7> kEndTimes{"09:00", "12:00", "14:30", "17:00", "20:00", "23:00", "02:00"};

// The length matters to trackFor(), whose step of 5 must share no factor with it: with 15 entries
// a station would cycle through only three tracks.
const std::array<Track, 16> kTracks{{
    {QStringLiteral("Aurora Vale"), QStringLiteral("Luce del mattino")},
    {QStringLiteral("The Night Owls"), QStringLiteral("City Lights")},
    {QStringLiteral("Camille Roux"), QStringLiteral("Sous la pluie")},
    {QStringLiteral("Los Faroles"), QStringLiteral("Noche de verano")},
    {QStringLiteral("Marco Onda"), QStringLiteral("Mare d'inverno")},
    {QStringLiteral("Blue Harbour"), QStringLiteral("Slow Tide")},
    {QStringLiteral("Les Étoiles"), QStringLiteral("Café du port")},
    {QStringLiteral("Sol y Sombra"), QStringLiteral("Camino largo")},
    {QStringLiteral("Quartetto Nove"), QStringLiteral("Notturno in Do")},
    {QStringLiteral("Velvet Static"), QStringLiteral("Radio Heart")},
    {QStringLiteral("Jules & Anaïs"), QStringLiteral("Dernier métro")},
    {QStringLiteral("Banda del Sur"), QStringLiteral("Cumbia del río")},
    {QStringLiteral("Laguna Trio"), QStringLiteral("Acqua alta")},
    {QStringLiteral("Northern Lines"), QStringLiteral("Rainy Platform")},
    {QStringLiteral("Orchestre Léger"), QStringLiteral("Valse n° 3")},
    {QStringLiteral("Rosa Marín"), QStringLiteral("Corazón de papel")},
}};

// An unlisted letter gets the Italian names, just as 'i' does.
const std::array<const char*, 8>& showsFor(char region)
{
    switch (region) {
    case 'e':
        return kEnglishShows;
    case 'f':
        return kFrenchShows;
    case 's':
        return kSpanishShows;
    default:
        return kItalianShows;
    }
}

// Yields 49 programmes, seven slots on each of seven days, ordered by day and then by start time.
QJsonArray scheduleFor(qint64 id, char region)
{
    QJsonArray items;
    const auto& shows = showsFor(region);
    for (int weekday = 0; weekday < 7; ++weekday) {
        for (int slot = 0; slot < static_cast<int>(kStartTimes.size()); ++slot) {
            // The factors keep the inputs apart: weekday * 31 + slot is at most 6 * 31 + 6 = 192,
            // below 977, so no two programmes in the catalog hash the same number.
            const quint32 r = mix(static_cast<quint64>(id) * 977 + static_cast<quint64>(weekday) * 31 + slot);
            // The title index is the slot, moved on by one when r is odd. On days 5 and 6, adding
            // 7 modulo 8 also steps back by one, which gives those days a different line-up. For
            // slot 6 with an odd r, day 1 gets (6 + 1) % 8 = 7 and day 5 gets (6 + 7 + 1) % 8 = 6.
            QJsonObject item{
                {QStringLiteral("title"),
                    QString::fromUtf8(shows[(slot + (weekday >= 5 ? 7 : 0) + r % 2) % shows.size()])},
                {QStringLiteral("weekday"), weekday},
                {QStringLiteral("startTime"), QLatin1String(kStartTimes[slot])},
                {QStringLiteral("endTime"), QLatin1String(kEndTimes[slot])},
            };
            // When r is a multiple of 4 the programme has no host, and the key is left out instead
            // of being set to null.
            if (r % 4 != 0)
                item.insert(QStringLiteral("host"), QString::fromUtf8(kHosts[r % kHosts.size()]));
            items.append(item);
        }
    }
    return items;
}

} // namespace

DemoCatalog buildDemoCatalog()
{
    DemoCatalog catalog;
    // The creation dates of the first 55 stations count from here: 17 days per row, plus 0 to 10
    // days and less than two hours taken from r. The extra never reaches 17 days, so these
    // stations are created in id order.
    const QDateTime firstDay(QDate(2022, 3, 1), QTime(9, 0), QTimeZone::utc());
    for (qsizetype i = 0; i < static_cast<qsizetype>(kSeeds.size()); ++i) {
        const Seed& seed = kSeeds[i];
        const qint64 id = i + 1;
        const quint32 r = mix(static_cast<quint64>(id));
        // A missing short name is written as an explicit JSON null. The play count lies between 40
        // and 40 + 3999 * 12 = 48028: r % 4000 is the base, and the top bits of r choose a
        // multiplier from 1 to 12.
        QJsonObject station{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), QString::fromUtf8(seed.name)},
            {QStringLiteral("shortName"),
                seed.shortName ? QJsonValue(QString::fromUtf8(seed.shortName)) : QJsonValue()},
            {QStringLiteral("playUrl"), QStringLiteral("/s/%1").arg(id)},
            {QStringLiteral("logoUrl"), QStringLiteral("/logos/%1.svg").arg(id)},
            {QStringLiteral("genre"), QString::fromUtf8(seed.genre)},
            {QStringLiteral("country"), QString::fromUtf8(seed.country)},
            {QStringLiteral("playCount"), static_cast<qint64>(40 + (r % 4000) * (1 + (r >> 20) % 12))},
            {QStringLiteral("hls"), false},
            {QStringLiteral("secure"), true},
            {QStringLiteral("hasVideo"), false},
        };
        // The last five joined recently; the rest are spread over the years before.
        const QDateTime created = i >= static_cast<qsizetype>(kSeeds.size()) - 5
            ? QDateTime::currentDateTimeUtc().addDays(-(kSeeds.size() - i) * 3).addSecs(-(r % 3600))
            : firstDay.addDays(i * 17 + r % 11).addSecs(r % 7200);
        // One station carries the older spelling of the key, as the service's older records do.
        station.insert(id == 12 ? QStringLiteral("CreatedAt") : QStringLiteral("createdAt"),
            created.toUTC().toString(Qt::ISODateWithMs));
        // The prefix is what keeps a key private, because DevService::wireStation() filters by it;
        // a new internal key needs it too.
        station.insert(QStringLiteral("devRegion"), QString(QLatin1Char(seed.region)));
        station.insert(QStringLiteral("devStream"), QStringLiteral("audio"));

        // insert() replaces an existing key, so these branches override the defaults set above.
        // videoKind tells which key holds the source: "stream" comes with videoPlayUrl, "youtube"
        // with youtubeId.
        if (id == 7) {
            station.insert(QStringLiteral("hasVideo"), true);
            station.insert(QStringLiteral("videoKind"), QStringLiteral("stream"));
            station.insert(QStringLiteral("videoPlayUrl"), QStringLiteral("/v/7"));
        } else if (id == 21) {
            station.insert(QStringLiteral("hasVideo"), true);
            station.insert(QStringLiteral("videoKind"), QStringLiteral("youtube"));
            station.insert(QStringLiteral("youtubeId"), QStringLiteral("jfKfPfyJRdk"));
        } else if (id == 33) {
            station.insert(QStringLiteral("devStream"), QStringLiteral("fail"));
        }
        catalog.stations.append(station);

        // Every fifth station publishes no schedule.
        if (id % 5 != 0)
            catalog.schedules.insert(QString::number(id), scheduleFor(id, seed.region));
    }
    // Stations that the service once had twice: the old ids now point at the ones kept.
    catalog.idMerges = QJsonObject{
        {QStringLiteral("101"), 1},
        {QStringLiteral("117"), 24},
        {QStringLiteral("142"), 46},
    };
    return catalog;
}

Track trackFor(qint64 stationId, qint64 slot)
{
    // An odd step through 16 tracks: two neighbouring slots never play the same one.
    const quint64 start = mix(static_cast<quint64>(stationId));
    // As 5 and 16 share no factor, a station goes through all 16 tracks before one repeats. With
    // start % 16 = 14, slots 0, 1 and 2 give entries 14, 3 and 8. The sum may wrap at 2^64 without
    // disturbing the sequence, because 16 divides 2^64.
    return kTracks[(start + static_cast<quint64>(slot) * 5) % kTracks.size()];
}

} // namespace dev
