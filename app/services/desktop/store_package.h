#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether this is a packaged installation that a store keeps up to date: then the program neither
// updates itself nor registers itself to start at sign-in.
namespace StorePackage {

// The answer for this process, decided on first use and kept for the rest of the run.
bool isPackaged();

// The rule: an executable below a folder named WindowsApps (any case) or a PACKAGE_FAMILY_NAME on
// Windows; a Flatpak (FLATPAK_ID) or Snap (SNAP) sandbox on Linux. Blank variables do not count.
bool detect(const QString& executablePath, const QProcessEnvironment& environment);

} // namespace StorePackage
