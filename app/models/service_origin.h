#pragma once

#include <QString>

// The origin of the backend service: the build setting, or VELLORA_SERVICE_ORIGIN when set (for
// development and tests), empty when that is refused (Origins). Station paths are resolved against it.
namespace ServiceOrigin {
QString current();
// The address of a page of the service's web site: the origin without a trailing "/", then the path;
// empty when the origin is refused.
QString webAddress(const QString& path);
} // namespace ServiceOrigin
