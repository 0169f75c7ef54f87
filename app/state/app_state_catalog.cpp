// The catalog side of the application state: the local copy, the sync with the service, id merges,
// the browsing filters, facets, the newest stations and the station of the day.
#include "state/app_state.h"

#include "services/player/station_player.h"
#include "services/prefs/preference_store.h"
#include "state/catalog_rules.h"
#include "state/pref_keys.h"
#include "util/station_of_the_day.h"

#include <QtConcurrent>

#include <QCoroFuture>
#include <QLoggingCategory>
#include <QPointer>

// Defined in app_state.cpp. Defining it here as well would give the program the same function
// twice.
Q_DECLARE_LOGGING_CATEGORY(lcState)

namespace {

// Turns a filter value from QML into a usable one: null, undefined and blank text all mean no
// filter, and " jazz " becomes "jazz".
std::optional<QString> trimmedOrNone(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Sorting and indexing 50,000 stations takes longer than a frame: a worker does it.
QCoro::Task<CatalogIndex> indexOffThread(QList<Station> stations)
{
    // The worker owns the list it sorts. The lambda is mutable because a captured value could not
    // be moved out of a const one.
    QFuture<CatalogIndex> building = QtConcurrent::run([stations = std::move(stations)]() mutable {
        return CatalogIndex(CatalogRules::sortedByName(std::move(stations)));
    });
    CatalogIndex index = co_await building;
    co_return index;
}

} // namespace

// Shows the stored copy of the catalog if it holds stations, else the seed. When neither does,
// everything stays as it was and the first refresh has to fill the screen.
QCoro::Task<void> AppState::loadLocalCatalog()
{
    QPointer<AppState> self(this);
    std::optional<LocalCatalog> cached = co_await m_catalogStore.loadCached();
    if (!self)
        co_return;
    if (cached && cached->isNotEmpty()) {
        CatalogIndex index = co_await indexOffThread(std::move(cached->stations));
        if (!self)
            co_return;
        // Marked offline until the service has answered; revision and time come from the stored
        // copy.
        applyCatalog(std::move(index), false, true, std::move(cached->popular), cached->revision, cached->syncedAt);
        co_return;
    }
    Result<LocalCatalog> seed = co_await m_catalogStore.loadSeedFallback();
    if (!self)
        co_return;
    if (!seed || !seed->isNotEmpty())
        co_return;
    CatalogIndex index = co_await indexOffThread(std::move(seed.value().stations));
    if (!self)
        co_return;
    // A seed has no revision or sync time of its own, so none is passed and the remembered ones
    // stay unchanged.
    applyCatalog(std::move(index), true, true, std::move(seed.value().popular), std::nullopt, std::nullopt);
}

// The single place where a new catalog takes over. The models are filled from the new index before
// the filter runs, since the filter works on that index.
void AppState::applyCatalog(CatalogIndex index, bool seed, bool offline, QList<Station> popular,
    std::optional<QString> revision, std::optional<Timestamp> syncedAt)
{
    m_index = std::move(index);
    // The remembered positions point into the old index and would pick the wrong stations from the
    // new one.
    m_lastFilter.valid = false;
    m_stationsModel.setStations(m_index.stations());
    m_popularStations.setStations(std::move(popular));
    m_genreFacets.setFacets(m_index.genreFacets());
    m_countryFacets.setFacets(m_index.countryFacets());
    m_newestStations.setStations(m_index.newest());
    // None means "not known", so it leaves the earlier revision in place.
    if (revision)
        m_catalogRevision = revision;
    if (syncedAt)
        m_catalogSyncedAt = syncedAt->toDateTime();
    m_offline = offline;
    m_usingSeedCatalog = seed;
    applyQueryFilter();
    // Fills the station of the day only if there is none, so a choice made by the service survives
    // a change of catalog.
    refreshStationOfTheDayLocal();
}

// Syncs with the service. With `force`, no revision is sent and the current list is not kept on an
// "unchanged" answer. A failure leaves the shown stations in place and marks them offline; an
// error appears only when there is nothing to show.
QCoro::Task<void> AppState::refresh(bool force, bool showLoading)
{
    QPointer<AppState> self(this);
    if (showLoading)
        m_loading = true;
    m_error.reset();
    notifyListeners();

    // Sending the known revision is what lets the service answer that nothing changed.
    std::optional<QString> revision = force ? std::nullopt : m_catalogRevision;
    ApiResult<CatalogSyncResult> answer = co_await m_catalogApi.fetchCatalog(std::move(revision));
    if (!self)
        co_return;
    std::optional<QString> failure;
    if (!answer) {
        failure = answer.error().toString();
    } else {
        CatalogSyncResult& sync = answer.value();
        // Stored ids are moved to the merged stations before the new catalog appears, so favorites
        // already match it.
        co_await applyIdMerges(sync.idMerges);
        if (!self)
            co_return;
        const Timestamp generatedAt = sync.generatedAt.value_or(Timestamp::nowUtc());
        // "Unchanged" is taken at its word only if real stations are on screen: an empty list or
        // the seed has to be replaced.
        const bool keepCurrent = !force && sync.unchanged && !stations().isEmpty() && !m_usingSeedCatalog;
        QList<Station> chosen = keepCurrent ? stations() : std::move(sync.items);
        if (!keepCurrent && chosen.isEmpty() && !stations().isEmpty()) {
            // An answer without stations confirms what is shown; it never empties the screen.
            m_offline = false;
            m_catalogSyncedAt = generatedAt.toDateTime();
            m_catalogRevision = sync.revision;
            notifyListeners();
            if (showLoading)
                m_loading = false;
            notifyListeners();
            co_return;
        }
        ApiResult<QList<Station>> fetched = co_await m_catalogApi.fetchPopular();
        if (!self)
            co_return;
        // When the popular list cannot be fetched, it is derived from the stations at hand, and
        // the refresh still succeeds.
        QList<Station> popular = fetched ? std::move(fetched).value() : CatalogStore::derivePopular(chosen);
        Status saved = co_await m_catalogStore.save(chosen, popular, sync.revision, generatedAt);
        if (!self)
            co_return;
        // A failed save costs the next start its fresh copy, not this session its catalog, so it
        // is logged and the refresh goes on.
        if (!saved)
            qCWarning(lcState).noquote() << "the catalog could not be cached:" << saved.error();
        // With the stations kept, the present index is still right and the sorting is saved.
        CatalogIndex index = m_index;
        if (!keepCurrent) {
            index = co_await indexOffThread(std::move(chosen));
            if (!self)
                co_return;
        }
        applyCatalog(std::move(index), false, false, std::move(popular), sync.revision, generatedAt);
        m_error.reset();
    }
    if (failure) {
        if (!stations().isEmpty()) {
            m_offline = true;
            m_error.reset();
        } else {
            m_error = failure;
            m_filteredStations.setStations({});
            m_popularStations.setStations({});
        }
    }
    if (showLoading)
        m_loading = false;
    notifyListeners();
}

void AppState::reload()
{
    // The task is not awaited; it shows its outcome through the state it changes.
    refresh(false, true);
}

// Moves favorites and the auto-play station to the ids that survive a merge, and writes to the
// preferences only if something changed.
QCoro::Task<void> AppState::applyIdMerges(QHash<qint64, qint64> merges)
{
    if (merges.isEmpty())
        co_return;
    QList<qint64> favorites;
    bool favoritesChanged = false;
    for (qint64 id : std::as_const(m_favoriteIds)) {
        const qint64 resolved = CatalogRules::resolveMergedId(merges, id);
        favoritesChanged |= resolved != id;
        // Two favorites may merge into one station; the first keeps its place. Favorites 3, 5, 8
        // with 5 merged into 3 become 3, 8.
        if (favorites.contains(resolved)) {
            favoritesChanged = true;
            continue;
        }
        favorites.append(resolved);
    }
    bool autoPlayChanged = false;
    if (m_autoPlayStationId) {
        const qint64 resolved = CatalogRules::resolveMergedId(merges, *m_autoPlayStationId);
        autoPlayChanged = resolved != *m_autoPlayStationId;
        m_autoPlayStationId = resolved;
    }
    // The timer schedule's station ids are rewritten here once timers exist.
    if (!favoritesChanged && !autoPlayChanged)
        co_return;
    m_favoriteIds = favorites;
    persistFavorites();
    if (m_autoPlayStationId)
        co_await m_prefs->setInt(PrefKeys::autoPlayStationId, *m_autoPlayStationId);
    else
        co_await m_prefs->flush();
}

// Filters the index by text, genre and country, and remembers the matching positions for the next
// call.
void AppState::applyQueryFilter()
{
    const QString query = m_query.trimmed().toLower();
    // A longer query only narrows the last answer: typing stays within a frame on large catalogs.
    const bool narrows = m_lastFilter.valid && m_lastFilter.genre == m_genreFilter
        && m_lastFilter.country == m_countryFilter && query.contains(m_lastFilter.query);
    // After "jaz", the query "jazz" searches only the earlier matches. Going back to "jaz", or
    // changing genre or country, searches the whole index again.
    QList<int> positions
        = m_index.filter(query, m_genreFilter, m_countryFilter, narrows ? &m_lastFilter.positions : nullptr);
    m_filteredStations.setStations(m_index.select(positions));
    // Stored last: the filter above may still read the old positions, and select() needs the new
    // ones before they are moved.
    m_lastFilter = {query, m_genreFilter, m_countryFilter, std::move(positions), true};
}

void AppState::search(const QString& text)
{
    m_query = text;
    applyQueryFilter();
    notifyListeners();
}

void AppState::setGenreFilter(const QVariant& genre)
{
    m_genreFilter = trimmedOrNone(genre);
    applyQueryFilter();
    notifyListeners();
}

void AppState::setCountryFilter(const QVariant& country)
{
    m_countryFilter = trimmedOrNone(country);
    applyQueryFilter();
    notifyListeners();
}

void AppState::openGenre(const QString& genre)
{
    // Opening a genre drops the country and the text, so the page shows the whole genre. Blank
    // text is stored as an empty filter here, not as none.
    m_genreFilter = genre.trimmed();
    m_countryFilter.reset();
    m_query.clear();
    applyQueryFilter();
    notifyListeners();
}

void AppState::openCountry(const QString& country)
{
    m_countryFilter = country.trimmed();
    m_genreFilter.reset();
    m_query.clear();
    applyQueryFilter();
    notifyListeners();
}

void AppState::clearCatalogBrowse()
{
    m_genreFilter.reset();
    m_countryFilter.reset();
    m_query.clear();
    applyQueryFilter();
    notifyListeners();
}

bool AppState::isCatalogBrowsing() const
{
    // An empty filter counts as no filter, since openGenre() and openCountry() can store one.
    return !m_genreFilter.value_or(QString()).trimmed().isEmpty()
        || !m_countryFilter.value_or(QString()).trimmed().isEmpty() || !m_query.trimmed().isEmpty();
}

// Looks in the catalog first, then in the popular list, and returns a copy that stays valid when
// the lists are replaced.
std::optional<Station> AppState::findStation(qint64 id) const
{
    for (const QList<Station>* list : {&stations(), &popularStations()}) {
        const auto it = std::find_if(list->cbegin(), list->cend(), [id](const Station& s) { return s.id() == id; });
        if (it != list->cend())
            return *it;
    }
    // The station now playing may be in neither list, for instance after a sync dropped it.
    if (m_player && m_player->currentStation() && m_player->currentStation()->id() == id)
        return m_player->currentStation();
    return std::nullopt;
}

QVariant AppState::station(qint64 id) const
{
    const std::optional<Station> found = findStation(id);
    // An invalid variant reaches QML as undefined, which it can test for.
    return found ? QVariant::fromValue(*found) : QVariant();
}

// Takes the service's choice for the language. When the request fails or names no station, one is
// picked from the local list, so the earlier choice is replaced in either case.
QCoro::Task<void> AppState::refreshStationOfTheDay()
{
    QPointer<AppState> self(this);
    ApiResult<std::optional<Station>> answer = co_await m_catalogApi.fetchStationOfTheDay(m_locale);
    if (!self)
        co_return;
    if (answer && answer.value())
        m_stationOfTheDay = *answer.value();
    else
        m_stationOfTheDay = StationOfTheDayPicker::pick(stations(), m_locale);
    notifyListeners();
}

// Does not ask the service, which makes it fit for the moment a catalog is applied offline.
void AppState::refreshStationOfTheDayLocal()
{
    if (!m_stationOfTheDay)
        m_stationOfTheDay = StationOfTheDayPicker::pick(stations(), m_locale);
}

QVariant AppState::stationOfTheDayValue() const
{
    return m_stationOfTheDay ? QVariant::fromValue(*m_stationOfTheDay) : QVariant();
}
