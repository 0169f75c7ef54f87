/*
 * Gathers the catalog's filters, query and facets into one View and publishes it as a whole.
 * Changes in the catalog or the locale run update, which rebuilds the View through
 * CatalogPageRules and signals only if it differs from the last. Chip taps do not touch the View:
 * they write the new filter to the catalog state, and the page follows from that state's signals.
 */
#include "screens/catalog/catalog_page_view_model.h"

#include "l10n/l10n.h"
#include "screens/catalog/catalog_page_rules.h"
#include "state/app_state.h"

namespace {

QStringList firstLabels(const QList<CatalogFacet>& facets, int count)
{
    QStringList labels;
    // mid() stops at the end of the list, so fewer facets than count is fine.
    for (const CatalogFacet& facet : facets.mid(0, count))
        labels.append(facet.label());
    return labels;
}

} // namespace

CatalogPageViewModel::CatalogPageViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void CatalogPageViewModel::bindState(AppState* state)
{
    if (state) {
        follow(state->catalog(), &CatalogState::browseChanged, &CatalogPageViewModel::update);
        follow(state->catalog(), &CatalogState::stationsReplaced, &CatalogPageViewModel::update);
        // The fallback title is localized, so a new language has to rebuild the View as well.
        follow(state->settings(), &SettingsState::localeChanged, &CatalogPageViewModel::update);
    }
    // Fills the View at once instead of waiting for a first signal; without a state it falls back
    // to the defaults.
    update();
}

int CatalogPageViewModel::facetColumns(double windowWidth) const
{
    return CatalogPageRules::facetColumns(windowWidth);
}

QString CatalogPageViewModel::fieldTextOnShow(const QString& fieldText) const
{
    // Without a state, or with an empty query, the field keeps what it had.
    const QString query = state() ? state()->catalog()->query() : QString();
    return query.isEmpty() ? fieldText : query;
}

void CatalogPageViewModel::tapCountryChip(const QString& label)
{
    if (!state())
        return;
    CatalogState* catalog = state()->catalog();
    const std::optional<QString> next = CatalogPageRules::filterAfterChipTap(label, catalog->countryFilter());
    // An invalid QVariant stands for no filter, which is how tapping the selected chip clears it.
    catalog->setCountryFilter(next ? QVariant(*next) : QVariant());
}

void CatalogPageViewModel::tapGenreChip(const QString& label)
{
    if (!state())
        return;
    CatalogState* catalog = state()->catalog();
    const std::optional<QString> next = CatalogPageRules::filterAfterChipTap(label, catalog->genreFilter());
    catalog->setGenreFilter(next ? QVariant(*next) : QVariant());
}

void CatalogPageViewModel::update()
{
    View view;
    if (state()) {
        const CatalogState* catalog = state()->catalog();
        const auto genre = catalog->genreFilter();
        const auto country = catalog->countryFilter();
        const QString query = catalog->query();
        const QList<CatalogFacet> genres = catalog->genreFacetsDetailed();
        const QList<CatalogFacet> countries = catalog->countryFacetsDetailed();
        view.browsing = catalog->isCatalogBrowsing();
        view.title = CatalogPageRules::resultsTitle(genre, country, L10n(state()->settings()->locale()).catalog());
        view.badgeLabel = CatalogPageRules::badgeLabel(genre, country);
        view.badgeKind = CatalogPageRules::badgeKind(genre, country);
        // Visibility is judged on the full facet count, while the chips below are cut to
        // chipFacetCount: 40 countries show the row with 16 chips.
        view.showsCountryChips = CatalogPageRules::showsCountryChips(genre, query, int(countries.size()));
        view.showsGenreChips = CatalogPageRules::showsGenreChips(country, query, int(genres.size()));
        view.countryChips = firstLabels(countries, CatalogPageRules::chipFacetCount);
        view.genreChips = firstLabels(genres, CatalogPageRules::chipFacetCount);
        view.countryFilter = country.value_or(QString());
        view.genreFilter = genre.value_or(QString());
    }
    // Several followed signals can lead to the same View; stopping here spares the bindings a
    // needless refresh.
    if (view == m_view)
        return;
    m_view = std::move(view);
    emit changed();
}
