/*
 * Fetches station data from the service and sends it play, listen and launch reports. A read
 * builds a path and query, awaits the client, then checks in turn for a transport error, the HTTP
 * status and the JSON before the models take over. The catalog comes in one large answer, or page
 * by page when that address gives 404. Depending on the call, an unexpected status is either an
 * error or an empty result. After a wait the methods use only locals and static helpers, not their
 * own object.
 */
#include "services/api/catalog_api.h"

#include "models/json_coerce.h"
#include "services/api/raw_json_object.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

// Every argument of an awaited call is named first: g++ 12 destroys the temporaries of a co_await
// expression twice (docs/DEVELOPING.md).

using namespace std::chrono_literals;

namespace {

// These are nominal limits for one request each; the client scales them. The paged listing applies
// pageLimit to every page anew, so as a whole it can take far longer than 20 seconds.
constexpr auto catalogLimit = 30s;
constexpr auto pageLimit = 20s;
constexpr auto popularLimit = 20s;
constexpr auto stationLimit = 15s;
constexpr auto stationOfTheDayLimit = 12s;
constexpr auto scheduleLimit = 20s;
constexpr auto nowPlayingLimit = 12s;
constexpr auto rankingsLimit = 20s;
constexpr auto analyticsLimit = 8s;

// Until the service reports a total, the listing has no limit but its page count.
constexpr qint64 unknownTotal = qint64(1) << 30;

// The text for statuses that have no message of their own: 500 gives "Errore catalogo 500".
QString catalogError(int status)
{
    return QStringLiteral("Errore catalogo ") + QString::number(status);
}

// The rest must bring its own slash: id 42 with "/schedule" gives "/api/stations/42/schedule".
QString stationPath(qint64 id, QStringView rest = {})
{
    QString path = QStringLiteral("/api/stations/") + QString::number(id);
    path.append(rest);
    return path;
}

// The kind is Other, so isTimeout stays false although a limit is recorded.
ApiError clientGone(ApiClient::Duration limit)
{
    return ApiError::transport({TransportFailureKind::Other, QStringLiteral("the API client was closed"), limit});
}

// The object's `key` array read as stations; a missing array is empty.
ApiResult<QList<Station>> stationsOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // An explicit null counts as missing. Any other value that is not an array is a decode
    // failure, so a malformed answer can't pass for an empty list.
    if (value.isUndefined() || value.isNull())
        return QList<Station>();
    if (!value.isArray())
        return ApiError::decode(QStringLiteral("\"%1\" is not a list").arg(key));
    Result<QList<Station>> stations = Station::listFromJson(value.toArray());
    if (!stations)
        return ApiError::decode(stations.error());
    return std::move(stations).value();
}

// Bridges the models' Result to the client's ApiResult: the model's error text becomes a decode
// failure.
ApiResult<Station> stationOf(const QJsonObject& object)
{
    Result<Station> station = Station::fromJson(object);
    if (!station)
        return ApiError::decode(station.error());
    return std::move(station).value();
}

// An object that can't be read stays an error here; the empty optional is left to the callers, for
// "no station".
ApiResult<std::optional<Station>> optionalStationOf(const QJsonObject& object)
{
    ApiResult<Station> station = stationOf(object);
    if (!station)
        return station.error();
    return std::optional<Station>(std::move(station).value());
}

// The "idMerges" of a catalog answer, read from the answer's text (see parseIdMerges).
QHash<qint64, qint64> idMergesOf(const QJsonObject& body, const QString& text)
{
    // The object already decoded is asked first, so the whole text is parsed a second time only
    // when there are merges to read.
    const QJsonValue value = body.value(QStringLiteral("idMerges"));
    if (!value.isObject() || value.toObject().isEmpty())
        return {};
    const std::optional<QList<RawJsonObject::Member>> members = RawJsonObject::parse(text);
    // Unreadable merges give an empty map and don't fail the catalog answer.
    if (!members)
        return {};
    // Going backwards finds the last member when the name occurs more than once.
    for (auto it = members->crbegin(); it != members->crend(); ++it) {
        if (it->name == QLatin1String("idMerges"))
            return CatalogApi::parseIdMerges(it->value);
    }
    return {};
}

// The paged listing, page after page, for as long as the client that asks for it exists.
QCoro::Task<ApiResult<CatalogSyncResult>> pagedListing(QPointer<ApiClient> client)
{
    QList<Station> stations;
    qint64 expectedTotal = unknownTotal;
    // The first page is requested because the total starts out huge. If it then reports a total of
    // 3 and brings 2 stations, page 2 follows; with 3 collected the loop ends. maxPages bounds the
    // loop whatever total the service reports.
    for (int page = 1; stations.size() < expectedTotal && page <= CatalogApi::maxPages; ++page) {
        // The client may have been destroyed during the wait for the page before, so the pointer
        // is tested again on each round.
        if (!client)
            co_return clientGone(pageLimit);
        QString path = QStringLiteral("/api/stations");
        std::optional<QueryList> query = QueryList{{QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("pageSize"), QString::number(CatalogApi::pageSize)}};
        const ApiResult<ApiResponse> answer = co_await client->get(std::move(path), std::move(query), pageLimit);
        // A failure on any page ends the listing with that error, and the pages collected so far
        // are dropped.
        if (!answer)
            co_return answer.error();
        const ApiResponse& response = answer.value();
        if (response.status == 503)
            co_return ApiError::catalog(ApiClient::messageFor503(response.text));
        // There is no further fallback from here, so 404 is a final error with its own text,
        // unlike in fetchCatalog.
        if (response.status == 404)
            co_return ApiError::catalog(QStringLiteral("Catalogo non raggiungibile (chiave API non valida)."));
        if (response.status != 200)
            co_return ApiError::catalog(catalogError(response.status));
        const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(response);
        if (!decoded)
            co_return decoded.error();
        // Read anew from every page, so the latest total decides whether another page is needed.
        expectedTotal = JsonCoerce::asInt(decoded.value().value(QStringLiteral("total")));
        ApiResult<QList<Station>> items = stationsOf(decoded.value(), QStringLiteral("items"));
        if (!items)
            co_return items.error();
        // An empty page ends the listing as a success even if the total promises more; otherwise
        // the loop would go on asking up to maxPages.
        if (items.value().isEmpty())
            break;
        stations.append(std::move(items).value());
    }
    CatalogSyncResult result;
    // The paged answers' revision is not read, so one is made from the count and the current time,
    // such as "paged:120:" followed by the milliseconds. It must be built before the next line
    // moves the list away, or the count would be lost.
    result.revision = QStringLiteral("paged:%1:%2").arg(stations.size()).arg(QDateTime::currentMSecsSinceEpoch());
    result.items = std::move(stations);
    co_return result;
}

} // namespace

CatalogApi::CatalogApi(ApiClient* client)
    : m_client(client)
{
}

QCoro::Task<ApiResult<CatalogSyncResult>> CatalogApi::fetchCatalog(std::optional<QString> revision)
{
    // Only the client is needed after the wait, and this object may be gone by then.
    const QPointer<ApiClient> client(m_client);
    std::optional<QueryList> query = QueryList();
    // An empty revision is treated like none: the parameter is left out rather than sent blank.
    if (revision && !revision->isEmpty())
        query->append({QStringLiteral("revision"), *revision});
    QString path = QStringLiteral("/api/stations/catalog");
    // Named only to reach the size limit behind it in the parameter list; the full catalog uses
    // its own limit instead of the default for service answers.
    HeaderList noExtraHeaders;
    const ApiResult<ApiResponse> answer = co_await client->get(
        std::move(path), std::move(query), catalogLimit, std::move(noExtraHeaders), AnswerLimits::catalog);
    if (!answer)
        co_return answer.error();
    const ApiResponse& response = answer.value();
    // A 404 means that this address is not available, so the listing is fetched in pages. This
    // test has to come before the general status check, which would turn it into an error. The
    // paged result is passed on as it is, errors included.
    if (response.status == 404) {
        QPointer<ApiClient> pagingClient = client;
        ApiResult<CatalogSyncResult> paged = co_await pagedListing(std::move(pagingClient));
        co_return paged;
    }
    if (response.status == 503)
        co_return ApiError::catalog(ApiClient::messageFor503(response.text));
    if (response.status != 200)
        co_return ApiError::catalog(catalogError(response.status));
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(response);
    if (!decoded)
        co_return decoded.error();
    const QJsonObject& body = decoded.value();

    CatalogSyncResult result;
    const QJsonValue revisionValue = body.value(QStringLiteral("revision"));
    // A missing or null revision is allowed and becomes an empty text below; a number or an object
    // is a decode failure.
    if (!revisionValue.isString() && !revisionValue.isUndefined() && !revisionValue.isNull())
        co_return ApiError::decode(QStringLiteral("\"revision\" is not a text"));
    result.revision = revisionValue.toString();
    // Only the JSON value true counts; the text "true", the number 1 or a missing member all mean
    // changed.
    result.unchanged = body.value(QStringLiteral("unchanged")) == QJsonValue(true);
    // Needs the answer's text as well as the decoded object, because parseIdMerges works on raw
    // JSON.
    result.idMerges = idMergesOf(body, response.text);
    result.generatedAt = JsonCoerce::asDate(body.value(QStringLiteral("generatedAt")));
    // Leaves before the items are read, so an unchanged answer has an empty station list that must
    // not be taken for an empty catalog. Revision, merges and date are already filled in by then.
    if (result.unchanged)
        co_return result;
    ApiResult<QList<Station>> items = stationsOf(body, QStringLiteral("items"));
    if (!items)
        co_return items.error();
    result.items = std::move(items).value();
    // A full answer without a revision gets one from its station count: 250 stations give
    // "local:250".
    if (result.revision.isEmpty())
        result.revision = QStringLiteral("local:") + QString::number(result.items.size());
    co_return result;
}

// Not a coroutine itself: it hands on the helper's task. The guarded pointer is passed by value,
// so the listing doesn't depend on this object staying alive.
QCoro::Task<ApiResult<CatalogSyncResult>> CatalogApi::fetchCatalogPaged()
{
    return pagedListing(QPointer<ApiClient>(m_client));
}

QCoro::Task<ApiResult<QList<Station>>> CatalogApi::fetchPopular()
{
    QString path = QStringLiteral("/api/stations/popular");
    std::optional<QueryList> query = QueryList{{QStringLiteral("take"), QStringLiteral("30")}};
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), popularLimit);
    if (!answer)
        co_return answer.error();
    // Every status but 200 is an error here, with the general text even for 404 and 503.
    if (answer.value().status != 200)
        co_return ApiError::catalog(catalogError(answer.value().status));
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    co_return stationsOf(decoded.value(), QStringLiteral("items"));
}

QCoro::Task<ApiResult<std::optional<Station>>> CatalogApi::fetchStation(qint64 id)
{
    // Ids of zero or below are answered with "no station" at once, without a request.
    if (id <= 0)
        co_return std::optional<Station>();
    QString path = stationPath(id);
    std::optional<QueryList> query;
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), stationLimit);
    if (!answer)
        co_return answer.error();
    // Any other status also means "no station". An error is left for a failed transfer or a body
    // that can't be read.
    if (answer.value().status != 200)
        co_return std::optional<Station>();
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    co_return optionalStationOf(decoded.value());
}

QCoro::Task<ApiResult<std::optional<Station>>> CatalogApi::fetchStationOfTheDay(QString locale)
{
    std::optional<QueryList> query = QueryList();
    // The locale is trimmed, so " it " is sent as "it", and a blank one sends no parameter.
    const QString code = locale.trimmed();
    if (!code.isEmpty())
        query->append({QStringLiteral("locale"), code});
    QString path = QStringLiteral("/api/stations/of-the-day");
    const ApiResult<ApiResponse> answer
        = co_await m_client->get(std::move(path), std::move(query), stationOfTheDayLimit);
    if (!answer)
        co_return answer.error();
    // Accepts the whole 2xx range, where the other reads insist on 200.
    if (!answer.value().isSuccess())
        co_return std::optional<Station>();
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonValue station = decoded.value().value(QStringLiteral("station"));
    // A missing, null or otherwise non-object station is a normal "none", not a decode failure.
    if (!station.isObject())
        co_return std::optional<Station>();
    co_return optionalStationOf(station.toObject());
}

QCoro::Task<ApiResult<QList<StationProgram>>> CatalogApi::fetchSchedule(qint64 stationId)
{
    QString path = stationPath(stationId, u"/schedule");
    std::optional<QueryList> query;
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), scheduleLimit);
    if (!answer)
        co_return answer.error();
    // The caller gets an empty list here, the same result as for a station without programs.
    if (answer.value().status != 200)
        co_return QList<StationProgram>();
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonValue items = decoded.value().value(QStringLiteral("items"));
    QList<StationProgram> programs;
    if (items.isUndefined() || items.isNull())
        co_return programs;
    if (!items.isArray())
        co_return ApiError::decode(QStringLiteral("\"items\" is not a list"));
    for (const QJsonValue& item : items.toArray()) {
        // One bad entry fails the whole schedule; the programs read before it are not returned.
        if (!item.isObject())
            co_return ApiError::decode(QStringLiteral("a program is not an object"));
        Result<StationProgram> program = StationProgram::fromJson(item.toObject());
        if (!program)
            co_return ApiError::decode(program.error());
        programs.append(std::move(program).value());
    }
    co_return programs;
}

QCoro::Task<ApiResult<std::optional<NowPlayingInfo>>> CatalogApi::fetchNowPlaying(qint64 stationId)
{
    // Same pattern as fetchStation: an invalid id or a status other than 200 gives an empty
    // optional, while transfer and decode failures are errors.
    if (stationId <= 0)
        co_return std::optional<NowPlayingInfo>();
    QString path = stationPath(stationId, u"/now-playing");
    std::optional<QueryList> query;
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), nowPlayingLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return std::optional<NowPlayingInfo>();
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    co_return std::optional<NowPlayingInfo>(NowPlayingInfo::fromJson(decoded.value()));
}

QCoro::Task<ApiResult<RankingsPayload>> CatalogApi::fetchRankings(int days)
{
    QString path = QStringLiteral("/api/rankings");
    // The days go out as given, while the take is fixed: 7 gives days=7, then take=30.
    std::optional<QueryList> query
        = QueryList{{QStringLiteral("days"), QString::number(days)}, {QStringLiteral("take"), QStringLiteral("30")}};
    const ApiResult<ApiResponse> answer = co_await m_client->get(std::move(path), std::move(query), rankingsLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return ApiError::catalog(QStringLiteral("Errore classifiche ") + QString::number(answer.value().status));
    const ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonObject& body = decoded.value();

    RankingsPayload payload;
    const QJsonValue trending = body.value(QStringLiteral("trending"));
    // A missing or null trending list is left empty, and the popular list is still read.
    if (!trending.isUndefined() && !trending.isNull()) {
        if (!trending.isArray())
            co_return ApiError::decode(QStringLiteral("\"trending\" is not a list"));
        for (const QJsonValue& element : trending.toArray()) {
            if (!element.isObject())
                co_return ApiError::decode(QStringLiteral("a trending entry is not an object"));
            const QJsonObject entry = element.toObject();
            const QJsonValue wrapped = entry.value(QStringLiteral("station"));
            // An entry may wrap its station, as in {"station": {...}}, or be the station itself;
            // without a wrapped object the entry is read directly.
            ApiResult<Station> station = stationOf(wrapped.isObject() ? wrapped.toObject() : entry);
            if (!station)
                co_return station.error();
            payload.trending.append(TrendingEntry{std::move(station).value()});
        }
    }
    // Both lists must be readable: an error here discards the trending entries already collected.
    ApiResult<QList<Station>> popular = stationsOf(body, QStringLiteral("popular"));
    if (!popular)
        co_return popular.error();
    payload.popular = std::move(popular).value();
    co_return payload;
}

// Waits for the report to finish but drops its outcome, so callers never learn of a failure.
QCoro::Task<void> CatalogApi::trackPlay(qint64 stationId)
{
    QString path = stationPath(stationId, u"/play");
    std::optional<QByteArray> noBody;
    const ApiResult<ApiResponse> ignored = co_await m_client->post(std::move(path), std::move(noBody), analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackListen(qint64 stationId)
{
    if (stationId <= 0)
        co_return;
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/analytics/listen");
    // Each call reports a fixed 60 seconds, so five calls report 300.
    QJsonObject body{{QStringLiteral("stationId"), stationId}, {QStringLiteral("seconds"), 60}};
    const ApiResult<ApiResponse> ignored
        = co_await m_client->sendJson(std::move(method), std::move(path), std::move(body), analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackListenerPlay(qint64 stationId, int seconds)
{
    // Sent only for a signed-in listener; a blank token counts as signed out. The seconds are
    // passed on unchecked.
    if (stationId <= 0 || !m_client->hasListenerToken())
        co_return;
    QByteArray method = QByteArrayLiteral("POST");
    QString path = QStringLiteral("/api/listener/play");
    QJsonObject body{{QStringLiteral("stationId"), stationId}, {QStringLiteral("seconds"), seconds}};
    const ApiResult<ApiResponse> ignored
        = co_await m_client->sendJson(std::move(method), std::move(path), std::move(body), analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackLaunch()
{
    QString path = QStringLiteral("/api/analytics/launch");
    // The launch report has no body; the empty optional is named because of the rule at the top.
    std::optional<QByteArray> noBody;
    const ApiResult<ApiResponse> ignored = co_await m_client->post(std::move(path), std::move(noBody), analyticsLimit);
    Q_UNUSED(ignored);
}

// Maps old station ids to new ones. For {"12": "40", "7": 7, "0": 5} only 12 to 40 remains: 7
// points to itself and 0 is not a valid id. Chains are not followed, so {"1": 2, "2": 3} keeps
// both steps.
QHash<qint64, qint64> CatalogApi::parseIdMerges(QStringView json)
{
    QHash<qint64, qint64> merges;
    const std::optional<QList<RawJsonObject::Member>> members = RawJsonObject::parse(json);
    if (!members)
        return merges;
    for (const RawJsonObject::Member& member : *members) {
        const std::optional<qint64> oldId = JsonCoerce::parseInteger(member.name);
        std::optional<qint64> newId;
        // The new id may be a bare integer or a text holding one; with any other value newId stays
        // empty and the pair is skipped.
        if (RawJsonObject::isIntegerLiteral(member.value))
            newId = JsonCoerce::parseInteger(member.value);
        else if (const std::optional<QString> text = RawJsonObject::stringValue(member.value))
            newId = JsonCoerce::parseInteger(*text);
        // Pairs that fail the test are skipped one by one without affecting the rest. If an old id
        // occurs twice, insert overwrites, so the later valid pair wins.
        if (oldId && newId && *oldId > 0 && *newId > 0 && *oldId != *newId)
            merges.insert(*oldId, *newId);
    }
    return merges;
}
