// A program without the splash image still covers its window, in the plain background colour.
#include "check.h"
#include "splash_overlay.h"
#include "splash_pixels.h"
#include "test_windows.h"

using namespace SplashPixels;

TEST_CASE(missingImageGivesAPlainDarkWindow)
{
    HWND parent = TestWindows::makeParent(1280, 720);
    REQUIRE(parent);
    Win32::SplashOverlay overlay;
    overlay.create(parent);
    REQUIRE(overlay.window());
    const SIZE size{1280, 720};
    const POINT points[]
        = {clientPoint(size, discX, discY), clientPoint(size, letterX, letterY), {640, 360}, {2, 2}, {1277, 717}};
    for (const POINT p : points) {
        const COLORREF colour = TestWindows::pixelAt(overlay.window(), p.x, p.y);
        if (!isBackground(colour))
            Check::fail(__FILE__, __LINE__,
                "at " + std::to_string(p.x) + "," + std::to_string(p.y) + ": rgb(" + std::to_string(GetRValue(colour))
                    + ", " + std::to_string(GetGValue(colour)) + ", " + std::to_string(GetBValue(colour)) + ")");
    }
    DestroyWindow(parent);
}
