/*
 * Decides where clear text may go: originRefusal checks the form of the text first and leaves the
 * last word to isProtected, which accepts plain http only when isLoopbackHost does, without
 * looking up a name.
 */
#include "models/transport_rules.h"

#include <QHostAddress>

namespace TransportRules {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only a literal address: a name such as "127.0.0.1.example.com" is whatever its DNS says.
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return (v4 >> 24) == 127;
    return address.isLoopback();
}

bool isProtected(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

std::optional<QString> originRefusal(const QString& origin)
{
    const QString text = origin.trimmed();
    if (text.isEmpty())
        return QStringLiteral("it is empty");
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("it is not an address with a host");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return QStringLiteral("its scheme is neither https nor http");
    // A name and password before the host would be sent along, and they hide the real host.
    if (!url.userInfo().isEmpty() || text.contains(u'@'))
        return QStringLiteral("it names a user");
    if ((!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return QStringLiteral("it has more than a scheme, a host and a port");
    // The scheme and host have passed by now, so only http to a host that is not loopback fails
    // here, which is what the reason says.
    if (!isProtected(url))
        return QStringLiteral("plain http goes to this machine only (127.0.0.0/8, ::1, localhost); use https");
    return std::nullopt;
}

} // namespace TransportRules
