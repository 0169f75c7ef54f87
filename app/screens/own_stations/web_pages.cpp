#include "screens/own_stations/web_pages.h"

#include "models/service_origin.h"
#include "services/desktop/web_browser.h"

QString WebPages::addressOf(const QString& path)
{
    return ServiceOrigin::webAddress(path);
}

QString WebPages::open(const QString& path)
{
    const QString address = addressOf(path);
    // Without a service (its origin refused) there is no page to open: the path is all there is to say.
    if (address.isEmpty())
        return path;
    return WebBrowser::open(QUrl(address)) ? QString() : address;
}
