#pragma once

#include "models/catalog_facet.h"
#include "models/station.h"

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
    struct Entry {
        QString haystack; // lower-cased name, short name, genre and country, joined by a separator
        QString country; // lower-cased, not trimmed
        QStringList genresLower; // genre parts, trimmed and lower-cased
        std::vector<int> genreLabels; // labels counted for this station: one per lower-cased part
        int countryLabel = -1;
    };
    bool passes(const Entry& entry, const QString& q, const QString& g, const QString& c) const;
    static QList<CatalogFacet> facets(const std::vector<QString>& labels, const std::vector<qint64>& counts, int take);

    QList<Station> m_stations;
    std::vector<Entry> m_entries;
    std::vector<QString> m_genreLabels; // as spelled, in order of first appearance
    std::vector<QString> m_countryLabels; // trimmed, as spelled, in order of first appearance
    std::vector<int> m_newestOrder;
};
