#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether this is a packaged installation that a store or the system's package manager keeps up to
// date: then the program never updates itself.
namespace StorePackage {

// Who installs new versions when the program does not.
enum class Keeper { None, Store, PackageManager };

// The answer for this process, decided on first use and kept for the rest of the run.
Keeper keeper();
bool isPackaged();

// The rule: a store's by `StoreInstallRule`; else an executable that dpkg's file list of the package
// names, line for line, is the package manager's.
Keeper detect(const QString& executablePath, const QProcessEnvironment& environment, const QString& packageFileList);

// The file list that dpkg keeps for this program's Debian package.
QString packageFileList();

} // namespace StorePackage
