#include "widgets/web_pages.h"

#include "models/service_origin.h"
#include "services/desktop/web_browser.h"

QString WebPages::addressOf(const QString& path)
{
    QString origin = ServiceOrigin::current();
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return origin + path;
}

QString WebPages::open(const QString& path)
{
    const QString address = addressOf(path);
    return WebBrowser::open(QUrl(address)) ? QString() : address;
}
