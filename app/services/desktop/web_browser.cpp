#include "services/desktop/web_browser.h"

#include <QDesktopServices>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDesktop, "vellora.desktop")

namespace WebBrowser {

bool open(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        qCWarning(lcDesktop) << "not a web address, not opened:" << url.toDisplayString();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace WebBrowser
