#include "services/api/catalog_api.h"

#include "models/json_coerce.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

using namespace std::chrono_literals;

namespace {

constexpr auto catalogLimit = 30s;
constexpr auto pageLimit = 20s;
constexpr auto popularLimit = 20s;
constexpr auto stationLimit = 15s;
constexpr auto stationOfTheDayLimit = 12s;
constexpr auto scheduleLimit = 20s;
constexpr auto nowPlayingLimit = 12s;
constexpr auto rankingsLimit = 20s;
constexpr auto analyticsLimit = 8s;

QString catalogError(int status)
{
    return QStringLiteral("Errore catalogo ") + QString::number(status);
}

// The object's `key` array read as stations; a missing array is empty.
ApiResult<QList<Station>> stationsOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return QList<Station>();
    if (!value.isArray())
        return ApiError::decode(QStringLiteral("\"%1\" is not a list").arg(key));
    Result<QList<Station>> stations = Station::listFromJson(value.toArray());
    if (!stations)
        return ApiError::decode(stations.error());
    return std::move(stations).value();
}

ApiResult<Station> stationOf(const QJsonObject& object)
{
    Result<Station> station = Station::fromJson(object);
    if (!station)
        return ApiError::decode(station.error());
    return std::move(station).value();
}

QString decimal(qint64 id)
{
    return QString::number(id);
}

} // namespace

CatalogApi::CatalogApi(ApiClient* client)
    : m_client(client)
{
}

QCoro::Task<ApiResult<CatalogSyncResult>> CatalogApi::fetchCatalog(std::optional<QString> revision)
{
    QueryList query;
    if (revision && !revision->isEmpty())
        query.append({QStringLiteral("revision"), *revision});
    ApiResult<ApiResponse> answer
        = co_await m_client->get(QStringLiteral("/api/stations/catalog"), std::move(query), catalogLimit);
    if (!answer)
        co_return answer.error();
    const ApiResponse& response = answer.value();
    if (response.status == 404) {
        ApiResult<CatalogSyncResult> paged = co_await fetchCatalogPaged();
        co_return paged;
    }
    if (response.status == 503)
        co_return ApiError::catalog(ApiClient::messageFor503(response.text));
    if (response.status != 200)
        co_return ApiError::catalog(catalogError(response.status));
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(response);
    if (!decoded)
        co_return decoded.error();
    const QJsonObject& body = decoded.value();

    CatalogSyncResult result;
    const QJsonValue revisionValue = body.value(QStringLiteral("revision"));
    result.revision = revisionValue.isString() ? revisionValue.toString() : QString();
    result.unchanged = body.value(QStringLiteral("unchanged")) == QJsonValue(true);
    result.idMerges = parseIdMerges(body.value(QStringLiteral("idMerges")));
    result.generatedAt = JsonCoerce::asDate(body.value(QStringLiteral("generatedAt")));
    if (result.unchanged)
        co_return result;
    ApiResult<QList<Station>> items = stationsOf(body, QStringLiteral("items"));
    if (!items)
        co_return items.error();
    result.items = std::move(items).value();
    if (result.revision.isEmpty())
        result.revision = QStringLiteral("local:") + QString::number(result.items.size());
    co_return result;
}

QCoro::Task<ApiResult<CatalogSyncResult>> CatalogApi::fetchCatalogPaged()
{
    QList<Station> stations;
    qint64 expectedTotal = qint64(1) << 30;
    for (int page = 1; stations.size() < expectedTotal && page <= maxPages; ++page) {
        QueryList query{{QStringLiteral("page"), QString::number(page)},
                        {QStringLiteral("pageSize"), QString::number(pageSize)}};
        ApiResult<ApiResponse> answer
            = co_await m_client->get(QStringLiteral("/api/stations"), std::move(query), pageLimit);
        if (!answer)
            co_return answer.error();
        const ApiResponse& response = answer.value();
        if (response.status == 503)
            co_return ApiError::catalog(ApiClient::messageFor503(response.text));
        if (response.status == 404)
            co_return ApiError::catalog(QStringLiteral("Catalogo non raggiungibile (chiave API non valida)."));
        if (response.status != 200)
            co_return ApiError::catalog(catalogError(response.status));
        ApiResult<QJsonObject> decoded = ApiClient::decodeObject(response);
        if (!decoded)
            co_return decoded.error();
        expectedTotal = JsonCoerce::asInt(decoded.value().value(QStringLiteral("total")));
        ApiResult<QList<Station>> items = stationsOf(decoded.value(), QStringLiteral("items"));
        if (!items)
            co_return items.error();
        if (items.value().isEmpty())
            break;
        stations.append(items.value());
    }
    CatalogSyncResult result;
    result.revision = QStringLiteral("paged:%1:%2")
                          .arg(stations.size())
                          .arg(QDateTime::currentMSecsSinceEpoch());
    result.items = std::move(stations);
    co_return result;
}

QCoro::Task<ApiResult<QList<Station>>> CatalogApi::fetchPopular()
{
    QueryList query{{QStringLiteral("take"), QStringLiteral("30")}};
    ApiResult<ApiResponse> answer
        = co_await m_client->get(QStringLiteral("/api/stations/popular"), std::move(query), popularLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return ApiError::catalog(catalogError(answer.value().status));
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    co_return stationsOf(decoded.value(), QStringLiteral("items"));
}

QCoro::Task<ApiResult<std::optional<Station>>> CatalogApi::fetchStation(qint64 id)
{
    if (id <= 0)
        co_return std::optional<Station>();
    ApiResult<ApiResponse> answer
        = co_await m_client->get(QStringLiteral("/api/stations/") + decimal(id), std::nullopt, stationLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return std::optional<Station>();
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    ApiResult<Station> station = stationOf(decoded.value());
    if (!station)
        co_return station.error();
    co_return std::optional<Station>(std::move(station).value());
}

QCoro::Task<ApiResult<std::optional<Station>>> CatalogApi::fetchStationOfTheDay(QString locale)
{
    QueryList query;
    const QString code = locale.trimmed();
    if (!code.isEmpty())
        query.append({QStringLiteral("locale"), code});
    ApiResult<ApiResponse> answer = co_await m_client->get(QStringLiteral("/api/stations/of-the-day"),
                                                           std::move(query), stationOfTheDayLimit);
    if (!answer)
        co_return answer.error();
    if (!answer.value().isSuccess())
        co_return std::optional<Station>();
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonValue station = decoded.value().value(QStringLiteral("station"));
    if (!station.isObject())
        co_return std::optional<Station>();
    ApiResult<Station> read = stationOf(station.toObject());
    if (!read)
        co_return read.error();
    co_return std::optional<Station>(std::move(read).value());
}

QCoro::Task<ApiResult<QList<StationProgram>>> CatalogApi::fetchSchedule(qint64 stationId)
{
    ApiResult<ApiResponse> answer = co_await m_client->get(
        QStringLiteral("/api/stations/") + decimal(stationId) + QStringLiteral("/schedule"), std::nullopt,
        scheduleLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return QList<StationProgram>();
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonValue items = decoded.value().value(QStringLiteral("items"));
    QList<StationProgram> programs;
    if (items.isUndefined() || items.isNull())
        co_return programs;
    if (!items.isArray())
        co_return ApiError::decode(QStringLiteral("\"items\" is not a list"));
    for (const QJsonValue& item : items.toArray()) {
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
    if (stationId <= 0)
        co_return std::optional<NowPlayingInfo>();
    ApiResult<ApiResponse> answer = co_await m_client->get(
        QStringLiteral("/api/stations/") + decimal(stationId) + QStringLiteral("/now-playing"), std::nullopt,
        nowPlayingLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return std::optional<NowPlayingInfo>();
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    co_return std::optional<NowPlayingInfo>(NowPlayingInfo::fromJson(decoded.value()));
}

QCoro::Task<ApiResult<RankingsPayload>> CatalogApi::fetchRankings(int days)
{
    QueryList query{{QStringLiteral("days"), QString::number(days)}, {QStringLiteral("take"), QStringLiteral("30")}};
    ApiResult<ApiResponse> answer
        = co_await m_client->get(QStringLiteral("/api/rankings"), std::move(query), rankingsLimit);
    if (!answer)
        co_return answer.error();
    if (answer.value().status != 200)
        co_return ApiError::catalog(QStringLiteral("Errore classifiche ") + QString::number(answer.value().status));
    ApiResult<QJsonObject> decoded = ApiClient::decodeObject(answer.value());
    if (!decoded)
        co_return decoded.error();
    const QJsonObject& body = decoded.value();

    RankingsPayload payload;
    const QJsonValue trending = body.value(QStringLiteral("trending"));
    if (!trending.isUndefined() && !trending.isNull()) {
        if (!trending.isArray())
            co_return ApiError::decode(QStringLiteral("\"trending\" is not a list"));
        for (const QJsonValue& element : trending.toArray()) {
            if (!element.isObject())
                co_return ApiError::decode(QStringLiteral("a trending entry is not an object"));
            const QJsonObject entry = element.toObject();
            const QJsonValue wrapped = entry.value(QStringLiteral("station"));
            ApiResult<Station> station = stationOf(wrapped.isObject() ? wrapped.toObject() : entry);
            if (!station)
                co_return station.error();
            payload.trending.append(TrendingEntry{std::move(station).value()});
        }
    }
    ApiResult<QList<Station>> popular = stationsOf(body, QStringLiteral("popular"));
    if (!popular)
        co_return popular.error();
    payload.popular = std::move(popular).value();
    co_return payload;
}

QCoro::Task<void> CatalogApi::trackPlay(qint64 stationId)
{
    ApiResult<ApiResponse> ignored = co_await m_client->post(
        QStringLiteral("/api/stations/") + decimal(stationId) + QStringLiteral("/play"), std::nullopt, analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackListen(qint64 stationId)
{
    if (stationId <= 0)
        co_return;
    QJsonObject body{{QStringLiteral("stationId"), stationId}, {QStringLiteral("seconds"), 60}};
    ApiResult<ApiResponse> ignored = co_await m_client->sendJson(
        QByteArrayLiteral("POST"), QStringLiteral("/api/analytics/listen"), std::move(body), analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackListenerPlay(qint64 stationId, int seconds)
{
    if (stationId <= 0 || !m_client->hasListenerToken())
        co_return;
    QJsonObject body{{QStringLiteral("stationId"), stationId}, {QStringLiteral("seconds"), seconds}};
    ApiResult<ApiResponse> ignored = co_await m_client->sendJson(
        QByteArrayLiteral("POST"), QStringLiteral("/api/listener/play"), std::move(body), analyticsLimit);
    Q_UNUSED(ignored);
}

QCoro::Task<void> CatalogApi::trackLaunch()
{
    ApiResult<ApiResponse> ignored
        = co_await m_client->post(QStringLiteral("/api/analytics/launch"), std::nullopt, analyticsLimit);
    Q_UNUSED(ignored);
}

QHash<qint64, qint64> CatalogApi::parseIdMerges(const QJsonValue& value)
{
    QHash<qint64, qint64> merges;
    if (!value.isObject())
        return merges;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool oldOk = false;
        const qint64 oldId = it.key().toLongLong(&oldOk);
        bool newOk = false;
        qint64 newId = 0;
        const QJsonValue target = it.value();
        // A JSON integer counts; 7.0 is a double whose text form does not parse.
        if (target.toVariant().typeId() == QMetaType::LongLong) {
            newId = target.toInteger();
            newOk = true;
        } else if (target.isString()) {
            newId = target.toString().toLongLong(&newOk);
        }
        if (oldOk && newOk && oldId > 0 && newId > 0 && oldId != newId)
            merges.insert(oldId, newId);
    }
    return merges;
}
