#include "screens/video_pane/video_pane_rules.h"

#include "util/web_address.h"

#include <QUrl>

namespace {

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

bool onOrigin(const QUrl& url, const QUrl& origin)
{
    return WebAddress::isWebAddress(url) && WebAddress::isWebAddress(origin) && url.userInfo().isEmpty()
        && url.scheme() == origin.scheme() && url.host() == origin.host()
        && effectivePort(url) == effectivePort(origin);
}

} // namespace

namespace VideoPaneRules {

Content contentFor(const Station& station, bool hasVideoOutput)
{
    if (station.isYouTubeVideo())
        return Content::YouTube;
    return hasVideoOutput ? Content::Surface : Content::Nothing;
}

QString youtubeEmbedUrl(const Station& station, const QString& embedOrigin, const QString& mainOrigin)
{
    const QString id = station.youtubeId().value_or(QString()).trimmed();
    QString origin = embedOrigin.trimmed();
    // An empty origin is a refused one: no embed player then.
    if (!id.isEmpty() && !origin.isEmpty()) {
        if (origin.endsWith(QLatin1Char('/')))
            origin.chop(1);
        // An id is one path segment: "/", "?" or "#" in it must not reach another address.
        return origin + QStringLiteral("/embed/") + QString::fromLatin1(QUrl::toPercentEncoding(id))
            + QStringLiteral("?autoplay=1");
    }
    const std::optional<QString> video = station.resolvedVideoPlayUrl();
    if (video && WebAddress::isWebAddress(QUrl(*video)))
        return *video;
    return mainOrigin.trimmed();
}

Navigation navigationFor(const QUrl& target, bool mainFrame, const QUrl& paneAddress, const QString& embedOrigin)
{
    if (!mainFrame)
        return Navigation::Follow;
    if (onOrigin(target, QUrl(embedOrigin.trimmed()))
        || (WebAddress::isWebAddress(target) && target.userInfo().isEmpty() && target == paneAddress))
        return Navigation::Follow;
    return newWindowFor(target);
}

Navigation newWindowFor(const QUrl& target)
{
    return WebAddress::isWebAddress(target) ? Navigation::OpenInBrowser : Navigation::Drop;
}

} // namespace VideoPaneRules
