/*
 * Decides what the video pane shows, which address its YouTube player gets and what becomes of the
 * navigations its page asks for. The static rules work from their arguments alone, except for the
 * web view ones, which the build settles. The const methods at the end feed those rules the
 * current origins and carry out the verdict through the browser service. No state is kept between
 * calls, so the caller hands back the pane's address each time a navigation is judged.
 */
#include "screens/video_pane/video_pane_rules.h"

#include "models/origins.h"
#include "services/desktop/web_browser.h"
#include "util/web_address.h"

#include <QUrl>

namespace {

int effectivePort(const QUrl& url)
{
    // QUrl falls back to the given default when the address names no port, so https with and
    // without ":443" both give 443 and count as one origin, while ":8443" stays another.
    return url.port(url.scheme() == u"https" ? 443 : 80);
}

bool onOrigin(const QUrl& url, const QUrl& origin)
{
    // An origin that is not a web address matches nothing. The parts are compared whole, not as a
    // text prefix, so a longer host that merely begins with the origin's host is not on it.
    return WebAddress::isWebAddress(url) && WebAddress::isWebAddress(origin) && url.userInfo().isEmpty()
        && url.scheme() == origin.scheme() && url.host() == origin.host()
        && effectivePort(url) == effectivePort(origin);
}

} // namespace

VideoPaneRules::Content VideoPaneRules::contentFor(const Station& station, bool hasVideoOutput)
{
    if (station.isYouTubeVideo())
        return Content::YouTube;
    return hasVideoOutput ? Content::Surface : Content::Nothing;
}

QString VideoPaneRules::youtubeEmbedUrl(const Station& station, const QString& embedOrigin, const QString& mainOrigin)
{
    const QString id = station.youtubeId().value_or(QString()).trimmed();
    QString origin = embedOrigin.trimmed();
    // An empty origin is a refused one: no embed player then.
    if (!id.isEmpty() && !origin.isEmpty()) {
        // One slash at the end is dropped because "/embed/" brings its own. An id of "a/b?c" then
        // gives "/embed/a%2Fb%3Fc" before the autoplay query.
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

VideoPaneRules::Navigation VideoPaneRules::navigationFor(
    const QUrl& target, bool mainFrame, const QUrl& paneAddress, const QString& embedOrigin)
{
    if (!mainFrame)
        return Navigation::Follow;
    // The second test compares the whole address, path and query included. It lets the pane load
    // the fallbacks of youtubeEmbedUrl, which may lie outside the embed origin, without opening
    // the rest of that site to it.
    if (onOrigin(target, QUrl(embedOrigin.trimmed()))
        || (WebAddress::isWebAddress(target) && target.userInfo().isEmpty() && target == paneAddress))
        return Navigation::Follow;
    return newWindowFor(target);
}

VideoPaneRules::Navigation VideoPaneRules::newWindowFor(const QUrl& target)
{
    return WebAddress::isWebAddress(target) ? Navigation::OpenInBrowser : Navigation::Drop;
}

bool VideoPaneRules::webViewAvailable()
{
#ifdef VELLORA_HAS_WEBENGINE
    return true;
#else
    return false;
#endif
}

QUrl VideoPaneRules::webViewSource()
{
    return webViewAvailable() ? QUrl(QStringLiteral("qrc:/Vellora/screens/video_pane/YoutubeWebView.qml")) : QUrl();
}

VideoPaneRules::KeyAction VideoPaneRules::keyAction(int key, bool fullScreen)
{
    switch (key) {
    case Qt::Key_Space:
        return TogglePlay;
    case Qt::Key_F:
        return ToggleFullScreen;
    case Qt::Key_Escape:
        return fullScreen ? LeaveFullScreen : NoAction;
    default:
        return NoAction;
    }
}

QString VideoPaneRules::playPauseIcon(bool playing)
{
    return playing ? QStringLiteral("pause") : QStringLiteral("play_arrow");
}

QString VideoPaneRules::fullScreenIcon(bool fullScreen)
{
    return fullScreen ? QStringLiteral("fullscreen_exit") : QStringLiteral("fullscreen");
}

bool VideoPaneRules::controlsShown(bool pointerRecent, bool keyboardInside)
{
    return pointerRecent || keyboardInside;
}

QString VideoPaneRules::returnToRadioText()
{
    return QStringLiteral("Radio");
}

QString VideoPaneRules::openOnYoutubeText()
{
    return QStringLiteral("Apri video su YouTube");
}

VideoPaneRules::Content VideoPaneRules::content(const QVariant& station, bool hasVideoOutput) const
{
    // The exact type is compared, so a null or a value of another type becomes a default Station
    // instead of being converted, and contentFor needs no case for it.
    const Station known = station.metaType() == QMetaType::fromType<Station>() ? station.value<Station>() : Station();
    return contentFor(known, hasVideoOutput);
}

QString VideoPaneRules::embedUrl(const Station& station) const
{
    return youtubeEmbedUrl(station, Origins::youtubeEmbed.current(), Origins::youtube.current());
}

bool VideoPaneRules::openInBrowser(const QString& address) const
{
    return WebBrowser::open(QUrl(address));
}

bool VideoPaneRules::followInPane(const QUrl& target, bool mainFrame, const QUrl& paneAddress) const
{
    // Only Follow answers true. Whether the browser really opened is not passed on: the pane stays
    // where it is either way.
    switch (navigationFor(target, mainFrame, paneAddress, Origins::youtubeEmbed.current())) {
    case Navigation::Follow:
        return true;
    case Navigation::OpenInBrowser:
        WebBrowser::open(target);
        break;
    case Navigation::Drop:
        break;
    }
    return false;
}

void VideoPaneRules::openNewWindow(const QUrl& target) const
{
    if (newWindowFor(target) == Navigation::OpenInBrowser)
        WebBrowser::open(target);
}
