#include "models/service_origin.h"

#include "build_config.h"

namespace ServiceOrigin {

QString current()
{
    const QString overridden = qEnvironmentVariable("VELLORA_SERVICE_ORIGIN").trimmed();
    if (!overridden.isEmpty())
        return overridden;
    return QString::fromUtf8(BuildConfig::serviceOrigin);
}

} // namespace ServiceOrigin
