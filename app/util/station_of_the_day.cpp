/*
 * Picks a station from the catalog, the date and the language alone, with no stored state. The
 * catalog is narrowed first to the language's countries and then to played stations, and either
 * step is passed over when it would leave nothing. The rest is sorted by id, and pickIndex()
 * chooses the place from a hash.
 */
#include "util/station_of_the_day.h"

#include "models/catalog/country_names.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>

namespace StationOfTheDayPicker {

std::optional<Station> pick(const QList<Station>& stations, QStringView locale)
{
    return pick(stations, locale, QDateTime::currentDateTimeUtc().date());
}

std::optional<Station> pick(const QList<Station>& stations, QStringView locale, QDate date)
{
    const QSet<QString> preferred = CountryNames::preferredCountries(locale);
    QList<Station> candidates;
    for (const Station& s : stations) {
        const std::optional<QString> country = CountryNames::normalize(s.country());
        if (!country)
            continue;
        const QString key = country->trimmed().toLower();
        if (!key.isEmpty() && preferred.contains(key))
            candidates.append(s);
    }
    // No station from a preferred country: the whole catalog competes, so only an empty catalog
    // gives no pick.
    if (candidates.isEmpty())
        candidates = stations;
    if (candidates.isEmpty())
        return std::nullopt;

    if (std::any_of(candidates.cbegin(), candidates.cend(), [](const Station& s) { return s.playCount() > 0; })) {
        QList<Station> played;
        for (const Station& s : std::as_const(candidates)) {
            if (s.playCount() > 0)
                played.append(s);
        }
        candidates = std::move(played);
    }
    // Sorting makes the index independent of the order in which the catalog lists its stations.
    std::stable_sort(
        candidates.begin(), candidates.end(), [](const Station& a, const Station& b) { return a.id() < b.id(); });
    return candidates.at(pickIndex(locale, date, candidates.size()));
}

qint64 pickIndex(QStringView locale, QDate date, qint64 count)
{
    if (count <= 0)
        return 0;
    // 5 March 2024 gives "2024-03-05|" and then the normalized language; the padding keeps the
    // text the same everywhere.
    const QString key = QStringLiteral("%1-%2-%3|%4")
                            .arg(date.year(), 4, 10, QLatin1Char('0'))
                            .arg(date.month(), 2, 10, QLatin1Char('0'))
                            .arg(date.day(), 2, 10, QLatin1Char('0'))
                            .arg(CountryNames::normalizeLocale(locale));
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    // Going through quint8 keeps bytes of 0x80 and more from being sign-extended.
    const auto byte = [&digest](int i) { return quint32(quint8(digest.at(i))); };
    // Bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513, which with 10 candidates picks index 3.
    const quint32 value = byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
    return qint64(value % quint64(count));
}

} // namespace StationOfTheDayPicker
