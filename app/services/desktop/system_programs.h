#pragma once

#include <string>
#include <string_view>

// The Windows tools the program starts (reg, cmd) by their full path in the system folder: a bare name
// is looked up in the current folder first, where a planted file of that name would run instead.
namespace SystemPrograms {

// The system folder (System32) followed by fileName; empty when the folder cannot be told.
std::wstring path(std::wstring_view fileName);

} // namespace SystemPrograms
