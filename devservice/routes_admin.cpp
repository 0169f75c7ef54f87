// Demo controls: the modes (maintenance, no catalog endpoint), a look at the counters and the mailbox.
#include "dev_service.h"

#include <QJsonDocument>

namespace dev {

namespace {

// Three outcomes: on, off, or no value for anything else, so an absent parameter and an unknown
// word both count as not given. Case and outer spaces do not matter: " ON" is true.
std::optional<bool> flag(const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1String("1") || value == QLatin1String("on") || value == QLatin1String("true"))
        return true;
    if (value == QLatin1String("0") || value == QLatin1String("off") || value == QLatin1String("false"))
        return false;
    return std::nullopt;
}

} // namespace

void DevService::registerAdminRoutes(Router& router)
{
    router.get(QStringLiteral("/"), [](const HttpRequest&) {
        return HttpResponse::text(200,
            "vellora-devservice: a local stand-in for the Vellora backend.\n"
            "GET  /admin/state\n"
            "POST /admin/mode?maintenance=on|off&catalog=on|off\n"
            "POST /admin/stream-title?station=ID&title=TEXT\n"
            "GET  /admin/mail\n");
    });
    router.get(QStringLiteral("/health"), [](const HttpRequest&) { return HttpResponse::text(200, "ok\n"); });
    router.get(QStringLiteral("/admin/state"), [this](const HttpRequest&) { return adminState(); });
    // The mails the service would have sent, newest last, links included: demos and tests follow them.
    router.get(QStringLiteral("/admin/mail"),
        [this](const HttpRequest&) { return HttpResponse::json(200, m_listeners->mails()); });
    // Query parameters or a JSON body {"maintenance": bool, "catalogEndpoint": bool}.
    router.post(QStringLiteral("/admin/mode"), [this](const HttpRequest& r) {
        std::optional<bool> maintenance = flag(r.queryValue(QStringLiteral("maintenance")));
        std::optional<bool> catalog = flag(r.queryValue(QStringLiteral("catalog")));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        if (body.value(QStringLiteral("maintenance")).isBool())
            maintenance = body.value(QStringLiteral("maintenance")).toBool();
        if (body.value(QStringLiteral("catalogEndpoint")).isBool())
            catalog = body.value(QStringLiteral("catalogEndpoint")).toBool();
        m_store->setModes(maintenance, catalog);
        return adminState();
    });
    // Query parameters or a JSON body {"stationId": number, "title": text}; an empty title gives the
    // station its demo titles back. Demos and tests send the titles a real station might.
    router.post(QStringLiteral("/admin/stream-title"), [](const HttpRequest& r) {
        qint64 station = r.queryValue(QStringLiteral("station")).toLongLong();
        QString title = r.queryValue(QStringLiteral("title"));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        if (body.value(QStringLiteral("stationId")).isDouble())
            station = body.value(QStringLiteral("stationId")).toInteger();
        if (body.value(QStringLiteral("title")).isString())
            title = body.value(QStringLiteral("title")).toString();
        if (station <= 0)
            return HttpResponse::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("station?")}});
        setStreamTitle(station, title);
        return HttpResponse::json(200,
            QJsonObject{
                {QStringLiteral("stationId"), station}, {QStringLiteral("title"), currentStreamTitle(station)}});
    });
}

HttpResponse DevService::adminState() const
{
    // Starts from the counters and adds the live values; insert() replaces an equal key, so the
    // values set here win.
    QJsonObject state = m_store->counters();
    state.insert(QStringLiteral("maintenance"), m_store->maintenance());
    state.insert(QStringLiteral("catalogEndpoint"), m_store->catalogEndpoint());
    state.insert(QStringLiteral("stations"), static_cast<qint64>(m_store->stations().size()));
    state.insert(QStringLiteral("revision"), m_store->revision());
    state.insert(QStringLiteral("dataDir"), m_store->dir());
    return HttpResponse::json(200, state);
}

} // namespace dev
