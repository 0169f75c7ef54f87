#pragma once

#include <string>
#include <string_view>
#include <vector>

// Start with Windows: the value "Vellora" (REG_SZ, the executable's full path in quotes, no arguments)
// in the current user's Run key, written and read by the system's "reg" tool. These are
// the tool's argument lists and the reading of its answer; texts are UTF-8.
namespace RunEntry {

inline constexpr std::string_view key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr std::string_view valueName = "Vellora";

std::vector<std::string> queryArguments();
// "/f" overwrites an existing value, so registering twice leaves one.
std::vector<std::string> addArguments(std::string_view executable);
std::vector<std::string> deleteArguments();

// A query that ended with 0 and names the program means it is registered.
bool isRegistered(int exitCode, std::string_view output);

} // namespace RunEntry
