/*
 * Builds a list of made-up stations from fixed word tables and a seeded random generator. A single
 * generator feeds each choice in turn, so a field depends on the draws before it. Adding, removing
 * or reordering a draw, or resizing a table, changes the catalogs that existing seeds give, and
 * figures taken before and after no longer compare.
 */
#include "generated_catalog.h"

#include "models/catalog/country_names.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {

const char* const nameFirst[] = {"Radio", "Rádio", "Радио", "Ράδιο", "ラジオ", "电台", "راديو", "רדיו", "रेडियो",
    "Antenne", "Onda", "Canal", "Stazione", "Klassik", "Jazz", "Λάμψη", "Эхо"};
const char* const nameSecond[]
    = {"Città", "Милан", "Αθήνα", "東京", "北京", "القاهرة", "תל אביב", "मुंबई", "Köln", "São Paulo", "Zürich", "Kraków",
        "Málaga", "Montréal", "Dublin", "Nova", "Sole", "Mare", "Bayern 3", "Centro", "Ñandú", "Łódź"};
const char* const genres[] = {"Pop", "Rock", "Jazz", "Classical", "News", "Talk", "Hip Hop", "Electronic", "Dance",
    "Country", "Blues", "Reggae", "Latin", "Folk", "Metal", "Ambient", "Schlager", "Chanson", "Musica italiana",
    "Spoken Word", "Lounge", "80s"};
const char* const separators[] = {", ", "; ", " / ", " | "};
const char* const countries[]
    = {"IT", "Italia", "de", "United States", "USA", "FR", "España", "GB", "Brasil", "jp", "Россия", "Lithuania", "CH",
        "Belgium", "MX", "Canada", "AU", "Costa Rica", "IN", "Polska", "Nederland", "gr", "KR", "Ghana"};

// The array length N is deduced, so a table can grow without a count to update; bounded excludes
// its upper limit, which keeps the index in range.
template <typename T, size_t N> const T& choose(QRandomGenerator& rng, const T (&list)[N])
{
    return list[rng.bounded(int(N))];
}

} // namespace

QList<Station> generate(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<Station> stations;
    stations.reserve(count);
    const qint64 from = QDateTime(QDate(2015, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    const qint64 to = QDateTime(QDate(2025, 6, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() * 1000;
    for (int i = 0; i < count; ++i) {
        Station::Fields f;
        // Ids stay unique because i is below count and the offset is a whole multiple of it: with
        // count 500, i = 7 gives 8, 508 or 1008.
        f.id = 1 + i + qint64(rng.bounded(3)) * count; // gaps, as a catalog has
        QString name = QString::fromUtf8(choose(rng, nameFirst)) + u' ' + QString::fromUtf8(choose(rng, nameSecond));
        // A third of the names get a frequency from 88.0 to 107.9 and may repeat; the others end
        // in the index.
        if (rng.bounded(3) == 0)
            name += QStringLiteral(" %1.%2 FM").arg(88 + rng.bounded(20)).arg(rng.bounded(10));
        else
            name += QStringLiteral(" %1").arg(i);
        f.name = name;
        if (rng.bounded(10) < 4)
            f.shortName = name.left(12);
        f.playUrl = QStringLiteral("/s/%1").arg(f.id);
        if (rng.bounded(20) != 0)
            f.logoUrl = QStringLiteral("https://cdn.vellora.app/logos/%1.webp").arg(f.id);
        // Zero to three genres; zero leaves the field unset, and a genre can occur twice because
        // the draws are independent.
        const int genreCount = int(rng.bounded(4));
        if (genreCount > 0) {
            QString genre = QString::fromUtf8(choose(rng, genres));
            for (int g = 1; g < genreCount; ++g)
                genre += QString::fromUtf8(choose(rng, separators)) + QString::fromUtf8(choose(rng, genres));
            f.genre = genre;
        }
        if (rng.bounded(15) != 0)
            f.country = CountryNames::normalize(QString::fromUtf8(choose(rng, countries)));
        const double u = rng.generateDouble();
        // The fourth power pushes most counts low: u = 0.1 gives about 25 plays, 0.5 gives 15625
        // and 0.9 about 164025.
        f.playCount = qint64(u * u * u * u * 250000);
        qint64 created = from + qint64(rng.generateDouble() * double(to - from));
        // About half the times lose their last three digits, so 1741132800123456 would become
        // 1741132800123000.
        if (rng.bounded(2) == 0)
            created -= created % 1000; // milliseconds only
        f.createdAt = Timestamp::fromMicrosSinceEpoch(created);
        f.hls = rng.bounded(16) == 0;
        f.secure = rng.bounded(20) != 0;
        if (rng.bounded(20) == 0) {
            f.hasVideo = true;
            if (rng.bounded(2) == 0) {
                f.videoKind = QStringLiteral("youtube");
                f.youtubeId = QStringLiteral("yt%1abcXYZ").arg(f.id);
            } else {
                f.videoKind = QStringLiteral("hls");
                f.videoPlayUrl = QStringLiteral("/v/%1").arg(f.id);
            }
        }
        stations.append(Station(std::move(f)));
    }
    return stations;
}
