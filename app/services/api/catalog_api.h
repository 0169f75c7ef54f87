#pragma once

#include "models/catalog/catalog_sync_result.h"
#include "models/catalog/now_playing.h"
#include "models/catalog/rankings.h"
#include "models/catalog/station.h"
#include "models/catalog/station_program.h"
#include "services/api/api_client.h"

#include <QHash>
#include <QStringView>

#include <optional>

// The service's public catalog: sync by revision with its paged fallback, popular stations, single
// stations, the station of the day, schedules, now playing, rankings, and the analytics reports.
class CatalogApi {
public:
    explicit CatalogApi(ApiClient* client);

    QCoro::Task<ApiResult<CatalogSyncResult>> fetchCatalog(std::optional<QString> revision);
    QCoro::Task<ApiResult<CatalogSyncResult>> fetchCatalogPaged();
    QCoro::Task<ApiResult<QList<Station>>> fetchPopular();
    QCoro::Task<ApiResult<std::optional<Station>>> fetchStation(qint64 id);
    QCoro::Task<ApiResult<std::optional<Station>>> fetchStationOfTheDay(QString locale);
    QCoro::Task<ApiResult<QList<StationProgram>>> fetchSchedule(qint64 stationId);
    QCoro::Task<ApiResult<std::optional<NowPlayingInfo>>> fetchNowPlaying(qint64 stationId);
    QCoro::Task<ApiResult<RankingsPayload>> fetchRankings(int days);

    // Fire and forget: every failure is swallowed.
    QCoro::Task<void> trackPlay(qint64 stationId);
    QCoro::Task<void> trackListen(qint64 stationId);
    QCoro::Task<void> trackListenerPlay(qint64 stationId, int seconds);
    QCoro::Task<void> trackLaunch();

    // Old id to new id from the JSON text of an "idMerges" value; only pairs of two different
    // positive integers count. It reads the text, not a QJsonValue, because a value written 7.0 must
    // not count and Qt's JSON values keep it as the integer 7.
    static QHash<qint64, qint64> parseIdMerges(QStringView json);

    static constexpr int pageSize = 100;
    static constexpr int maxPages = 50;

private:
    ApiClient* m_client;
};
