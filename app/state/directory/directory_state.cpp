/*
 * Sends searches, votes and click reports to the directory API and turns the answers into the
 * lists that QML reads. A search goes through runSearch(), which numbers it with m_generation, and
 * ends in setResults(), where each station gets a local id from m_ids. Play, favourite and vote
 * calls come back with that id, so a station must have been listed or kept before they can act on
 * it. load() has to run before any change is stored, because each write replaces the whole stored
 * list. Coroutines that use the object after an await check a QPointer first, since it may be gone
 * by then.
 */
#include "state/directory/directory_state.h"

#include "models/catalog/station_ids.h"
#include "services/directory/directory_api.h"
#include "services/prefs/preference_store.h"
#include "state/playback/playback_state.h"
#include "util/log_categories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace std::chrono_literals;

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

namespace {

// Changing one of these keys leaves what users have stored under it unread.
const QString favoritesKey = QStringLiteral("directoryFavorites");
const QString resultsKey = QStringLiteral("directoryResults");
const QString votesKey = QStringLiteral("directoryVotes");
constexpr auto typingPause = 350ms;

// A missing key, broken JSON or JSON that is no array all give an empty array, so the loops in
// load() simply do not run.
QJsonArray storedArray(PreferenceStore* prefs, const QString& key)
{
    const QString text = prefs->getString(key).value_or(QString());
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

void store(PreferenceStore* prefs, const QString& key, const QJsonArray& array)
{
    prefs->setString(key, QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

// loadMore() is no coroutine itself, so its refusal needs a finished task that answers false in
// the same form as a search.
QCoro::Task<bool> declined()
{
    co_return false;
}

} // namespace

DirectoryState::DirectoryState(DirectoryApi* api, PreferenceStore* prefs, PlaybackState* playback, QObject* parent)
    : QObject(parent)
    , m_api(api)
    , m_prefs(prefs)
    , m_playback(playback)
{
    // The timer below hands m_query straight to runSearch(), so the page size has to be in it from
    // the start.
    m_query.limit = pageSize;
    m_typing.setSingleShot(true);
    m_typing.setInterval(typingPause);
    connect(&m_typing, &QTimer::timeout, this, [this] { runSearch(m_query); });
}

void DirectoryState::load()
{
    // Favourites are read before the results, so that their kept ids are claimed before
    // setResults() hands out ids to other stations.
    m_favorites.clear();
    for (const QJsonValue& value : storedArray(m_prefs, favoritesKey)) {
        const QJsonObject entry = value.toObject();
        Result<DirectoryStation> station = DirectoryStation::fromJson(entry.value(QLatin1String("station")).toObject());
        if (!station)
            continue;
        // The id a favourite had stays its id, so that timers and playlists that name it still find it.
        m_ids.keep(station->uuid, entry.value(QLatin1String("id")).toInteger());
        m_favorites.append(std::move(station).value());
    }
    m_votes.clear();
    const QJsonObject votes
        = QJsonDocument::fromJson(m_prefs->getString(votesKey).value_or(QString()).toUtf8()).object();
    // The object maps a uuid to an ISO date; a date that cannot be read is dropped, and that
    // station counts as not voted for.
    for (auto it = votes.constBegin(); it != votes.constEnd(); ++it) {
        const QDate day = QDate::fromString(it.value().toString(), Qt::ISODate);
        if (day.isValid())
            m_votes.insert(it.key(), day);
    }
    QList<DirectoryStation> kept;
    for (const QJsonValue& value : storedArray(m_prefs, resultsKey)) {
        Result<DirectoryStation> station = DirectoryStation::fromJson(value.toObject());
        if (station)
            kept.append(std::move(station).value());
    }
    emit favoritesChanged();
    // Kept results count as offline and offer no further page until a search has succeeded.
    setResults(std::move(kept), false, true);
}

bool DirectoryState::isDirectory(qint64 stationId)
{
    return StationIds::isDirectory(stationId);
}

QCoro::QmlTask DirectoryState::search(
    const QString& text, const QString& country, const QString& tag, const QString& order)
{
    m_typing.stop();
    // The language has no parameter here, so the copy of m_query carries over the one set by
    // setLanguage().
    DirectoryQuery query = m_query;
    query.name = text.trimmed();
    query.countryCode = country.trimmed().toUpper();
    query.tag = tag.trimmed();
    query.order = DirectoryQuery::orderFromName(order);
    return searchWithFilters(std::move(query));
}

void DirectoryState::setText(const QString& text)
{
    // Both sides are trimmed, so typing a space after "jazz" neither emits a change nor starts the
    // timer.
    if (text.trimmed() == m_query.name)
        return;
    m_query.name = text.trimmed();
    emit filtersChanged();
    // An answer still on its way belongs to the text before this one.
    ++m_generation;
    // Starting a running timer begins the pause anew: with 350 ms, keys at 0, 200 and 400 ms lead
    // to one search at 750 ms.
    m_typing.start();
}

QCoro::QmlTask DirectoryState::setCountry(const QString& code)
{
    // m_query already holds text whose pause has not run out, so choosing "de" right after typing
    // "jazz" searches for jazz in DE.
    DirectoryQuery query = m_query;
    query.countryCode = code.trimmed().toUpper();
    return searchWithFilters(std::move(query));
}

QCoro::QmlTask DirectoryState::setTag(const QString& tag)
{
    DirectoryQuery query = m_query;
    query.tag = tag.trimmed();
    return searchWithFilters(std::move(query));
}

QCoro::QmlTask DirectoryState::setLanguage(const QString& language)
{
    DirectoryQuery query = m_query;
    query.language = language.trimmed();
    return searchWithFilters(std::move(query));
}

QCoro::QmlTask DirectoryState::setOrder(const QString& order)
{
    DirectoryQuery query = m_query;
    query.order = DirectoryQuery::orderFromName(order);
    return searchWithFilters(std::move(query));
}

QCoro::Task<bool> DirectoryState::searchWithFilters(DirectoryQuery query)
{
    // This search includes the typed text already, so a waiting timer would only send a second one
    // that replaces it.
    m_typing.stop();
    // The copied query may carry the offset of the last page loaded, and runSearch() takes an
    // offset above 0 as a next page to be added to the old results.
    query.offset = 0;
    query.limit = pageSize;
    return runSearch(std::move(query));
}

// Offset 0 starts a new list, a higher one adds to the list shown. The answer is true only when
// the stations were taken over; a failure, a replaced search or a deleted object gives false.
QCoro::Task<bool> DirectoryState::runSearch(DirectoryQuery query)
{
    QPointer<DirectoryState> self(this);
    const bool nextPage = query.offset > 0;
    if (!nextPage) {
        // Set before the await, so that a filter changed while this search runs builds on these
        // filters and not on the previous ones.
        m_query = query;
        emit filtersChanged();
    }
    const quint64 generation = ++m_generation;
    // A count and not a flag, because a replaced search and the facet requests can still be under
    // way beside this one.
    ++m_busy;
    emit activityChanged();
    Result<QList<DirectoryStation>> found = co_await m_api->search(query);
    if (!self)
        co_return false;
    // Lowered before the generation check, since a replaced search raised the count too; skipping
    // it would leave busy() true and make loadMore() decline from then on.
    --m_busy;
    if (generation != m_generation) {
        // The other ways out emit this through setMessage(); a dropped answer leaves the message
        // alone and has to emit it here.
        emit activityChanged();
        co_return false;
    }
    if (!found) {
        qCInfo(lcDirectory).noquote() << "directory search failed:" << found.error();
        // What was shown stays, marked as kept.
        m_offline = true;
        setMessage(found.error());
        // The list is unchanged, but the offline property is announced through this signal.
        emit resultsChanged();
        co_return false;
    }
    // A full page suggests another: with a limit of 50, 50 stations mean more and 49 mean the end.
    // It is counted before repeats are removed, which would make a full page look short.
    const bool more = found->size() >= query.limit;
    QList<DirectoryStation> results = nextPage ? m_results : QList<DirectoryStation>();
    for (DirectoryStation& station : found.value()) {
        // The directory's order can shift between two pages, so a station may come again. One uuid
        // has one local id, and a repeat would put two rows with the same id in the list.
        const bool repeated = std::any_of(
            results.cbegin(), results.cend(), [&station](const DirectoryStation& s) { return s.uuid == station.uuid; });
        if (!repeated)
            results.append(std::move(station));
    }
    // Moved on only after success, so that after a failed page the next loadMore() asks for the
    // same page again.
    if (nextPage)
        m_query.offset = query.offset;
    setMessage(std::nullopt);
    setResults(std::move(results), more, false);
    // Writes m_results, so it has to follow setResults(); after a further page the stored list
    // holds all pages so far.
    persistResults();
    co_return true;
}

QCoro::QmlTask DirectoryState::loadMore()
{
    // Declining while busy keeps two quick calls from asking for the same page; a running facet
    // request makes it decline as well.
    if (!m_more || busy())
        return declined();
    return runSearch(m_query.nextPage());
}

QCoro::QmlTask DirectoryState::loadFacets()
{
    // The pointer is a parameter and not a capture: parameters are copied into the coroutine's
    // frame, while captures would die with the lambda at the end of this statement.
    return [](QPointer<DirectoryState> self) -> QCoro::Task<bool> {
        ++self->m_busy;
        emit self->activityChanged();
        Result<QList<DirectoryFacet>> countries = co_await self->m_api->facets(DirectoryFacet::Kind::Country);
        if (!self)
            co_return false;
        Result<QList<DirectoryFacet>> languages = co_await self->m_api->facets(DirectoryFacet::Kind::Language);
        if (!self)
            co_return false;
        Result<QList<DirectoryFacet>> tags = co_await self->m_api->facets(DirectoryFacet::Kind::Tag);
        if (!self)
            co_return false;
        --self->m_busy;
        // Each list is replaced only by its own success, so a failed request leaves the values
        // shown before.
        if (countries)
            self->m_countries = std::move(countries).value();
        if (languages)
            self->m_languages = std::move(languages).value();
        if (tags)
            self->m_tags = std::move(tags).value();
        const bool all = countries && languages && tags;
        // With several failures the first in the order countries, languages, tags is shown: if
        // languages and tags fail, the message is that of the languages.
        self->setMessage(all
                ? std::nullopt
                : std::optional(countries ? (languages ? tags.error() : languages.error()) : countries.error()));
        emit self->facetsChanged();
        co_return all;
    }(this);
}

QCoro::QmlTask DirectoryState::play(qint64 stationId)
{
    return playStation(stationId);
}

QCoro::Task<bool> DirectoryState::playStation(qint64 stationId)
{
    QPointer<DirectoryState> self(this);
    // entryOf() returns a copy, which stays valid when a search replaces m_results during the
    // await below.
    const std::optional<DirectoryStation> entry = entryOf(stationId);
    if (!entry || !m_playback)
        co_return false;
    Station station = entry->toStation(stationId);
    const QString uuid = entry->uuid;
    if (entry->resolvedUrl.isEmpty()) {
        // Only the click report names the address behind a playlist the directory did not resolve.
        Result<DirectoryApi::Click> click = co_await m_api->reportClick(uuid);
        if (!self)
            co_return false;
        // A failed report does not stop the play; the station then goes to playback with the
        // address it already had.
        if (click) {
            DirectoryStation resolved = *entry;
            resolved.resolvedUrl = click->url;
            station = resolved.toStation(stationId);
        }
    } else {
        // The directory counts the play; playing does not wait for it.
        m_api->reportClick(uuid);
    }
    co_return co_await m_playback->playStation(std::move(station));
}

QCoro::QmlTask DirectoryState::toggleFavorite(qint64 stationId)
{
    return toggle(stationId);
}

QCoro::Task<bool> DirectoryState::toggle(qint64 stationId)
{
    const std::optional<DirectoryStation> entry = entryOf(stationId);
    if (!entry)
        co_return false;
    // Compared by uuid, since the entry may be a copy from the results whose other fields differ
    // from the kept favourite.
    const auto it = std::find_if(
        m_favorites.begin(), m_favorites.end(), [&entry](const DirectoryStation& s) { return s.uuid == entry->uuid; });
    if (it != m_favorites.end())
        m_favorites.erase(it);
    else
        m_favorites.append(*entry);
    persistFavorites();
    emit favoritesChanged();
    // The result rows carry a favourite mark, so they have to be read again too.
    emit resultsChanged();
    co_return true;
}

bool DirectoryState::isFavorite(qint64 stationId) const
{
    const std::optional<QString> uuid = m_ids.uuidOf(stationId);
    return uuid && std::any_of(m_favorites.cbegin(), m_favorites.cend(), [&uuid](const DirectoryStation& s) {
        return s.uuid == *uuid;
    });
}

QCoro::QmlTask DirectoryState::vote(qint64 stationId)
{
    return castVote(stationId);
}

bool DirectoryState::votedToday(qint64 stationId) const
{
    const std::optional<QString> uuid = m_ids.uuidOf(stationId);
    // A station without a vote yields a null date, which never equals today; a vote from an
    // earlier day does not match either.
    return uuid && m_votes.value(*uuid) == QDate::currentDate();
}

QCoro::Task<bool> DirectoryState::castVote(qint64 stationId)
{
    QPointer<DirectoryState> self(this);
    const std::optional<QString> uuid = m_ids.uuidOf(stationId);
    if (!uuid || votedToday(stationId))
        co_return false;
    const QString target = *uuid;
    Result<DirectoryApi::Vote> answer = co_await m_api->vote(target);
    if (!self)
        co_return false;
    // A failed request is not recorded as a vote, so the listener can try again the same day.
    if (!answer) {
        setMessage(answer.error());
        co_return false;
    }
    // A refused vote (too often) also means: not again today.
    m_votes.insert(target, QDate::currentDate());
    persistVotes();
    setMessage(answer->counted ? std::nullopt : std::optional(answer->message));
    // Rows of both lists carry the voted mark, hence both signals.
    emit resultsChanged();
    emit favoritesChanged();
    co_return answer->counted;
}

std::optional<DirectoryStation> DirectoryState::entryOf(qint64 stationId) const
{
    const std::optional<QString> uuid = m_ids.uuidOf(stationId);
    if (!uuid)
        return std::nullopt;
    // Results come first, so the data of the last search wins over the copy kept with a favourite.
    // An id can still have a uuid but no entry, once its station has left both lists.
    for (const QList<DirectoryStation>* list : {&m_results, &m_favorites}) {
        for (const DirectoryStation& station : *list)
            if (station.uuid == *uuid)
                return station;
    }
    return std::nullopt;
}

std::optional<Station> DirectoryState::findStation(qint64 stationId) const
{
    const std::optional<DirectoryStation> entry = entryOf(stationId);
    return entry ? std::optional(entry->toStation(stationId)) : std::nullopt;
}

QList<Station> DirectoryState::favoriteStations() const
{
    QList<Station> stations;
    for (const DirectoryStation& station : m_favorites)
        stations.append(station.toStation(m_ids.idFor(station.uuid)));
    return stations;
}

void DirectoryState::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    emit chosenChanged();
}

void DirectoryState::setResults(QList<DirectoryStation> results, bool more, bool offline)
{
    m_results = std::move(results);
    // The returned ids are not needed here; the call registers each pair, so that uuidOf() knows
    // every result before the signal lets anyone use its id.
    for (const DirectoryStation& station : std::as_const(m_results))
        m_ids.idFor(station.uuid);
    m_more = more;
    m_offline = offline;
    emit resultsChanged();
}

void DirectoryState::setMessage(std::optional<QString> message)
{
    m_message = std::move(message);
    emit activityChanged();
}

void DirectoryState::persistResults()
{
    QJsonArray array;
    for (const DirectoryStation& station : std::as_const(m_results))
        array.append(station.toJson());
    store(m_prefs, resultsKey, array);
}

void DirectoryState::persistFavorites()
{
    QJsonArray array;
    // The id is stored beside the station because the uuid alone may not give it back: after a
    // collision it depends on which stations came earlier in that run.
    for (const DirectoryStation& station : std::as_const(m_favorites))
        array.append(QJsonObject{
            {QStringLiteral("id"), m_ids.idFor(station.uuid)}, {QStringLiteral("station"), station.toJson()}});
    store(m_prefs, favoritesKey, array);
}

void DirectoryState::persistVotes()
{
    QJsonObject object;
    // load() parses the same ISO form; changing it on one side only would make it drop the stored
    // votes.
    for (auto it = m_votes.cbegin(); it != m_votes.cend(); ++it)
        object.insert(it.key(), it.value().toString(Qt::ISODate));
    m_prefs->setString(votesKey, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

QVariantList DirectoryState::resultList() const
{
    QVariantList list;
    list.reserve(m_results.size());
    for (const DirectoryStation& station : m_results) {
        const qint64 id = m_ids.idFor(station.uuid);
        list.append(QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("uuid"), station.uuid},
            {QStringLiteral("name"), station.name}, {QStringLiteral("country"), station.country},
            {QStringLiteral("genre"), station.tags.join(QStringLiteral(", "))}});
    }
    return list;
}

QVariantList DirectoryState::rowList() const
{
    return rowsOf(m_results);
}

QVariantList DirectoryState::rowsOf(const QList<DirectoryStation>& stations) const
{
    QVariantList list;
    list.reserve(stations.size());
    for (const DirectoryStation& station : stations) {
        // The id has to exist before the row is filled, as isFavorite() and votedToday() go back
        // from it to the uuid. Both marks are fixed at this moment, so a change shows only when
        // the rows are read again.
        const qint64 id = m_ids.idFor(station.uuid);
        list.append(QVariantMap{{QStringLiteral("station"), QVariant::fromValue(station.toStation(id))},
            {QStringLiteral("id"), id}, {QStringLiteral("codec"), station.codec},
            {QStringLiteral("bitrate"), station.bitrate}, {QStringLiteral("votes"), station.votes},
            {QStringLiteral("countryCode"), station.countryCode}, {QStringLiteral("favorite"), isFavorite(id)},
            {QStringLiteral("voted"), votedToday(id)}});
    }
    return list;
}

QVariantList DirectoryState::favoriteList() const
{
    QVariantList list;
    for (const Station& station : favoriteStations())
        list.append(QVariant::fromValue(station));
    return list;
}

QVariant DirectoryState::messageValue() const
{
    return m_message ? QVariant(*m_message) : QVariant();
}

QVariantList DirectoryState::facetList(const QList<DirectoryFacet>& facets)
{
    QVariantList list;
    list.reserve(facets.size());
    for (const DirectoryFacet& facet : facets)
        list.append(QVariantMap{{QStringLiteral("name"), facet.name}, {QStringLiteral("code"), facet.code},
            {QStringLiteral("count"), facet.stationCount}});
    return list;
}
