#pragma once

#include <string>
#include <string_view>

// The Windows command script that starts the launcher again once this program has ended, lines ended
// by CR LF: it waits two seconds, starts the launcher in its own folder and deletes itself. Texts are
// UTF-8. Double quotes are removed from both paths (no Windows path holds one) and trailing
// separators from the folder; "%" is doubled so that a path cannot expand a variable.
namespace RelaunchCmdScript {

std::string build(std::string_view exePath, std::string_view folder);

#ifdef _WIN32
// The script's bytes as cmd.exe reads a batch file: in the console's (OEM) code page, not UTF-8, so that
// a path such as C:\Users\José\... still names its folder. A character that page lacks becomes "?".
std::string inConsoleCodePage(std::string_view script);
#endif

} // namespace RelaunchCmdScript
