#pragma once

#include <QString>

#include <optional>

// Where the launcher program and the application it installs live. The launcher sets VELLORA_HOME,
// VELLORA_EXE and VELLORA_APP when it starts the application; without them the layout is found from
// the folder the program runs in (VELLORA_INSTALL_DIR stands in for it in tests and demos). Every
// answer is an absolute path that exists, or none.
namespace InstallLocation {

// The launcher's file name (a build setting: "Vellora.exe" on Windows).
QString launcherFileName();
// The folder the program runs from, or VELLORA_INSTALL_DIR when set.
QString runningFolder();

// The folder holding the launcher: VELLORA_HOME, else the running folder or, when that is an "app"
// folder, its parent, whichever holds the launcher.
std::optional<QString> launcherHomeDir();
// VELLORA_EXE, else the launcher in the launcher home.
std::optional<QString> launcherExeFile();
// VELLORA_APP, else the "app" folder in the launcher home.
std::optional<QString> appInstallDir();

} // namespace InstallLocation
