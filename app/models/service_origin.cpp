/*
 * Supplies the backend's origin and joins page paths to it; an empty origin gives an empty
 * address.
 */
#include "models/service_origin.h"

#include "models/origins.h"

namespace ServiceOrigin {

QString current()
{
    return Origins::service.current();
}

QString webAddress(const QString& path)
{
    QString origin = current();
    if (origin.isEmpty())
        return QString();
    while (origin.endsWith(u'/'))
        origin.chop(1);
    // The path must bring its own leading slash.
    return origin + path;
}

} // namespace ServiceOrigin
