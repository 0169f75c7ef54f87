#pragma once

#include "util/environment_lookup.h"

#include <QProcessEnvironment>

namespace ProcessEnvironment {

// The variables of `environment` (the process's own by default) for the rules that take a lookup.
EnvironmentLookup lookup(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

} // namespace ProcessEnvironment
