/*
 * Pure functions that turn the catalog's filters, query and facet counts into titles, badges, chip
 * visibility and the next filter.
 */
#include "screens/catalog/catalog_page_rules.h"

#include <QStringList>

namespace CatalogPageRules {

int facetColumns(double windowWidth)
{
    // Tested from the widest down, so the first match wins: 1000 fails 1200, passes 900 and gives
    // 4.
    if (windowWidth >= 1200)
        return 5;
    if (windowWidth >= 900)
        return 4;
    if (windowWidth >= 640)
        return 3;
    return 2;
}

QString resultsTitle(
    const std::optional<QString>& genre, const std::optional<QString>& country, const QString& fallback)
{
    QStringList parts;
    // Presence decides, not content: an optional holding an empty string still counts as a filter.
    if (genre)
        parts.append(*genre);
    if (country)
        parts.append(*country);
    return parts.isEmpty() ? fallback : parts.join(QStringLiteral(" · "));
}

GenreIconKind::Kind badgeKind(const std::optional<QString>& genre, const std::optional<QString>& country)
{
    return !genre && country ? GenreIconKind::Country : GenreIconKind::Genre;
}

QString badgeLabel(const std::optional<QString>& genre, const std::optional<QString>& country)
{
    // Follows the same precedence as badgeKind, so label and icon describe the same filter; with
    // neither set the label is empty.
    return genre.value_or(country.value_or(QString()));
}

bool showsCountryChips(const std::optional<QString>& genre, const QString& query, int countryFacetCount)
{
    return genre && query.trimmed().isEmpty() && countryFacetCount > 0;
}

bool showsGenreChips(const std::optional<QString>& country, const QString& query, int genreFacetCount)
{
    return country && query.trimmed().isEmpty() && genreFacetCount > 0;
}

std::optional<QString> filterAfterChipTap(const QString& chipLabel, const std::optional<QString>& current)
{
    // An unset filter never equals a label, so the first tap always sets one.
    if (current == chipLabel)
        return std::nullopt;
    return chipLabel;
}

} // namespace CatalogPageRules
