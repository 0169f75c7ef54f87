#include "services/desktop/system_programs.h"

#include <windows.h>

namespace SystemPrograms {

std::wstring path(std::wstring_view fileName)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    std::wstring full(folder, length);
    if (full.back() != L'\\')
        full += L'\\';
    return full.append(fileName);
}

} // namespace SystemPrograms
