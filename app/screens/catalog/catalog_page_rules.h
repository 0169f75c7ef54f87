#pragma once

#include "widgets/station/genre_icon_rules.h"

#include <QString>

#include <optional>

// The decisions of the catalog page.
namespace CatalogPageRules {

// Columns of a facet grid by window width: 5 from 1200, 4 from 900, 3 from 640, else 2.
int facetColumns(double windowWidth);

// The results title: the active filters joined by " · " (genre first), or `fallback` (the page's own
// title) when only a text query is active.
QString resultsTitle(
    const std::optional<QString>& genre, const std::optional<QString>& country, const QString& fallback);

// The header badge stands for the first active filter: the genre, else the country, else a genre.
GenreIconKind::Kind badgeKind(const std::optional<QString>& genre, const std::optional<QString>& country);
QString badgeLabel(const std::optional<QString>& genre, const std::optional<QString>& country);

// The chip rows: countries under a genre, genres under a country, only without a text query and
// when there are facets to offer.
bool showsCountryChips(const std::optional<QString>& genre, const QString& query, int countryFacetCount);
bool showsGenreChips(const std::optional<QString>& country, const QString& query, int genreFacetCount);
constexpr int chipFacetCount = 16;

// The filter after a tap on a chip: the selected chip clears it, another chip sets it.
std::optional<QString> filterAfterChipTap(const QString& chipLabel, const std::optional<QString>& current);

} // namespace CatalogPageRules
