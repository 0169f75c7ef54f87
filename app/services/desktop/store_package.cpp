#include "services/desktop/store_package.h"

#include "build_config.h"

#include <QCoreApplication>
#include <QFile>

namespace StorePackage {

namespace {

bool isSet(const QProcessEnvironment& environment, const QString& name)
{
    return !environment.value(name).trimmed().isEmpty();
}

bool isStoreInstall(const QString& executablePath, const QProcessEnvironment& environment)
{
    QString path = executablePath.toLower();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.contains(QLatin1String("\\windowsapps\\")))
        return true;
    return isSet(environment, QStringLiteral("PACKAGE_FAMILY_NAME")) || isSet(environment, QStringLiteral("FLATPAK_ID"))
        || isSet(environment, QStringLiteral("SNAP"));
}

bool listsFile(const QString& fileList, const QString& path)
{
    QFile list(fileList);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray wanted = path.toUtf8();
    while (!list.atEnd()) {
        QByteArray line = list.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line == wanted)
            return true;
    }
    return false;
}

} // namespace

Keeper detect(const QString& executablePath, const QProcessEnvironment& environment, const QString& packageFileList)
{
    if (isStoreInstall(executablePath, environment))
        return Keeper::Store;
    return listsFile(packageFileList, executablePath) ? Keeper::PackageManager : Keeper::None;
}

QString packageFileList()
{
    return QStringLiteral("/var/lib/dpkg/info/%1.list").arg(QString::fromUtf8(BuildConfig::packageName));
}

Keeper keeper()
{
    static const Keeper found
        = detect(QCoreApplication::applicationFilePath(), QProcessEnvironment::systemEnvironment(), packageFileList());
    return found;
}

bool isPackaged()
{
    return keeper() != Keeper::None;
}

} // namespace StorePackage
