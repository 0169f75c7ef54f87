#include "models/service_origin.h"

#include "models/origins.h"

namespace ServiceOrigin {

QString current()
{
    return Origins::service.current();
}

} // namespace ServiceOrigin
