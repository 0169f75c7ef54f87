#pragma once

#include <windows.h>

#include <optional>

namespace Win32 {

// Whether Windows is set to dark application mode ("AppsUseLightTheme" is 0); none when the setting
// cannot be read.
std::optional<bool> systemPrefersDark();

// Gives the window's title bar the dark look in dark mode and the light one otherwise; changes nothing
// when the setting cannot be read. Apply it again on every `isThemeChangeMessage`.
void applyTitleBarTheme(HWND window);

// The message Windows broadcasts when the colour setting (and with it the mode) changes.
bool isThemeChangeMessage(UINT message);

} // namespace Win32
