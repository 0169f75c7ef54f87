/*
 * Decides from the executable's path first, then from environment variables, whether a store
 * installed the program.
 */
#include "services/desktop/store_install_rule.h"

#include <algorithm>
#include <cctype>

namespace StoreInstallRule {

namespace {

bool isSet(const EnvironmentLookup& environment, std::string_view name)
{
    const std::optional<std::string> value = environment(name);
    return value && std::any_of(value->begin(), value->end(), [](unsigned char c) { return !std::isspace(c); });
}

} // namespace

bool isStoreInstall(std::string_view executablePath, const EnvironmentLookup& environment)
{
    std::string path(executablePath);
    // "C:/Program Files/WindowsApps/X/a.exe" becomes "c:\program files\windowsapps\x\a.exe", which
    // matches. The separators on both sides of the searched name keep a folder such as
    // "WindowsApps2" from matching.
    std::transform(path.begin(), path.end(), path.begin(),
        [](unsigned char c) { return c == '/' ? '\\' : char(std::tolower(c)); });
    if (path.find("\\windowsapps\\") != std::string::npos)
        return true;
    return isSet(environment, "PACKAGE_FAMILY_NAME") || isSet(environment, "FLATPAK_ID") || isSet(environment, "SNAP");
}

} // namespace StoreInstallRule
