#pragma once

#include "util/environment_lookup.h"

#include <string_view>

// Whether a store installed the program and keeps it up to date: an executable below a folder named
// WindowsApps (any case, either separator), or a PACKAGE_FAMILY_NAME on Windows, a Flatpak (FLATPAK_ID)
// or Snap (SNAP) sandbox on Linux; a variable that is blank does not count. The path is UTF-8.
namespace StoreInstallRule {

bool isStoreInstall(std::string_view executablePath, const EnvironmentLookup& environment);

} // namespace StoreInstallRule
