#pragma once

#include "models/catalog_facet.h"
#include "models/station.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The catalog with its texts lower-cased once, so that typing in the search field filters 50,000
// stations within a frame. Every answer equals the plain rules of `CatalogRules`.
class CatalogIndex {
public:
    CatalogIndex() = default;
    explicit CatalogIndex(QList<Station> stations);

    const QList<Station>& stations() const { return m_stations; }

    // Positions of the stations that pass the criteria, in catalog order. `within`, when given, must
    // be the answer for the same genre and country and a query that the new query contains.
    QList<int> filter(const QString& query, const std::optional<QString>& genre,
                      const std::optional<QString>& country, const QList<int>* within = nullptr) const;
    QList<Station> select(const QList<int>& positions) const;

    QList<CatalogFacet> genreFacets(int take = 40) const;
    QList<CatalogFacet> countryFacets() const;
    QList<Station> newest() const;

private:
    struct Entry {
        QString haystack;        // lower-cased name, short name, genre and country, joined by a separator
        QString country;         // lower-cased, not trimmed
        QString countryTrimmed;  // as spelled, trimmed
        QStringList genres;      // parts as spelled, trimmed
        QStringList genresLower; // the same, lower-cased
    };
    bool passes(const Entry& entry, const QString& q, const QString& g, const QString& c) const;

    QList<Station> m_stations;
    std::vector<Entry> m_entries;
};
