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

// The rule: an executable below a folder named WindowsApps (any case) or a PACKAGE_FAMILY_NAME on
// Windows, a Flatpak (FLATPAK_ID) or Snap (SNAP) sandbox on Linux (blank variables do not count), is a
// store's; an executable that dpkg's file list of the package names, line for line, is the package
// manager's.
Keeper detect(const QString& executablePath, const QProcessEnvironment& environment, const QString& packageFileList);

// The file list that dpkg keeps for this program's Debian package.
QString packageFileList();

} // namespace StorePackage
