/*
 * Tells web addresses from others by scheme and host, and filters picture addresses with that
 * test.
 */
#include "util/web_address.h"

namespace WebAddress {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QString pictureSource(const QString& address)
{
    const QString trimmed = address.trimmed();
    // "logo.png" has no scheme and gives the empty text.
    return isWebAddress(QUrl(trimmed)) ? trimmed : QString();
}

} // namespace WebAddress
