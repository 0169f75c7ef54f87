/*
 * Answers searches, filters, facet counts and the newest-first order for a fixed list of stations,
 * from tables built once in the constructor. Each distinct genre or country text is stored once
 * and stations refer to it by number. A query therefore tests each text once, in prepare(), and
 * passes() reads the outcome for each station. filter() yields positions in the station list,
 * which select() turns into stations. The tables are keyed by position, so the list must not
 * change after construction.
 */
#include "state/catalog/catalog_index.h"

#include "state/catalog/catalog_rules.h"

#include <QHash>

#include <algorithm>

namespace {

// Gives equal texts the same number, which is also the text's index in `texts`. Jazz, Rock, Jazz
// yields 0, 1, 0. The hash and the vector grow together, so callers can tell a new text by the
// hash having grown.
int intern(QHash<QString, int>& ids, std::vector<QString>& texts, const QString& text)
{
    const auto it = ids.constFind(text);
    if (it != ids.cend())
        return it.value();
    const int id = int(texts.size());
    ids.insert(text, id);
    texts.push_back(text);
    return id;
}

// Appends the text lower-cased; most names are ASCII, which needs no string of its own.
void appendLower(QString& out, const QString& text)
{
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii) {
        out.append(text.toLower());
        return;
    }
    const qsizetype start = out.size();
    out.append(text);
    // Taken only after the append, which may move the buffer.
    QChar* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (p[i] >= u'A' && p[i] <= u'Z')
            p[i] = QChar(p[i].unicode() + (u'a' - u'A'));
    }
}

} // namespace

// One search made ready for testing many stations. The vectors are indexed by the numbers that
// m_genreOf and m_countryOf hold.
struct CatalogIndex::Query {
    QString text; // trimmed, lower-cased; empty for none
    bool byGenre = false;
    bool byCountry = false;
    // Per distinct genre and country text.
    std::vector<char> genrePasses;
    std::vector<char> genreHasText;
    std::vector<char> countryPasses;
    std::vector<char> countryHasText;
};

CatalogIndex::CatalogIndex(QList<Station> stations)
    : m_stations(std::move(stations))
{
    const size_t count = size_t(m_stations.size());
    QHash<QString, int> genreIds;
    QHash<QString, int> countryIds;
    QHash<QString, int> lowerIds;
    QHash<QString, int> genreLabelIds;
    QHash<QString, int> countryLabelIds;
    std::vector<QString> genreTexts;
    std::vector<QString> countryTexts;
    // Genre texts, their parts and country texts share one table of lower-cased texts. Equality
    // becomes a comparison of numbers, and prepare() searches each text only once.
    const auto lower = [&](const QString& text) { return intern(lowerIds, m_lowerTexts, text.toLower()); };

    // Two bounds per station, the start of its name and of its short name, and one to close the
    // last. Names "ABC" with short name "X", then "De" without one, give 0, 3, 4, 6, 6. The bounds
    // come from the buffer's size because lower-casing can change a text's length.
    m_nameBounds.reserve(2 * count + 1);
    m_genreOf.reserve(count);
    m_countryOf.reserve(count);
    for (const Station& station : std::as_const(m_stations)) {
        m_nameBounds.push_back(quint32(m_lowerNames.size()));
        appendLower(m_lowerNames, station.name());
        m_nameBounds.push_back(quint32(m_lowerNames.size()));
        if (const std::optional<QString> shortName = station.shortName())
            appendLower(m_lowerNames, *shortName);

        // Stays -1 when the station has no genre, which passes() and genreFacets() test before
        // using it as an index.
        int genre = -1;
        if (const std::optional<QString> text = station.genre()) {
            const qsizetype known = genreIds.size();
            genre = intern(genreIds, genreTexts, *text);
            // The hash grew, so this text is new and its number equals the current size of
            // m_genres. Adding exactly one entry here keeps m_genres[genre] in step with the
            // numbers.
            if (genreIds.size() > known) {
                GenreText g;
                g.lower = lower(*text);
                g.firstPart = quint32(m_parts.size());
                g.firstLabel = quint32(m_labels.size());
                for (const QString& part : CatalogRules::genreParts(*text)) {
                    const int partLower = lower(part);
                    // Looked up afresh for each part, because the push_back below may move the
                    // vector and invalidate iterators. For the parts Rock, Jazz, rock, m_parts
                    // gains three entries but m_labels only two.
                    const auto begin = m_parts.cbegin() + g.firstPart;
                    // A station counts once per genre, however often and in whatever case it lists it.
                    if (std::find(begin, m_parts.cend(), partLower) == m_parts.cend())
                        m_labels.push_back(intern(genreLabelIds, m_genreLabels, part));
                    m_parts.push_back(partLower);
                }
                g.partCount = quint32(m_parts.size()) - g.firstPart;
                g.labelCount = quint32(m_labels.size()) - g.firstLabel;
                m_genres.push_back(g);
            }
        }
        m_genreOf.push_back(genre);

        int country = -1;
        if (const std::optional<QString> text = station.country()) {
            const qsizetype known = countryIds.size();
            country = intern(countryIds, countryTexts, *text);
            if (countryIds.size() > known) {
                CountryText c;
                c.lower = lower(*text);
                // Texts that differ only in outer blanks stay separate countries but share one
                // label, and countryFacets() adds them up. A blank text gets no label.
                const QString trimmed = text->trimmed();
                if (!trimmed.isEmpty())
                    c.label = intern(countryLabelIds, m_countryLabels, trimmed);
                m_countries.push_back(c);
            }
        }
        m_countryOf.push_back(country);
    }
    m_nameBounds.push_back(quint32(m_lowerNames.size()));
    m_lowerNames.squeeze();

    // The sort keys are read from the stations once, not at every comparison. An undated station
    // gets 0 micros, which is never compared, because `dated` decides first.
    struct Key {
        bool dated;
        qint64 micros;
        qint64 id;
    };
    std::vector<Key> keys;
    keys.reserve(count);
    for (const Station& s : std::as_const(m_stations))
        keys.push_back({s.createdAt().has_value(), s.createdAt() ? s.createdAt()->microsSinceEpoch() : 0, s.id()});
    m_newestOrder.resize(count);
    for (size_t i = 0; i < count; ++i)
        m_newestOrder[i] = int(i);
    // The same order as CatalogRules::newerFirst, on compact keys.
    std::stable_sort(m_newestOrder.begin(), m_newestOrder.end(), [&keys](int ia, int ib) {
        const Key& a = keys[size_t(ia)];
        const Key& b = keys[size_t(ib)];
        // Dated stations come first, the latest ahead; equal dates, or none on both sides, fall
        // back to the higher id. Dates 5 and 9 with ids 1 and 2, and an undated id 8, give the
        // order 2, 1, 8.
        if (a.dated != b.dated)
            return a.dated;
        if (a.dated && a.micros != b.micros)
            return a.micros > b.micros;
        return a.id > b.id;
    });
}

// The view points into m_lowerNames, so it is valid only as long as the index is.
QStringView CatalogIndex::lowerName(int position) const
{
    const quint32 begin = m_nameBounds[2 * size_t(position)];
    return QStringView(m_lowerNames).sliced(begin, m_nameBounds[2 * size_t(position) + 1] - begin);
}

QStringView CatalogIndex::lowerShortName(int position) const
{
    // The short name ends where the next station's name begins, or at the closing bound for the
    // last station. Without a short name the view is empty.
    const quint32 begin = m_nameBounds[2 * size_t(position) + 1];
    return QStringView(m_lowerNames).sliced(begin, m_nameBounds[2 * size_t(position) + 2] - begin);
}

CatalogIndex::Query CatalogIndex::prepare(
    const QString& query, const std::optional<QString>& genre, const std::optional<QString>& country) const
{
    Query q;
    q.text = query.trimmed().toLower();
    const QString g = genre.value_or(QString()).trimmed().toLower();
    const QString c = country.value_or(QString()).trimmed().toLower();
    // A filter that is missing or blank counts as no filter, and its flags below are then not
    // consulted.
    q.byGenre = !g.isEmpty();
    q.byCountry = !c.isEmpty();
    std::vector<char> hasText(m_lowerTexts.size(), 0);
    if (!q.text.isEmpty()) {
        for (size_t i = 0; i < m_lowerTexts.size(); ++i)
            hasText[i] = m_lowerTexts[i].contains(q.text);
    }
    q.genrePasses.resize(m_genres.size());
    q.genreHasText.resize(m_genres.size());
    for (size_t i = 0; i < m_genres.size(); ++i) {
        const GenreText& text = m_genres[i];
        const auto begin = m_parts.cbegin() + text.firstPart;
        // The filter must equal a whole part: rock finds the parts Rock and ROCK, but not Punk
        // Rock. The search text, by contrast, may match anywhere inside the genre.
        q.genrePasses[i]
            = std::any_of(begin, begin + text.partCount, [&](int part) { return m_lowerTexts[size_t(part)] == g; });
        q.genreHasText[i] = hasText[size_t(text.lower)];
    }
    q.countryPasses.resize(m_countries.size());
    q.countryHasText.resize(m_countries.size());
    for (size_t i = 0; i < m_countries.size(); ++i) {
        q.countryPasses[i] = m_lowerTexts[size_t(m_countries[i].lower)] == c;
        q.countryHasText[i] = hasText[size_t(m_countries[i].lower)];
    }
    return q;
}

// Genre and country must both pass when given, while the text needs to appear in just one of
// genre, country, name or short name. The prepared flags come first, so names are searched only
// when those do not decide.
bool CatalogIndex::passes(int position, const Query& q) const
{
    const int genre = m_genreOf[size_t(position)];
    const int country = m_countryOf[size_t(position)];
    if (q.byGenre && (genre < 0 || !q.genrePasses[size_t(genre)]))
        return false;
    if (q.byCountry && (country < 0 || !q.countryPasses[size_t(country)]))
        return false;
    if (q.text.isEmpty())
        return true;
    if ((genre >= 0 && q.genreHasText[size_t(genre)]) || (country >= 0 && q.countryHasText[size_t(country)]))
        return true;
    // Searched separately, so that a match cannot run from the end of the name into the short name
    // that follows it in the buffer.
    return lowerName(position).contains(q.text) || lowerShortName(position).contains(q.text);
}

// With `within`, only those positions are tested and their order is kept, which narrows an earlier
// result; an empty list gives an empty result. Null means the whole catalogue, in ascending order.
QList<int> CatalogIndex::filter(const QString& query, const std::optional<QString>& genre,
    const std::optional<QString>& country, const QList<int>* within) const
{
    const Query q = prepare(query, genre, country);
    QList<int> result;
    if (within) {
        result.reserve(within->size());
        for (int position : *within) {
            if (passes(position, q))
                result.append(position);
        }
        return result;
    }
    result.reserve(m_stations.size());
    for (int i = 0; i < int(m_stations.size()); ++i) {
        if (passes(i, q))
            result.append(i);
    }
    return result;
}

QList<Station> CatalogIndex::select(const QList<int>& positions) const
{
    // As many positions as stations is taken to mean all of them, and the shared list is returned
    // without copying stations. This holds for positions from filter(), which are distinct and
    // ascending; a reordered full list would come back in catalogue order.
    if (positions.size() == m_stations.size())
        return m_stations;
    QList<Station> selected;
    selected.reserve(positions.size());
    for (int position : positions)
        selected.append(m_stations.at(position));
    return selected;
}

// `labels` and `counts` run in parallel. The highest count comes first and ties go by lower-cased
// label: Rock 4, Jazz 9, Folk 4 gives Jazz, Folk, Rock. A `take` of zero or less keeps all, and
// one beyond the number of labels is cut to it.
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

// Counts stations per distinct genre text, then adds each sum to the labels of that text. With 40
// stations on a text of Rock and Jazz and 5 on Jazz alone, Rock gets 40 and Jazz 45.
QList<CatalogFacet> CatalogIndex::genreFacets(int take) const
{
    std::vector<qint64> stationsPerGenre(m_genres.size(), 0);
    for (int genre : m_genreOf) {
        if (genre >= 0)
            ++stationsPerGenre[size_t(genre)];
    }
    std::vector<qint64> counts(m_genreLabels.size(), 0);
    for (size_t i = 0; i < m_genres.size(); ++i) {
        const GenreText& text = m_genres[i];
        for (quint32 l = 0; l < text.labelCount; ++l)
            counts[size_t(m_labels[text.firstLabel + l])] += stationsPerGenre[i];
    }
    return facets(m_genreLabels, counts, take);
}

QList<CatalogFacet> CatalogIndex::countryFacets() const
{
    std::vector<qint64> stationsPerCountry(m_countries.size(), 0);
    for (int country : m_countryOf) {
        if (country >= 0)
            ++stationsPerCountry[size_t(country)];
    }
    std::vector<qint64> counts(m_countryLabels.size(), 0);
    for (size_t i = 0; i < m_countries.size(); ++i) {
        if (m_countries[i].label >= 0)
            counts[size_t(m_countries[i].label)] += stationsPerCountry[i];
    }
    return facets(m_countryLabels, counts, 0);
}

// Only reads out the order sorted in the constructor, so a call costs one pass over the stations
// and no sorting.
QList<Station> CatalogIndex::newest() const
{
    QList<Station> sorted;
    sorted.reserve(qsizetype(m_newestOrder.size()));
    for (int i : m_newestOrder)
        sorted.append(m_stations.at(i));
    return sorted;
}
