#pragma once

#include <string>
#include <string_view>

namespace Win32 {

// UTF-16 to UTF-8; text that is not valid UTF-16 (an unpaired surrogate) gives the empty text.
std::string utf8FromUtf16(std::wstring_view text);
// UTF-8 to UTF-16; invalid UTF-8 gives the empty text.
std::wstring utf16FromUtf8(std::string_view text);

} // namespace Win32
