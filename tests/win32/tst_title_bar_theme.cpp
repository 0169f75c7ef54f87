// The title bar follows "AppsUseLightTheme" of the current user, read from the registry each time.
#include "check.h"
#include "test_windows.h"
#include "title_bar_theme.h"

namespace {

const wchar_t* personalize = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// An empty optional stands for a user without the setting: the value is deleted rather than
// written. Return codes are ignored, so deleting an absent value passes quietly.
void setLightTheme(std::optional<DWORD> value)
{
    // Tests for presence, not for the number: 0 is a real setting and gets written.
    if (value) {
        RegSetKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme", REG_DWORD, &*value, sizeof(DWORD));
    } else {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme");
    }
}

} // namespace

TEST_CASE(darkModeIsReadFromTheRegistry)
{
    // The registry value speaks of light and the function of dark, so 0 reads as true and 1 as
    // false. An absent value gives an empty optional, which differs from false.
    setLightTheme(0);
    CHECK(Win32::systemPrefersDark() == std::optional<bool>(true));
    setLightTheme(1);
    CHECK(Win32::systemPrefersDark() == std::optional<bool>(false));
    setLightTheme(std::nullopt);
    CHECK(!Win32::systemPrefersDark().has_value());
    // A value of another type cannot be read.
    RegSetKeyValueW(HKEY_CURRENT_USER, personalize, L"AppsUseLightTheme", REG_SZ, L"0", 2 * sizeof(wchar_t));
    CHECK(!Win32::systemPrefersDark().has_value());
    setLightTheme(std::nullopt);
}

TEST_CASE(themeIsAppliedToARealWindowInEitherMode)
{
    HWND window = TestWindows::makeParent(320, 200);
    REQUIRE(window);
    // The same window goes through both passes, so it also changes from dark to light.
    for (const DWORD light : {0UL, 1UL}) {
        setLightTheme(light);
        Win32::applyTitleBarTheme(window);
        SendMessageW(window, WM_DWMCOLORIZATIONCOLORCHANGED, 0, 0);
        CHECK(IsWindow(window));
    }
    CHECK(Win32::isThemeChangeMessage(WM_DWMCOLORIZATIONCOLORCHANGED));
    CHECK(!Win32::isThemeChangeMessage(WM_SETTINGCHANGE));
    setLightTheme(std::nullopt);
    DestroyWindow(window);
}
