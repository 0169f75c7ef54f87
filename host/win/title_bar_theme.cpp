/*
 * Reads the user's application theme from the registry and passes it to the window manager for one
 * window's title bar.
 */
#include "title_bar_theme.h"

#include <dwmapi.h>

namespace Win32 {

namespace {

// Older SDK headers do not name the attribute (Windows 10 20H1 and later).
constexpr DWORD useImmersiveDarkMode = 20;

} // namespace

std::optional<bool> systemPrefersDark()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    // The flag accepts only a DWORD, so a value of another type counts as unreadable.
    const LSTATUS status
        = RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value == 0;
}

void applyTitleBarTheme(HWND window)
{
    const std::optional<bool> dark = systemPrefersDark();
    if (!dark)
        return;
    // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
    const BOOL enabled = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, useImmersiveDarkMode, &enabled, sizeof(enabled));
}

bool isThemeChangeMessage(UINT message)
{
    return message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

} // namespace Win32
