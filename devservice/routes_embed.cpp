// A stand-in for YouTube's embed player at "/embed/<id>", so that the YouTube station can be watched
// against this service during development.
#include "dev_service.h"

namespace dev {

void DevService::registerEmbedRoutes(Router& router)
{
    router.get(QStringLiteral("/embed/{id}"), [this](const HttpRequest& r) { return embedPage(r); });
}

// The id from the path is echoed without being looked up, so any id gets a page. It is escaped
// once, before it goes into both the title and the body: "a<b" appears in the markup as "a&lt;b".
HttpResponse DevService::embedPage(const HttpRequest& request) const
{
    const QByteArray id = request.params.value(QStringLiteral("id")).toHtmlEscaped().toUtf8();
    // The first literal is joined to a QByteArray, which makes the whole expression one; the
    // adjacent literals merge before any + is applied.
    const QByteArray page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Video " + id
        + "</title><style>"
          "html,body{margin:0;height:100%;background:#0a0a0e;color:#f8faff;font-family:sans-serif}"
          "body{display:flex;flex-direction:column;align-items:center;justify-content:center;gap:12px}"
          ".bar{width:40%;height:6px;border-radius:3px;background:linear-gradient(90deg,#ec3d8f,#22d3ee);"
          "animation:pulse 1.2s ease-in-out infinite alternate}"
          "@keyframes pulse{from{opacity:.3}to{opacity:1}}"
          "</style></head><body><div>Video di sviluppo</div><div id=\"video-id\">"
        + id + "</div><div class=\"bar\"></div></body></html>";
    // The charset agrees with the toUtf8() above and with the page's own meta tag.
    return HttpResponse::text(200, page, "text/html; charset=utf-8");
}

} // namespace dev
