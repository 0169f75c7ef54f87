#pragma once

#include "chat_board.h"
#include "http_server.h"
#include "listener_store.h"
#include "service_store.h"
#include "update_signer.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace dev {

// The stream media made at build time.
struct Media {
    QByteArray audio; // MP3, 128 kbit/s CBR, loops byte for byte
    QByteArray video; // MPEG-TS
    qint64 videoSeconds = 10;
};

// The release that the update manifest offers, and its launcher file, which the service builds from
// the version and size given on its command line.
struct UpdateRelease {
    QString version = QStringLiteral("1.3.14");
    qint64 build = 39;
    qint64 size = 2 * 1024 * 1024;
    // The manifest names a digest that the file does not have.
    bool badDigest = false;
    // Fixed for the service's run: the manifest's bytes, and so its signature, stay the same.
    QString releasedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    // Signs the manifest; "latest.json.sig" answers 404 without a key.
    UpdateSigner signer;

    // "1.3.15+40" sets both; a version without "+build" keeps build 39. False when it does not read.
    bool setVersion(const QString& text);
    // A small shell script that says which release it is, padded with comment lines to `size`.
    QByteArray launcher() const;
};

// The service's endpoints. Each family registers its routes in its own file (routes_*.cpp); a new
// family adds a register function there and one call in registerRoutes.
class DevService {
public:
    DevService(ServiceStore* store, ListenerStore* listeners, Media media, UpdateRelease release = {});

    void registerRoutes(Router& router);
    // The modes: maintenance answers every "/api/" request with 503, and without the catalog
    // endpoint "/api/stations/catalog" answers 404.
    std::optional<HttpResponse> filter(const HttpRequest& request) const;
    // Seconds between the messages of a chat's simulated staff account.
    void setChatStaffPeriod(qint64 seconds) { m_chat.setStaffPeriod(seconds); }

private:
    void registerCatalogRoutes(Router& router);
    void registerMediaRoutes(Router& router);
    void registerAdminRoutes(Router& router);
    void registerEmbedRoutes(Router& router);
    void registerUpdateRoutes(Router& router);
    void registerListenerRoutes(Router& router);
    void registerPassportRoutes(Router& router);
    void registerChatRoutes(Router& router);

    // A station as the wire carries it: the stored object without the service's own "dev" keys,
    // with its current play count and an absolute logo address on this service.
    QJsonObject wireStation(const QJsonObject& stored, const HttpRequest& request) const;
    QJsonArray wireStations(const QList<QJsonObject>& stored, const HttpRequest& request) const;
    QList<QJsonObject> allStations() const;
    QList<QJsonObject> byPlayCount() const;

    HttpResponse catalog(const HttpRequest& request) const;
    HttpResponse pagedStations(const HttpRequest& request) const;
    HttpResponse popular(const HttpRequest& request) const;
    HttpResponse stationOfTheDay(const HttpRequest& request) const;
    HttpResponse nowPlaying(const HttpRequest& request) const;
    HttpResponse rankings(const HttpRequest& request) const;
    HttpResponse audioStream(const HttpRequest& request) const;
    HttpResponse videoStream(const HttpRequest& request) const;
    HttpResponse logo(const HttpRequest& request) const;
    HttpResponse embedPage(const HttpRequest& request) const;
    HttpResponse adminState() const;
    // The manifest's bytes for the origin the request came to; its signature is over exactly these.
    QByteArray updateManifest(const HttpRequest& request) const;
    HttpResponse registerListener(const HttpRequest& request);
    HttpResponse loginListener(const HttpRequest& request);

    // The session token of "Authorization: Bearer", else of "X-Vellora-Listener".
    static QString sessionToken(const HttpRequest& request);
    // The account whose live session token the request carries; null without one.
    ListenerStore::Account* signedInListener(const HttpRequest& request) const;
    // The service's summary of a listener's passport.
    QJsonObject passportSummary(const ListenerStore::Account& account, const HttpRequest& request) const;
    // The catalog station named by the route's {id}; absent for any other.
    std::optional<qint64> chatStation(const HttpRequest& request) const;

    ServiceStore* m_store;
    ListenerStore* m_listeners;
    Media m_media;
    UpdateRelease m_release;
    QByteArray m_launcher;
    ChatBoard m_chat;
};

// The ICY title of a station at this moment; it changes every title period (20 seconds unless
// --title-period says otherwise), and the now-playing answer follows it.
QString currentStreamTitle(qint64 stationId);
// A title of the caller's choosing for a station's stream until an empty one gives back the demo titles.
void setStreamTitle(qint64 stationId, const QString& title);
qint64 currentTitleSlot();
void setTitlePeriod(qint64 seconds);

} // namespace dev
