#pragma once

#include "check.h"
#include "splash_overlay.h"
#include "splash_rules.h"
#include "test_windows.h"

#include <windows.h>

// A splash overlay over a real window, where the logo's parts land in it and the colours the tests
// look for there.
namespace SplashFixture {

// A parent window of the given client size with an overlay created over it.
struct OverlayOnParent {
    OverlayOnParent(int width, int height)
        : parent(TestWindows::makeParent(width, height))
    {
        overlay.create(parent);
    }
    ~OverlayOnParent()
    {
        overlay.destroyWindow();
        DestroyWindow(parent);
    }
    OverlayOnParent(const OverlayOnParent&) = delete;
    OverlayOnParent& operator=(const OverlayOnParent&) = delete;

    HWND parent;
    Win32::SplashOverlay overlay;
};

inline constexpr float imageWidth = 1024;
inline constexpr float imageHeight = 240;

// The point of the client area where the logo's pixel (`imageX`, `imageY`) is drawn.
inline POINT clientPoint(SIZE client, float imageX, float imageY)
{
    const SplashRules::Rect rect = SplashRules::logoRect(float(client.cx), float(client.cy), imageWidth, imageHeight);
    return {LONG(rect.x + imageX * rect.width / imageWidth), LONG(rect.y + imageY * rect.height / imageHeight)};
}

// Inside the mark's blue-to-violet disc, away from its white waves.
inline constexpr float discX = 144;
inline constexpr float discY = 60;
// On the stroke of the white "V".
inline constexpr float letterX = 291.5f;
inline constexpr float letterY = 120;

inline bool isBackground(COLORREF c)
{
    return GetRValue(c) == 0x05 && GetGValue(c) == 0x08 && GetBValue(c) == 0x16;
}

inline bool isDisc(COLORREF c)
{
    return GetBValue(c) > 180 && GetBValue(c) > GetRValue(c) + 80 && GetRValue(c) < 160;
}

inline bool isLetter(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
}

inline std::string showColour(COLORREF c)
{
    return "rgb(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", "
        + std::to_string(GetBValue(c)) + ")";
}

// Fails the running case, naming `what`, unless the window shows a matching colour at `point`.
inline void checkPixel(HWND window, POINT point, bool (*matches)(COLORREF), const char* what)
{
    const COLORREF colour = TestWindows::pixelAt(window, point.x, point.y);
    if (!matches(colour))
        Check::fail(__FILE__, __LINE__,
            std::string(what) + " at " + std::to_string(point.x) + "," + std::to_string(point.y) + " is "
                + showColour(colour));
}

} // namespace SplashFixture
