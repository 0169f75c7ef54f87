/*
 * Gives QML one object to ask about the video pane: it turns QML's values into the arguments
 * VideoPaneRules needs, adds the current origins, and acts on the answer. The decisions themselves
 * are taken in VideoPaneRules; only the texts and the web view's presence are settled here.
 * Nothing is stored between calls.
 */
#include "screens/video_pane/video_pane_views.h"

#include "models/origins.h"
#include "services/desktop/web_browser.h"
#include "screens/video_pane/video_pane_rules.h"

bool VideoPaneViews::webViewAvailable()
{
#ifdef VELLORA_HAS_WEBENGINE
    return true;
#else
    return false;
#endif
}

QUrl VideoPaneViews::webViewSource()
{
    return webViewAvailable() ? QUrl(QStringLiteral("qrc:/Vellora/screens/video_pane/YoutubeWebView.qml")) : QUrl();
}

QString VideoPaneViews::returnToRadioText()
{
    return QStringLiteral("Radio");
}

QString VideoPaneViews::openOnYoutubeText()
{
    return QStringLiteral("Apri video su YouTube");
}

VideoPaneViews::Content VideoPaneViews::content(const QVariant& station, bool hasVideoOutput) const
{
    const Station known = station.metaType() == QMetaType::fromType<Station>() ? station.value<Station>() : Station();
    // The rules' enum is a separate type from the one QML sees here, so the values are matched by
    // name and the order of either enum may change.
    switch (VideoPaneRules::contentFor(known, hasVideoOutput)) {
    case VideoPaneRules::Content::YouTube:
        return YouTube;
    case VideoPaneRules::Content::Surface:
        return Surface;
    case VideoPaneRules::Content::Nothing:
        break;
    }
    return Nothing;
}

QString VideoPaneViews::embedUrl(const Station& station) const
{
    return VideoPaneRules::youtubeEmbedUrl(station, Origins::youtubeEmbed.current(), Origins::youtube.current());
}

bool VideoPaneViews::openInBrowser(const QString& address) const
{
    return WebBrowser::open(QUrl(address));
}

bool VideoPaneViews::followInPane(const QUrl& target, bool mainFrame, const QUrl& paneAddress) const
{
    // The pane must not load a target that was handed to the browser, so OpenInBrowser answers
    // false just like Drop, whatever the browser reported.
    switch (VideoPaneRules::navigationFor(target, mainFrame, paneAddress, Origins::youtubeEmbed.current())) {
    case VideoPaneRules::Navigation::Follow:
        return true;
    case VideoPaneRules::Navigation::OpenInBrowser:
        WebBrowser::open(target);
        break;
    case VideoPaneRules::Navigation::Drop:
        break;
    }
    return false;
}

void VideoPaneViews::openNewWindow(const QUrl& target) const
{
    if (VideoPaneRules::newWindowFor(target) == VideoPaneRules::Navigation::OpenInBrowser)
        WebBrowser::open(target);
}
