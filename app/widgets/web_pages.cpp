/*
 * Builds a page's address from its path and opens it, handing the address back only on failure.
 */
#include "widgets/web_pages.h"

#include "models/service_origin.h"
#include "services/desktop/web_browser.h"

QString WebPages::addressOf(const QString& path)
{
    return ServiceOrigin::webAddress(path);
}

QString WebPages::open(const QString& path)
{
    const QString address = addressOf(path);
    return WebBrowser::open(QUrl(address)) ? QString() : address;
}
