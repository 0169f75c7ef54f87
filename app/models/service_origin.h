#pragma once

#include <QString>

// The origin of the backend service: the build setting, or VELLORA_SERVICE_ORIGIN when set (for
// development and tests). Station paths are resolved against it (Parts 2.1, 2.2).
namespace ServiceOrigin {
QString current();
}
