/*
 * Forwards both calls to ShellRules, where the width limits and asset paths are kept.
 */
#include "screens/shell_views.h"

#include "screens/shell_rules.h"

bool ShellViews::isWide(double windowWidth) const
{
    return ShellRules::isWide(windowWidth);
}

QString ShellViews::brandLogoAsset(double maxWidth, bool darkTheme) const
{
    return ShellRules::brandLogoAsset(maxWidth, darkTheme);
}
