/*
 * Works out who keeps the installation up to date. The store rule is asked first, then dpkg's file
 * list is searched for the executable, and the result is cached for the process.
 */
#include "services/desktop/store_package.h"

#include "build_config.h"
#include "services/desktop/store_install_rule.h"
#include "util/process_environment.h"

#include <QCoreApplication>
#include <QFile>

namespace StorePackage {

namespace {

bool listsFile(const QString& fileList, const QString& path)
{
    QFile list(fileList);
    // A list that cannot be opened, as on a system without dpkg, means that no package owns the
    // file.
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QByteArray wanted = path.toUtf8();
    while (!list.atEnd()) {
        QByteArray line = list.readLine();
        // The last line may lack a line break, so one is cut only where it is present.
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
    if (StoreInstallRule::isStoreInstall(executablePath.toStdString(), ProcessEnvironment::lookup(environment)))
        return Keeper::Store;
    return listsFile(packageFileList, executablePath) ? Keeper::PackageManager : Keeper::None;
}

QString packageFileList()
{
    return QStringLiteral("/var/lib/dpkg/info/%1.list").arg(QString::fromUtf8(BuildConfig::packageName));
}

Keeper keeper()
{
    // The first call needs the application object to exist, since the executable's path comes from
    // it. Later changes to the environment have no effect on the answer.
    static const Keeper found
        = detect(QCoreApplication::applicationFilePath(), QProcessEnvironment::systemEnvironment(), packageFileList());
    return found;
}

bool isPackaged()
{
    return keeper() != Keeper::None;
}

} // namespace StorePackage
