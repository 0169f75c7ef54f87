#include "services/desktop/store_package.h"

#include <QCoreApplication>

namespace StorePackage {

namespace {

bool isSet(const QProcessEnvironment& environment, const QString& name)
{
    return !environment.value(name).trimmed().isEmpty();
}

} // namespace

bool detect(const QString& executablePath, const QProcessEnvironment& environment)
{
    QString path = executablePath.toLower();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.contains(QLatin1String("\\windowsapps\\")))
        return true;
    return isSet(environment, QStringLiteral("PACKAGE_FAMILY_NAME")) || isSet(environment, QStringLiteral("FLATPAK_ID"))
        || isSet(environment, QStringLiteral("SNAP"));
}

bool isPackaged()
{
    static const bool packaged
        = detect(QCoreApplication::applicationFilePath(), QProcessEnvironment::systemEnvironment());
    return packaged;
}

} // namespace StorePackage
