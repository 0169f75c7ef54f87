/*
 * Stateless helpers for splitting genres, ordering stations and following merged ids.
 * stationHasGenre builds on genreParts; the other functions stand alone, and nothing is kept
 * between calls.
 */
#include "state/catalog/catalog_rules.h"

#include <algorithm>

namespace CatalogRules {

namespace {

bool isGenreSeparator(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('/') || c == QLatin1Char('|');
}

} // namespace

QStringList genreParts(const QString& genre)
{
    QStringList parts;
    qsizetype start = 0;
    // Runs one step past the last character so that the end of the text closes the final part:
    // "Pop; Rock/" yields "Pop", "Rock" and an empty part, which is dropped.
    for (qsizetype i = 0; i <= genre.size(); ++i) {
        if (i == genre.size() || isGenreSeparator(genre.at(i))) {
            const QString part = genre.mid(start, i - start).trimmed();
            if (!part.isEmpty())
                parts.append(part);
            start = i + 1;
        }
    }
    return parts;
}

bool stationHasGenre(const Station& station, const QString& genre)
{
    const QString wanted = genre.trimmed().toLower();
    if (wanted.isEmpty())
        return true;
    const QStringList parts = genreParts(station.genre().value_or(QString()));
    return std::any_of(parts.cbegin(), parts.cend(), [&](const QString& part) { return part.toLower() == wanted; });
}

bool newerFirst(const Station& a, const Station& b)
{
    const auto& da = a.createdAt();
    const auto& db = b.createdAt();
    if (da.has_value() != db.has_value())
        return da.has_value();
    if (da && db && da->microsSinceEpoch() != db->microsSinceEpoch())
        return da->microsSinceEpoch() > db->microsSinceEpoch();
    // Reached with equal dates or with none on either side; the id then keeps the order
    // independent of the input.
    return a.id() > b.id();
}

QList<Station> sortedByName(QList<Station> stations)
{
    QList<std::pair<QString, Station>> keyed;
    keyed.reserve(stations.size());
    // The braces evaluate left to right, so the key is read before the station is moved away.
    for (Station& station : stations)
        keyed.append({station.name().toLower(), std::move(station)});
    // Stable: names that differ only in case keep their given order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Station> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, station] : keyed)
        sorted.append(std::move(station));
    return sorted;
}

qint64 resolveMergedId(const QHash<qint64, qint64>& merges, qint64 id)
{
    qint64 current = id;
    // The cap ends cycles that the self-mapping test misses: 1 to 2 to 1 stops after 32 steps, at
    // 1.
    for (int step = 0; step < 32; ++step) {
        const auto it = merges.constFind(current);
        if (it == merges.cend() || it.value() == current)
            break;
        current = it.value();
    }
    return current;
}

} // namespace CatalogRules
