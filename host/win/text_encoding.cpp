/*
 * Converts strictly between UTF-16 and UTF-8 with two calls each way: one to measure, one to fill
 * a string of that size.
 */
#include "text_encoding.h"

#include <windows.h>

namespace Win32 {

std::string utf8FromUtf16(std::wstring_view text)
{
    // The system call reports a length of zero as an error, so empty text is answered first.
    if (text.empty())
        return {};
    const int units = int(text.size());
    // The euro sign, for instance, is one unit and gives 3 bytes here.
    const int bytes
        = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(std::size_t(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), units, out.data(), bytes, nullptr, nullptr)
        != bytes)
        return {};
    return out;
}

std::wstring utf16FromUtf8(std::string_view text)
{
    if (text.empty())
        return {};
    const int bytes = int(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0);
    // Zero means the input was rejected, as the flag above demands for malformed bytes.
    if (units <= 0)
        return {};
    std::wstring out(std::size_t(units), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), bytes, out.data(), units) != units)
        return {};
    return out;
}

} // namespace Win32
