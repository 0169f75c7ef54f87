#include "services/desktop/web_browser.h"

#include "util/log_categories.h"
#include "util/web_address.h"

#include <QDesktopServices>

namespace WebBrowser {

bool open(const QUrl& url)
{
    if (!WebAddress::isWebAddress(url)) {
        // The display form leaves out a password contained in the address, so none reaches the
        // log.
        qCWarning(lcDesktop) << "not a web address, not opened:" << url.toDisplayString();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace WebBrowser
