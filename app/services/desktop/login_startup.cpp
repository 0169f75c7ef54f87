/*
 * Puts one front over the platform's way of starting the program at sign-in. The factory picks the
 * Windows or XDG implementation at compile time. Querying and changing both check for a store's
 * installation first, and only then await the private virtual calls that do the platform's work.
 */
#include "services/desktop/login_startup.h"

#include "build_config.h"
#include "services/desktop/store_package.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString LoginStartup::resolveStartupExecutable()
{
    // A variable of spaces alone counts as unset. A folder or a missing file at the launcher's
    // path falls through to the running executable.
    const QString home = qEnvironmentVariable("VELLORA_HOME").trimmed();
    if (!home.isEmpty()) {
        const QFileInfo launcher(QDir(home).filePath(QString::fromUtf8(BuildConfig::launcherFile)));
        if (launcher.isFile())
            return QDir::toNativeSeparators(launcher.absoluteFilePath());
    }
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

bool LoginStartup::isSupported() const
{
    return StorePackage::keeper() != StorePackage::Keeper::Store;
}

QString LoginStartup::defaultFailure()
{
    return QStringLiteral("Impossibile registrare l'avvio automatico");
}

QCoro::Task<bool> LoginStartup::isEnabled()
{
    if (!isSupported())
        co_return false;
    const bool registered = co_await queryRegistered();
    co_return registered;
}

QCoro::Task<Status> LoginStartup::setEnabled(bool enabled)
{
    // Reports success although nothing changes: the store owns this setting, and isEnabled goes on
    // answering false.
    if (!isSupported())
        co_return statusOk();
    if (!enabled) {
        co_await unregisterProgram();
        co_return statusOk();
    }
    QString executable = resolveStartupExecutable();
    const Status registered = co_await registerProgram(std::move(executable));
    co_return registered;
}

#ifdef Q_OS_WIN
#include "services/desktop/windows_startup.h"

std::unique_ptr<LoginStartup> LoginStartup::forThisPlatform()
{
    return std::make_unique<WindowsStartup>();
}
#else
#include "services/desktop/xdg_autostart.h"

std::unique_ptr<LoginStartup> LoginStartup::forThisPlatform()
{
    return std::make_unique<XdgAutostart>();
}
#endif
