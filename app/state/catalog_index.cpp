#include "state/catalog_index.h"

#include "state/catalog_rules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Joins the searchable fields; a query holding it falls back to the fields one by one.
constexpr QChar fieldSeparator(u'\u001f');

QList<CatalogFacet> sortedFacets(const QList<QString>& order, const QHash<QString, qint64>& counts, int take)
{
    struct Keyed {
        CatalogFacet facet;
        QString lower;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(order.size());
    for (const QString& label : order)
        keyed.push_back({CatalogFacet(label, counts.value(label)), label.toLower()});
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.facet.count() != b.facet.count())
            return a.facet.count() > b.facet.count();
        return a.lower < b.lower;
    });
    const qsizetype keep = take > 0 ? std::min<qsizetype>(take, qsizetype(keyed.size())) : qsizetype(keyed.size());
    QList<CatalogFacet> facets;
    facets.reserve(keep);
    for (qsizetype i = 0; i < keep; ++i)
        facets.append(keyed[i].facet);
    return facets;
}

} // namespace

CatalogIndex::CatalogIndex(QList<Station> stations)
    : m_stations(std::move(stations))
{
    m_entries.reserve(m_stations.size());
    for (const Station& station : m_stations) {
        Entry entry;
        const QString country = station.country().value_or(QString());
        entry.country = country.toLower();
        entry.countryTrimmed = country.trimmed();
        entry.haystack = station.name().toLower() + fieldSeparator + station.shortName().value_or(QString()).toLower()
            + fieldSeparator + station.genre().value_or(QString()).toLower() + fieldSeparator + entry.country;
        entry.genres = CatalogRules::genreParts(station.genre().value_or(QString()));
        entry.genresLower.reserve(entry.genres.size());
        for (const QString& part : std::as_const(entry.genres))
            entry.genresLower.append(part.toLower());
        m_entries.push_back(std::move(entry));
    }
}

bool CatalogIndex::passes(const Entry& entry, const QString& q, const QString& g, const QString& c) const
{
    if (!g.isEmpty() && !entry.genresLower.contains(g))
        return false;
    if (!c.isEmpty() && entry.country != c)
        return false;
    if (q.isEmpty())
        return true;
    if (!q.contains(fieldSeparator))
        return entry.haystack.contains(q);
    const auto fields = QStringView(entry.haystack).split(fieldSeparator);
    return std::any_of(fields.begin(), fields.end(), [&](QStringView field) { return field.contains(q); });
}

QList<int> CatalogIndex::filter(const QString& query, const std::optional<QString>& genre,
                                const std::optional<QString>& country, const QList<int>* within) const
{
    const QString q = query.trimmed().toLower();
    const QString g = genre.value_or(QString()).trimmed().toLower();
    const QString c = country.value_or(QString()).trimmed().toLower();
    QList<int> result;
    if (within) {
        result.reserve(within->size());
        for (int position : *within) {
            if (passes(m_entries[size_t(position)], q, g, c))
                result.append(position);
        }
        return result;
    }
    result.reserve(qsizetype(m_entries.size()));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (passes(m_entries[i], q, g, c))
            result.append(int(i));
    }
    return result;
}

QList<Station> CatalogIndex::select(const QList<int>& positions) const
{
    if (positions.size() == m_stations.size())
        return m_stations;
    QList<Station> selected;
    selected.reserve(positions.size());
    for (int position : positions)
        selected.append(m_stations.at(position));
    return selected;
}

QList<CatalogFacet> CatalogIndex::genreFacets(int take) const
{
    QHash<QString, qint64> counts;
    QList<QString> order;
    QSet<QString> seen;
    for (const Entry& entry : m_entries) {
        if (entry.genres.size() > 1)
            seen.clear();
        for (qsizetype i = 0; i < entry.genres.size(); ++i) {
            if (entry.genres.size() > 1) {
                if (seen.contains(entry.genresLower.at(i)))
                    continue;
                seen.insert(entry.genresLower.at(i));
            }
            auto it = counts.find(entry.genres.at(i));
            if (it == counts.end()) {
                counts.insert(entry.genres.at(i), 1);
                order.append(entry.genres.at(i));
            } else {
                ++it.value();
            }
        }
    }
    return sortedFacets(order, counts, take);
}

QList<CatalogFacet> CatalogIndex::countryFacets() const
{
    QHash<QString, qint64> counts;
    QList<QString> order;
    for (const Entry& entry : m_entries) {
        if (entry.countryTrimmed.isEmpty())
            continue;
        auto it = counts.find(entry.countryTrimmed);
        if (it == counts.end()) {
            counts.insert(entry.countryTrimmed, 1);
            order.append(entry.countryTrimmed);
        } else {
            ++it.value();
        }
    }
    return sortedFacets(order, counts, 0);
}

QList<Station> CatalogIndex::newest() const
{
    std::vector<int> order(m_stations.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return CatalogRules::newerFirst(m_stations.at(a), m_stations.at(b)); });
    QList<Station> sorted;
    sorted.reserve(qsizetype(order.size()));
    for (int i : order)
        sorted.append(m_stations.at(i));
    return sorted;
}
