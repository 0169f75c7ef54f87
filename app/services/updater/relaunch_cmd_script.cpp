/*
 * Builds the batch text from two cleaned paths and, on Windows, recodes the finished text for the
 * console.
 */
#include "services/updater/relaunch_cmd_script.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace RelaunchCmdScript {

namespace {

// Trims only after the quotes are gone, so blanks just inside them go too: `" C:\50% "` becomes
// `C:\50%%`.
std::string clean(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '"')
            continue;
        out += c;
        if (c == '%')
            out += '%';
    }
    const auto isSpace
        = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    std::size_t begin = 0;
    while (begin < out.size() && isSpace(out[begin]))
        ++begin;
    std::size_t end = out.size();
    while (end > begin && isSpace(out[end - 1]))
        --end;
    return out.substr(begin, end - begin);
}

} // namespace

std::string build(std::string_view exePath, std::string_view folder)
{
    const std::string exe = clean(exePath);
    std::string dir = clean(folder);
    // "C:\Apps\" becomes "C:\Apps", so no backslash stands before the closing quote.
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/'))
        dir.pop_back();
    // `start` takes its first quoted text as a window title, hence the empty pair before /D. The
    // `del` comes last because cmd.exe reads a batch file as it runs it.
    std::string script = "@echo off\r\ntimeout /t 2 /nobreak >nul\r\nstart \"\" /D \"";
    script.append(dir).append("\" \"").append(exe).append("\"\r\ndel \"%~f0\"\r\n");
    return script;
}

#ifdef _WIN32
std::string inConsoleCodePage(std::string_view script)
{
    // MultiByteToWideChar treats a length of zero as an error.
    if (script.empty())
        return {};
    // Each conversion runs twice, first to measure and then to fill.
    const int units = MultiByteToWideChar(CP_UTF8, 0, script.data(), int(script.size()), nullptr, 0);
    std::wstring wide(std::size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, script.data(), int(script.size()), wide.data(), units);
    const int bytes = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(bytes), '\0');
    WideCharToMultiByte(CP_OEMCP, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
    return out;
}
#endif

} // namespace RelaunchCmdScript
