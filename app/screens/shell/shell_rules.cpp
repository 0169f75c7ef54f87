/*
 * Works out the avatar's letters, the logo's path and the update dot from the arguments alone,
 * with no stored state.
 */
#include "screens/shell/shell_rules.h"

#include <QStringList>

QString ShellRules::initials(const QString& listenerName)
{
    const QString name = listenerName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("VL");
    if (!name.contains(QLatin1Char(' ')))
        return name.left(2).toUpper();
    // Skipping empty parts keeps repeated spaces from producing empty words. The trimmed name is
    // not empty, so a last word exists: "ana maria lopez" gives "AL".
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return (name.left(1) + words.last().left(1)).toUpper();
}

QString ShellRules::brandLogoAsset(double maxWidth, bool darkTheme)
{
    if (maxWidth <= 0)
        return {};
    if (maxWidth < 140)
        return QStringLiteral("assets/brand/mark.png");
    return darkTheme ? QStringLiteral("assets/brand/horizontal-dark.png")
                     : QStringLiteral("assets/brand/horizontal-light.png");
}

bool ShellRules::showsUpdateDot(bool updateKnown, bool packagedInstall)
{
    return updateKnown && !packagedInstall;
}
