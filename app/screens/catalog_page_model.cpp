/*
 * Derives what a catalog page shows from the shared AppState taken once at construction. Its
 * changed signal runs update, which builds a complete View through CatalogPageRules and announces
 * it only when it differs from the stored one. Chip taps write filters back to the AppState
 * instead of editing the View.
 */
#include "screens/catalog_page_model.h"

#include "l10n/l10n.h"
#include "screens/catalog_page_rules.h"
#include "state/app_state.h"

namespace {

QStringList firstLabels(const QList<CatalogFacet>& facets, int count)
{
    QStringList labels;
    // The cut leaves the facets' order alone, so the chips are the first ones in the state's list.
    for (const CatalogFacet& facet : facets.mid(0, count))
        labels.append(facet.label());
    return labels;
}

} // namespace

CatalogPageModel::CatalogPageModel(QObject* parent)
    : QObject(parent)
    , m_state(AppState::shared())
{
    // The one signal covers filters, query, facets and locale alike, so update often runs for
    // changes that do not concern this page.
    if (m_state)
        connect(m_state, &AppState::changed, this, &CatalogPageModel::update);
    // Needed for the first content, as no signal has arrived yet; with no AppState the View keeps
    // its defaults.
    update();
}

int CatalogPageModel::facetColumns(double windowWidth) const
{
    return CatalogPageRules::facetColumns(windowWidth);
}

QString CatalogPageModel::fieldTextOnShow(const QString& fieldText) const
{
    const QString query = m_state ? m_state->query() : QString();
    // A query in the state wins over the field's own text; an empty one leaves the field as it
    // was.
    return query.isEmpty() ? fieldText : query;
}

void CatalogPageModel::tapCountryChip(const QString& label)
{
    if (!m_state)
        return;
    // With "Jazz" as the current filter, tapping "Jazz" gives no value and tapping "Rock" gives
    // "Rock"; the country chips work the same way.
    const std::optional<QString> next = CatalogPageRules::filterAfterChipTap(label, m_state->countryFilter());
    m_state->setCountryFilter(next ? QVariant(*next) : QVariant());
}

void CatalogPageModel::tapGenreChip(const QString& label)
{
    if (!m_state)
        return;
    const std::optional<QString> next = CatalogPageRules::filterAfterChipTap(label, m_state->genreFilter());
    m_state->setGenreFilter(next ? QVariant(*next) : QVariant());
}

void CatalogPageModel::update()
{
    View view;
    if (m_state) {
        const auto genre = m_state->genreFilter();
        const auto country = m_state->countryFilter();
        const QString query = m_state->query();
        const QList<CatalogFacet> genres = m_state->genreFacetsDetailed();
        const QList<CatalogFacet> countries = m_state->countryFacetsDetailed();
        view.browsing = m_state->isCatalogBrowsing();
        view.title = CatalogPageRules::resultsTitle(genre, country, L10n(m_state->locale()).catalog());
        view.badgeLabel = CatalogPageRules::badgeLabel(genre, country);
        view.badgeKind = CatalogPageRules::badgeKind(genre, country);
        view.showsCountryChips = CatalogPageRules::showsCountryChips(genre, query, int(countries.size()));
        view.showsGenreChips = CatalogPageRules::showsGenreChips(country, query, int(genres.size()));
        view.countryChips = firstLabels(countries, CatalogPageRules::chipFacetCount);
        view.genreChips = firstLabels(genres, CatalogPageRules::chipFacetCount);
        // An unset filter becomes an empty string, so no chip with a non-empty label matches it.
        view.countryFilter = country.value_or(QString());
        view.genreFilter = genre.value_or(QString());
    }
    // This test is what keeps unrelated state changes from reaching the page's bindings.
    if (view == m_view)
        return;
    m_view = std::move(view);
    emit changed();
}
