/*
 * Builds a search index over a list of stations in the constructor and answers later questions
 * from it. A station is known by its position in m_stations, and m_entries runs parallel to that
 * list, so one int addresses both. filter yields such positions and select turns them back into
 * stations; the facet methods count the label ids that intern handed out during construction.
 * Positions mean something only for the index that produced them.
 */
#include "state/catalog_index.h"

#include "state/catalog_rules.h"

#include <QHash>

#include <algorithm>

namespace {

// Joins the searchable fields; a query holding it falls back to the fields one by one.
constexpr QChar fieldSeparator(u'\u001f');

// Gives a new label the next free index in labels, so labels[id] is its text. The match is exact:
// "Rock" and then "rock" get two ids and become two facets.
int intern(QHash<QString, int>& ids, std::vector<QString>& labels, const QString& label)
{
    const auto it = ids.constFind(label);
    if (it != ids.cend())
        return it.value();
    const int id = int(labels.size());
    ids.insert(label, id);
    labels.push_back(label);
    return id;
}

} // namespace

CatalogIndex::CatalogIndex(QList<Station> stations)
    : m_stations(std::move(stations))
{
    QHash<QString, int> genreIds;
    QHash<QString, int> countryIds;
    m_entries.reserve(m_stations.size());
    for (const Station& station : std::as_const(m_stations)) {
        Entry entry;
        const QString country = station.country().value_or(QString());
        entry.country = country.toLower();
        const QString countryTrimmed = country.trimmed();
        // A blank country leaves countryLabel at -1, which countryFacets skips.
        if (!countryTrimmed.isEmpty())
            entry.countryLabel = intern(countryIds, m_countryLabels, countryTrimmed);
        const QString genre = station.genre().value_or(QString());
        // Missing fields stay in as empty ones. Name "Jazz FM", no short name, genre "Jazz" and
        // country "France" become "jazz fm", "", "jazz" and "france"; the separators keep the
        // query "fmjazz" from matching across them.
        entry.haystack = station.name().toLower() + fieldSeparator + station.shortName().value_or(QString()).toLower()
            + fieldSeparator + genre.toLower() + fieldSeparator + entry.country;
        const QStringList parts = CatalogRules::genreParts(genre);
        entry.genresLower.reserve(parts.size());
        for (const QString& part : parts) {
            const QString lower = part.toLower();
            // A station counts once per genre, however often and in whatever case it lists it.
            if (!entry.genresLower.contains(lower))
                entry.genreLabels.push_back(intern(genreIds, m_genreLabels, part));
            // A repeat is harmless here, as the list is only asked whether it contains a genre.
            // The parts "Rock" and "rock" give two entries but one label id, that of "Rock".
            entry.genresLower.append(lower);
        }
        m_entries.push_back(std::move(entry));
    }

    struct Key {
        bool dated;
        qint64 micros;
        qint64 id;
    };
    std::vector<Key> keys;
    keys.reserve(m_stations.size());
    for (const Station& s : std::as_const(m_stations))
        keys.push_back({s.createdAt().has_value(), s.createdAt() ? s.createdAt()->microsSinceEpoch() : 0, s.id()});
    m_newestOrder.resize(m_stations.size());
    for (size_t i = 0; i < m_newestOrder.size(); ++i)
        m_newestOrder[i] = int(i);
    // The same order as CatalogRules::newerFirst, on compact keys.
    std::stable_sort(m_newestOrder.begin(), m_newestOrder.end(), [&keys](int ia, int ib) {
        const Key& a = keys[size_t(ia)];
        const Key& b = keys[size_t(ib)];
        // Dated stations come first, the latest leading; equal or missing dates fall back to the
        // higher id. Undated 5, dated 1 at 200 and dated 9 at 100 sort as 1, 9, 5.
        if (a.dated != b.dated)
            return a.dated;
        if (a.dated && a.micros != b.micros)
            return a.micros > b.micros;
        return a.id > b.id;
    });
}

// Expects q, g and c trimmed and lower-cased, as filter prepares them; an empty one sets no
// condition. The genre must equal a whole part and the country the whole text, while the query may
// sit anywhere inside a field.
bool CatalogIndex::passes(const Entry& entry, const QString& q, const QString& g, const QString& c) const
{
    if (!g.isEmpty() && !entry.genresLower.contains(g))
        return false;
    if (!c.isEmpty() && entry.country != c)
        return false;
    if (q.isEmpty())
        return true;
    // Without a separator in the query a hit cannot span two fields, so one search of the joined
    // text equals a search of each field.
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
    // A longer query can only narrow the answer: going from "ja" to "jaz" needs to test just the
    // hits for "ja". Going back to "ja" with the hits for "jaz" would lose stations.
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
    // A full-length answer from filter holds each position once in catalog order, so the shared
    // list can be returned without copying stations. A reordered list of that length would come
    // back in catalog order too.
    if (positions.size() == m_stations.size())
        return m_stations;
    QList<Station> selected;
    selected.reserve(positions.size());
    for (int position : positions)
        selected.append(m_stations.at(position));
    return selected;
}

// Ranks labels by count, highest first, then by lower-cased text; labels equal in both keep their
// order of first appearance. counts must run parallel to labels, and a take of 0 or less keeps
// them all. With Rock 5, jazz 7, Blues 5 and a take of 2 the result is jazz, Blues.
QList<CatalogFacet> CatalogIndex::facets(
    const std::vector<QString>& labels, const std::vector<qint64>& counts, int take)
{
    struct Keyed {
        int label;
        QString lower;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(labels.size());
    for (size_t i = 0; i < labels.size(); ++i)
        keyed.push_back({int(i), labels[i].toLower()});
    std::stable_sort(keyed.begin(), keyed.end(), [&counts](const Keyed& a, const Keyed& b) {
        if (counts[size_t(a.label)] != counts[size_t(b.label)])
            return counts[size_t(a.label)] > counts[size_t(b.label)];
        return a.lower < b.lower;
    });
    const size_t keep = take > 0 ? std::min(size_t(take), keyed.size()) : keyed.size();
    QList<CatalogFacet> result;
    result.reserve(qsizetype(keep));
    for (size_t i = 0; i < keep; ++i)
        result.append(CatalogFacet(labels[size_t(keyed[i].label)], counts[size_t(keyed[i].label)]));
    return result;
}

QList<CatalogFacet> CatalogIndex::genreFacets(int take) const
{
    std::vector<qint64> counts(m_genreLabels.size(), 0);
    for (const Entry& entry : m_entries) {
        for (int label : entry.genreLabels)
            ++counts[size_t(label)];
    }
    return facets(m_genreLabels, counts, take);
}

QList<CatalogFacet> CatalogIndex::countryFacets() const
{
    std::vector<qint64> counts(m_countryLabels.size(), 0);
    for (const Entry& entry : m_entries) {
        if (entry.countryLabel >= 0)
            ++counts[size_t(entry.countryLabel)];
    }
    return facets(m_countryLabels, counts, 0);
}

QList<Station> CatalogIndex::newest() const
{
    QList<Station> sorted;
    sorted.reserve(qsizetype(m_newestOrder.size()));
    for (int i : m_newestOrder)
        sorted.append(m_stations.at(i));
    return sorted;
}
