#pragma once

#include "models/catalog/catalog_facet.h"
#include "models/catalog/station.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The catalog with its texts lower-cased, its facet labels counted per station and its newest order
// worked out once, so that typing in the search field filters 50,000 stations within a frame. It is
// an immutable value that may be built on a worker thread. Every answer equals the plain rules.
class CatalogIndex {
public:
    CatalogIndex() = default;
    // Keeps the stations in the order given.
    explicit CatalogIndex(QList<Station> stations);

    const QList<Station>& stations() const { return m_stations; }

    // Positions of the stations that pass the criteria, in catalog order. `within`, when given, must
    // be the answer for the same genre and country and a query that the new query contains.
    QList<int> filter(const QString& query, const std::optional<QString>& genre, const std::optional<QString>& country,
        const QList<int>* within = nullptr) const;
    QList<Station> select(const QList<int>& positions) const;

    QList<CatalogFacet> genreFacets(int take = 40) const;
    QList<CatalogFacet> countryFacets() const;
    QList<Station> newest() const;

private:
    // Genres and countries repeat across thousands of stations: each distinct text is kept once,
    // with what the rules derive from it, and a query looks at it once rather than once per station.
    struct GenreText {
        int lower = -1; // in m_lowerTexts
        quint32 firstPart = 0; // lower-cased trimmed parts: m_parts[firstPart, +partCount), in m_lowerTexts
        quint32 partCount = 0;
        quint32 firstLabel = 0; // the labels a station with this genre counts: m_labels[firstLabel, +labelCount)
        quint32 labelCount = 0;
    };
    struct CountryText {
        int lower = -1; // in m_lowerTexts; not trimmed
        int label = -1; // in m_countryLabels; -1 when blank
    };
    struct Query;
    Query prepare(
        const QString& query, const std::optional<QString>& genre, const std::optional<QString>& country) const;
    bool passes(int position, const Query& query) const;
    QStringView lowerName(int position) const;
    QStringView lowerShortName(int position) const;
    static QList<CatalogFacet> facets(const std::vector<QString>& labels, const std::vector<qint64>& counts, int take);

    QList<Station> m_stations;
    // The lower-cased names and short names of all stations, one after another: station i's name is
    // [m_nameBounds[2i], m_nameBounds[2i+1]) and its short name runs to m_nameBounds[2i+2].
    QString m_lowerNames;
    std::vector<quint32> m_nameBounds;
    std::vector<int> m_genreOf; // per station, in m_genres; -1 for none
    std::vector<int> m_countryOf; // per station, in m_countries; -1 for none
    std::vector<GenreText> m_genres;
    std::vector<CountryText> m_countries;
    std::vector<QString> m_lowerTexts; // distinct lower-cased genres, genre parts and countries
    std::vector<int> m_parts;
    std::vector<int> m_labels; // in m_genreLabels
    std::vector<QString> m_genreLabels; // as spelled, in order of first appearance
    std::vector<QString> m_countryLabels; // trimmed, as spelled, in order of first appearance
    std::vector<int> m_newestOrder;
};
