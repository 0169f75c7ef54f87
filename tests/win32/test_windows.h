#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Real windows, processes and environment of the Windows (Wine) the tests run on.
namespace TestWindows {

// A visible top-level window without a frame at (0, 0) whose client area has the given size.
HWND makeParent(int clientWidth, int clientHeight);
// A visible child window that fills `parent`'s client area and paints itself in `colour`, as the
// engine's view does once it draws.
HWND makeView(HWND parent, COLORREF colour);
// Handles every message waiting for this thread.
void pumpMessages();
// The colour on screen at a point of a window's client area.
COLORREF pixelAt(HWND window, int x, int y);

struct ProgramRun {
    bool started = false;
    DWORD exitCode = 0;
    std::string output;
};
// Runs a program found on the PATH with `arguments` quoted by the rules CommandLineToArgvW reads,
// without a console window, in `workingFolder` (this process's when empty), and waits for it; standard
// output and error together, as the console encoding gives them.
ProgramRun runProgram(
    const std::string& program, const std::vector<std::string>& arguments, const std::wstring& workingFolder = {});

// This process's environment variable in UTF-8; none when unset.
std::optional<std::string> environmentVariable(std::string_view name);
void setEnvironmentVariable(std::string_view name, const std::optional<std::string>& value);

} // namespace TestWindows
