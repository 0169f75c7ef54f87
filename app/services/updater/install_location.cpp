/*
 * Works out where the launcher and its application folder are, asking the environment first and
 * the folder layout second. The launcher and application lookups both fall back on
 * launcherHomeDir, which in turn starts from runningFolder. Nothing is cached, so each call sees
 * the environment and disk as they are then.
 */
#include "services/updater/install_location.h"

#include "build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace InstallLocation {

namespace {

// A variable that is unset, empty or only blanks counts as not given.
std::optional<QString> variable(const char* name)
{
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

bool holdsLauncher(const QDir& folder)
{
    return QFileInfo(folder.filePath(launcherFileName())).isFile();
}

} // namespace

QString launcherFileName()
{
    return QString::fromUtf8(BuildConfig::launcherFile);
}

QString runningFolder()
{
    return variable("VELLORA_INSTALL_DIR").value_or(QCoreApplication::applicationDirPath());
}

std::optional<QString> launcherHomeDir()
{
    // A home named by the environment only has to be a folder; the launcher is not looked for in
    // it here.
    if (const auto home = variable("VELLORA_HOME"); home && QFileInfo(*home).isDir())
        return QFileInfo(*home).absoluteFilePath();
    const QDir running(runningFolder());
    if (holdsLauncher(running))
        return running.absolutePath();
    // Running in C:/Vellora/App with the launcher in C:/Vellora gives C:/Vellora: the suffix is
    // compared in lower case, and cdUp moves to the parent only after it matched.
    const QString lower = running.absolutePath().toLower();
    QDir parent = running;
    if ((lower.endsWith(QLatin1String("\\app")) || lower.endsWith(QLatin1String("/app"))) && parent.cdUp()
        && holdsLauncher(parent))
        return parent.absolutePath();
    return std::nullopt;
}

std::optional<QString> launcherExeFile()
{
    if (const auto exe = variable("VELLORA_EXE"); exe && QFileInfo::exists(*exe))
        return QFileInfo(*exe).absoluteFilePath();
    const std::optional<QString> home = launcherHomeDir();
    if (home && holdsLauncher(QDir(*home)))
        return QDir(*home).filePath(launcherFileName());
    return std::nullopt;
}

std::optional<QString> appInstallDir()
{
    if (const auto app = variable("VELLORA_APP"); app && QFileInfo::exists(*app))
        return QFileInfo(*app).absoluteFilePath();
    const std::optional<QString> home = launcherHomeDir();
    if (home && QFileInfo(QDir(*home).filePath(QStringLiteral("app"))).isDir())
        return QDir(*home).filePath(QStringLiteral("app"));
    return std::nullopt;
}

} // namespace InstallLocation
