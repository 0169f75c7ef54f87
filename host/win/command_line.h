#pragma once

#include <string>
#include <vector>

namespace Win32 {

// The arguments of a command line split by the system's rules (CommandLineToArgvW), without the first
// (the program), each in UTF-8 from at most 32767 UTF-16 units; an argument that is not valid UTF-16
// becomes the empty text. A line that cannot be split gives no arguments.
std::vector<std::string> commandLineArguments(const wchar_t* commandLine);

// The arguments of this process's command line.
std::vector<std::string> processArguments();

} // namespace Win32
