/*
 * Turns a UTF-16 command line into UTF-8 arguments, letting the system do the splitting.
 */
#include "command_line.h"

#include "text_encoding.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cwchar>

namespace Win32 {

namespace {

// Windows keeps a command line, and so each argument, within 32767 units.
constexpr std::size_t maxArgumentUnits = 32767;

} // namespace

std::vector<std::string> commandLineArguments(const wchar_t* commandLine)
{
    int count = 0;
    wchar_t** list = CommandLineToArgvW(commandLine, &count);
    if (!list)
        return {};
    std::vector<std::string> arguments;
    // Entry 0 is the program itself.
    for (int i = 1; i < count; ++i) {
        const std::size_t length = std::min(std::wcslen(list[i]), maxArgumentUnits);
        arguments.push_back(utf8FromUtf16(std::wstring_view(list[i], length)));
    }
    // The list and its strings are one block, so a single LocalFree releases them, after the last
    // argument was converted.
    LocalFree(list);
    return arguments;
}

std::vector<std::string> processArguments()
{
    return commandLineArguments(GetCommandLineW());
}

} // namespace Win32
