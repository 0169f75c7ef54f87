#include "widgets/video_pane_rules.h"

#include "util/web_address.h"

#include <QUrl>

namespace VideoPaneRules {

Content contentFor(const Station& station, bool hasVideoOutput)
{
    // Tested first, so a YouTube video gets its pane whether or not the engine has a video output.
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

} // namespace VideoPaneRules
