/*
 * Registers the service's groups of routes on one router, turns away API requests while the
 * store's switches forbid them, and turns stored stations into the JSON that leaves the service.
 * wireStation() converts one station, and wireStations() applies it to a list such as those from
 * allStations() or byPlayCount(). Stream titles live outside the class, in variables shared by the
 * whole process. A chosen title wins; otherwise the track follows from the station id and the
 * current time slot, so no timer is needed.
 */
#include "dev_service.h"

#include "demo_catalog.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace dev {

// The launcher is made from the member m_release, because the parameter has been moved from by
// then. This needs m_release to be declared before m_launcher in the class.
DevService::DevService(ServiceStore* store, ListenerStore* listeners, Media media, UpdateRelease release)
    : m_store(store)
    , m_listeners(listeners)
    , m_media(std::move(media))
    , m_release(std::move(release))
    , m_launcher(m_release.launcher())
{
}

void DevService::registerRoutes(Router& router)
{
    registerCatalogRoutes(router);
    registerMediaRoutes(router);
    registerAdminRoutes(router);
    registerEmbedRoutes(router);
    registerUpdateRoutes(router);
    registerListenerRoutes(router);
    registerPassportRoutes(router);
    registerChatRoutes(router);
}

// No value means the request is not stopped here. Maintenance is tested first, so the catalog path
// answers 503 rather than 404 when both switches apply. Paths outside /api/ are let through in
// either case.
std::optional<HttpResponse> DevService::filter(const HttpRequest& request) const
{
    if (!request.path.startsWith(QLatin1String("/api/")))
        return std::nullopt;
    if (m_store->maintenance()) {
        return HttpResponse::json(503,
            QJsonObject{{QStringLiteral("maintenance"), true},
                {QStringLiteral("error"),
                    QStringLiteral("Il sistema è in aggiornamento. Riprova tra qualche minuto.")}});
    }
    if (!m_store->catalogEndpoint() && request.path == QLatin1String("/api/stations/catalog"))
        return HttpResponse::json(404, QJsonObject{{QStringLiteral("error"), QStringLiteral("Not found")}});
    return std::nullopt;
}

QJsonObject DevService::wireStation(const QJsonObject& stored, const HttpRequest& request) const
{
    QJsonObject station;
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        if (!it.key().startsWith(QLatin1String("dev")))
            station.insert(it.key(), it.value());
    }
    // Replaces any count copied from the stored object with the store's current one.
    station.insert(QStringLiteral("playCount"), m_store->playCount(stored));
    const QString logo = stored.value(QStringLiteral("logoUrl")).toString();
    // A logo path such as "/logos/4.png" gets the origin of this request in front. Other values,
    // an empty one included, stay as copied.
    if (logo.startsWith(QLatin1Char('/')))
        station.insert(QStringLiteral("logoUrl"), request.origin() + logo);
    return station;
}

QJsonArray DevService::wireStations(const QList<QJsonObject>& stored, const HttpRequest& request) const
{
    QJsonArray items;
    for (const QJsonObject& station : stored)
        items.append(wireStation(station, request));
    return items;
}

QList<QJsonObject> DevService::allStations() const
{
    QList<QJsonObject> stations;
    for (const QJsonValue& value : m_store->stations())
        stations.append(value.toObject());
    return stations;
}

QList<QJsonObject> DevService::byPlayCount() const
{
    QList<QJsonObject> stations = allStations();
    // The stable sort keeps stations with equal counts in the store's order, so repeated calls do
    // not shuffle them.
    std::stable_sort(stations.begin(), stations.end(),
        [this](const QJsonObject& a, const QJsonObject& b) { return m_store->playCount(a) > m_store->playCount(b); });
    return stations;
}

namespace {
qint64 g_titlePeriod = 20;
QHash<qint64, QString> g_chosenTitles;
} // namespace

void setTitlePeriod(qint64 seconds)
{
    // The period is a divisor in currentTitleSlot(), so zero and negative values become 1.
    g_titlePeriod = std::max<qint64>(1, seconds);
}

// With a period of 20, seconds 1000 to 1019 all give slot 50, and the title changes at 1020.
qint64 currentTitleSlot()
{
    return QDateTime::currentSecsSinceEpoch() / g_titlePeriod;
}

void setStreamTitle(qint64 stationId, const QString& title)
{
    // An empty title is not stored; it drops the chosen one, and the station goes back to its
    // rotating tracks.
    if (title.isEmpty())
        g_chosenTitles.remove(stationId);
    else
        g_chosenTitles.insert(stationId, title);
}

QString currentStreamTitle(qint64 stationId)
{
    if (const auto chosen = g_chosenTitles.constFind(stationId); chosen != g_chosenTitles.cend())
        return *chosen;
    const Track track = trackFor(stationId, currentTitleSlot());
    return track.artist + QStringLiteral(" - ") + track.title;
}

} // namespace dev
