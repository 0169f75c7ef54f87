/*
 * Fills the catalog models from the cached copy, the seed or the service, and filters them for
 * browsing. A catalog to be shown is indexed on a worker and then handed to applyCatalog, which
 * replaces the index, refills the models and reruns the filter. The browse setters meet in
 * setBrowse, which reruns the same filter over the current index. Loading and syncing are
 * coroutines, so other calls can change the state while they wait.
 */
#include "state/catalog/catalog_state.h"

#include "services/api/catalog_api.h"
#include "services/catalog/catalog_store.h"
#include "services/player/station_player.h"
#include "state/catalog/catalog_rules.h"
#include "state/session/settings_state.h"
#include "state/state_values.h"
#include "util/heap_release.h"
#include "util/log_categories.h"
#include "util/station_of_the_day.h"

#include <QtConcurrent>

#include <QCoroFuture>
#include <QPointer>

using StateValues::assign;
using StateValues::orNull;

namespace {

// Null, invalid and blank values all become nullopt, so a filter has one form of "none" when it is
// set through here.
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
    // The worker owns its list: the stations move into the lambda, which is mutable so that they
    // can move on into the sort.
    QFuture<CatalogIndex> building = QtConcurrent::run([stations = std::move(stations)]() mutable {
        return CatalogIndex(CatalogRules::sortedByName(std::move(stations)));
    });
    CatalogIndex index = co_await building;
    co_return index;
}

} // namespace

CatalogState::CatalogState(
    CatalogApi* api, CatalogStore* store, SettingsState* settings, StationPlayer* player, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_store(store)
    , m_settings(settings)
    , m_player(player)
{
}

QString CatalogState::locale() const
{
    return m_settings->locale();
}

QCoro::Task<void> CatalogState::loadLocalCatalog()
{
    // The object may be destroyed during an await while the coroutine lives on. self then reads
    // null, and no member may be touched, so the check follows each await.
    QPointer<CatalogState> self(this);
    std::optional<LocalCatalog> cached = co_await m_store->loadCached();
    if (!self)
        co_return;
    // A cached catalog without stations counts as no cache and falls through to the seed.
    if (cached && cached->isNotEmpty()) {
        CatalogIndex index = co_await indexOffThread(std::move(cached->stations));
        if (!self)
            co_return;
        // Passing the cached revision on lets the next unforced refresh send it to the service.
        applyCatalog(std::move(index), false, true, std::move(cached->popular), cached->revision, cached->syncedAt);
        co_return;
    }
    Result<LocalCatalog> seed = co_await m_store->loadSeedFallback();
    if (!self)
        co_return;
    if (!seed || !seed->isNotEmpty())
        co_return;
    CatalogIndex index = co_await indexOffThread(std::move(seed.value().stations));
    if (!self)
        co_return;
    applyCatalog(std::move(index), true, true, std::move(seed.value().popular), std::nullopt, std::nullopt);
}

void CatalogState::applyCatalog(CatalogIndex index, bool seed, bool offline, QList<Station> popular,
    std::optional<QString> revision, std::optional<Timestamp> syncedAt)
{
    m_index = std::move(index);
    // The remembered positions point into the old index. They must be dropped before
    // applyQueryFilter runs below, or a narrowing query would look up old positions in the new
    // list.
    m_lastFilter.valid = false;
    m_stationsModel.setStations(m_index.stations());
    m_popularStations.setStations(std::move(popular));
    m_genreFacets.setFacets(m_index.genreFacets());
    m_countryFacets.setFacets(m_index.countryFacets());
    m_newestStations.setStations(m_index.newest());
    // A missing date or revision, as with the seed, keeps the value already held instead of
    // clearing it.
    setSource(offline, seed, syncedAt ? std::optional<QDateTime>(syncedAt->toDateTime()) : m_catalogSyncedAt,
        revision ? revision : m_catalogRevision);
    applyQueryFilter();
    // Only fills a gap: a station of the day already chosen survives a catalog change.
    if (!m_stationOfTheDay)
        setStationOfTheDay(StationOfTheDayPicker::pick(stations(), locale()));
    // Emitted after the models, the filter and the source fields are updated, so handlers read the
    // new catalog throughout.
    emit stationsReplaced();
    releaseFreedHeap();
}

void CatalogState::setSource(
    bool offline, bool seed, std::optional<QDateTime> syncedAt, std::optional<QString> revision)
{
    // `|=` does not short-circuit: all four fields are assigned even after the first change, and
    // one signal covers them.
    bool changed = assign(m_offline, offline);
    changed |= assign(m_usingSeedCatalog, seed);
    changed |= assign(m_catalogSyncedAt, std::move(syncedAt));
    changed |= assign(m_catalogRevision, std::move(revision));
    if (changed)
        emit sourceChanged();
}

void CatalogState::setLoading(bool loading)
{
    if (assign(m_loading, loading))
        emit loadingChanged();
}

void CatalogState::setError(std::optional<QString> error)
{
    if (assign(m_error, std::move(error)))
        emit errorChanged();
}

void CatalogState::setStationOfTheDay(std::optional<Station> station)
{
    const auto id = [](const std::optional<Station>& s) { return s ? std::optional<qint64>(s->id()) : std::nullopt; };
    // Compared by id alone, before the move below: a newer record of the same station is stored
    // without a signal.
    const bool changed = id(station) != id(m_stationOfTheDay);
    m_stationOfTheDay = std::move(station);
    if (changed)
        emit stationOfTheDayChanged();
}

QCoro::Task<void> CatalogState::refresh(bool force, bool showLoading)
{
    QPointer<CatalogState> self(this);
    if (showLoading)
        setLoading(true);
    setError(std::nullopt);

    // A forced sync sends no revision, and further down it also disregards `unchanged`.
    std::optional<QString> revision = force ? std::nullopt : m_catalogRevision;
    ApiResult<CatalogSyncResult> answer = co_await m_api->fetchCatalog(std::move(revision));
    if (!self)
        co_return;
    std::optional<QString> failure;
    if (!answer) {
        failure = answer.error().toString();
    } else {
        CatalogSyncResult& sync = answer.value();
        // The handler is awaited before the new catalog is applied, so ids kept elsewhere are
        // rewritten before stationsReplaced is emitted.
        if (!sync.idMerges.isEmpty() && m_idMergeHandler) {
            QHash<qint64, qint64> merges = sync.idMerges;
            co_await m_idMergeHandler(std::move(merges));
            if (!self)
                co_return;
        }
        const Timestamp generatedAt = sync.generatedAt.value_or(Timestamp::nowUtc());
        // The seed never counts as current, so even an `unchanged` answer must bring stations to
        // replace it.
        const bool keepCurrent = !force && sync.unchanged && !stations().isEmpty() && !m_usingSeedCatalog;
        QList<Station> chosen = keepCurrent ? stations() : std::move(sync.items);
        // Example: the seed is shown and the answer is `unchanged` without items. keepCurrent is
        // false and chosen is empty, so the seed stays, still marked as seed but no longer
        // offline.
        if (!keepCurrent && chosen.isEmpty() && !stations().isEmpty()) {
            // An answer without stations confirms what is shown; it never empties the screen.
            setSource(false, m_usingSeedCatalog, generatedAt.toDateTime(), sync.revision);
            if (showLoading)
                setLoading(false);
            co_return;
        }
        ApiResult<QList<Station>> fetched = co_await m_api->fetchPopular();
        if (!self)
            co_return;
        // A failed popular request does not fail the sync; the list is then derived from the
        // chosen stations.
        QList<Station> popular = fetched ? std::move(fetched).value() : CatalogStore::derivePopular(chosen);
        // Saving comes before indexing because chosen is moved into the worker below. A failed
        // save is only logged, and the catalog is still shown.
        Status saved = co_await m_store->save(chosen, popular, sync.revision, generatedAt);
        if (!self)
            co_return;
        if (!saved)
            qCWarning(lcState).noquote() << "the catalog could not be cached:" << saved.error();
        // When the current stations are kept, their index is reused and the sort and indexing are
        // skipped.
        CatalogIndex index = m_index;
        if (!keepCurrent) {
            index = co_await indexOffThread(std::move(chosen));
            if (!self)
                co_return;
        }
        applyCatalog(std::move(index), false, false, std::move(popular), sync.revision, generatedAt);
        setError(std::nullopt);
    }
    if (failure) {
        // With stations on screen a failed sync only marks them offline; the error text is for an
        // empty catalog.
        if (!stations().isEmpty()) {
            setSource(true, m_usingSeedCatalog, m_catalogSyncedAt, m_catalogRevision);
            setError(std::nullopt);
        } else {
            setError(failure);
            m_filteredStations.setStations({});
            m_popularStations.setStations({});
        }
    }
    if (showLoading)
        setLoading(false);
}

QCoro::QmlTask CatalogState::reload()
{
    return refresh(false, true);
}

void CatalogState::applyQueryFilter()
{
    // Lower-cased here because the index compares against lower-cased texts; m_query itself stays
    // as typed.
    const QString query = m_query.trimmed().toLower();
    // A longer query only narrows the last answer: typing stays within a frame on large catalogs.
    const bool narrows = m_lastFilter.valid && m_lastFilter.genre == m_genreFilter
        && m_lastFilter.country == m_countryFilter && query.contains(m_lastFilter.query);
    // After "jaz", the query "jazz" contains the last one, so only those positions are searched;
    // going back to "ja" searches the whole catalog. The pointer refers into m_lastFilter, which
    // must therefore not be overwritten until the call returns.
    QList<int> positions
        = m_index.filter(query, m_genreFilter, m_countryFilter, narrows ? &m_lastFilter.positions : nullptr);
    m_filteredStations.setStations(m_index.select(positions));
    m_lastFilter = {query, m_genreFilter, m_countryFilter, std::move(positions), true};
}

void CatalogState::setBrowse(QString query, std::optional<QString> genre, std::optional<QString> country)
{
    bool changed = assign(m_query, std::move(query));
    changed |= assign(m_genreFilter, std::move(genre));
    changed |= assign(m_countryFilter, std::move(country));
    // Runs before the signal, so browseChanged handlers already see the matching list.
    applyQueryFilter();
    if (changed)
        emit browseChanged();
}

void CatalogState::search(const QString& text)
{
    setBrowse(text, m_genreFilter, m_countryFilter);
}

void CatalogState::setGenreFilter(const QVariant& genre)
{
    setBrowse(m_query, trimmedOrNone(genre), m_countryFilter);
}

void CatalogState::setCountryFilter(const QVariant& country)
{
    setBrowse(m_query, m_genreFilter, trimmedOrNone(country));
}

void CatalogState::openGenre(const QString& genre)
{
    // Opening a genre starts afresh: the query and the country filter are dropped.
    setBrowse(QString(), genre.trimmed(), std::nullopt);
}

void CatalogState::openCountry(const QString& country)
{
    setBrowse(QString(), std::nullopt, country.trimmed());
}

void CatalogState::clearCatalogBrowse()
{
    setBrowse(QString(), std::nullopt, std::nullopt);
}

bool CatalogState::isCatalogBrowsing() const
{
    // Trimmed again because openGenre and openCountry store a blank argument as an empty text, not
    // as nullopt; that still counts as not browsing.
    return !m_genreFilter.value_or(QString()).trimmed().isEmpty()
        || !m_countryFilter.value_or(QString()).trimmed().isEmpty() || !m_query.trimmed().isEmpty();
}

std::optional<Station> CatalogState::findStation(qint64 id) const
{
    // The catalog wins over the popular list, which may come from a separate request and hold
    // stations the catalog lacks.
    for (const QList<Station>* list : {&stations(), &popularStations()}) {
        const auto it = std::find_if(list->cbegin(), list->cend(), [id](const Station& s) { return s.id() == id; });
        if (it != list->cend())
            return *it;
    }
    // m_player is a QPointer and turns null once the player is destroyed.
    if (m_player && m_player->currentStation() && m_player->currentStation()->id() == id)
        return m_player->currentStation();
    return std::nullopt;
}

QList<Station> CatalogState::findStations(const QList<qint64>& ids) const
{
    QList<Station> found;
    // Each id is a linear search, so the cost grows with ids times stations; a repeated id gives a
    // repeated station.
    for (qint64 id : ids) {
        if (std::optional<Station> station = findStation(id))
            found.append(std::move(*station));
    }
    return found;
}

QVariant CatalogState::station(qint64 id) const
{
    return orNull(findStation(id));
}

QCoro::Task<void> CatalogState::refreshStationOfTheDay()
{
    QPointer<CatalogState> self(this);
    QString language = locale();
    ApiResult<std::optional<Station>> answer = co_await m_api->fetchStationOfTheDay(std::move(language));
    if (!self)
        co_return;
    // A failed request and an answer without a station both end in the local pick.
    if (answer && answer.value())
        setStationOfTheDay(*answer.value());
    else
        setStationOfTheDay(StationOfTheDayPicker::pick(stations(), locale()));
}

void CatalogState::onLocaleChanged()
{
    setStationOfTheDay(StationOfTheDayPicker::pick(stations(), locale()));
    // Not awaited: the task runs on by itself and replaces the local pick when it finishes.
    refreshStationOfTheDay();
}

QVariant CatalogState::stationOfTheDayValue() const
{
    return orNull(m_stationOfTheDay);
}
QVariant CatalogState::genreFilterValue() const
{
    return orNull(m_genreFilter);
}
QVariant CatalogState::countryFilterValue() const
{
    return orNull(m_countryFilter);
}
QVariant CatalogState::errorValue() const
{
    return orNull(m_error);
}
QVariant CatalogState::catalogSyncedAtValue() const
{
    return orNull(m_catalogSyncedAt);
}
QVariant CatalogState::catalogRevisionValue() const
{
    return orNull(m_catalogRevision);
}
