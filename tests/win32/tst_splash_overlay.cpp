// The native splash over a real parent window: its geometry rule, what it paints and where, and how it
// follows the window until it is destroyed.
#include "check.h"
#include "splash_overlay.h"
#include "splash_pixels.h"
#include "test_windows.h"

#include <cmath>

using namespace SplashPixels;

namespace {

bool approximately(float a, float b)
{
    return std::fabs(a - b) < 0.01f;
}

std::string showRect(const SplashRules::Rect& r)
{
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ") " + std::to_string(r.width) + " x "
        + std::to_string(r.height);
}

std::string showColour(COLORREF c)
{
    return "rgb(" + std::to_string(GetRValue(c)) + ", " + std::to_string(GetGValue(c)) + ", "
        + std::to_string(GetBValue(c)) + ")";
}

SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

// The logo's disc and letter and the background around it, as the overlay shows them at its size.
void checkPainted(HWND overlay)
{
    const SIZE size = clientSize(overlay);
    const POINT disc = clientPoint(size, discX, discY);
    const POINT letter = clientPoint(size, letterX, letterY);
    const COLORREF discColour = TestWindows::pixelAt(overlay, disc.x, disc.y);
    const COLORREF letterColour = TestWindows::pixelAt(overlay, letter.x, letter.y);
    if (!isDisc(discColour))
        Check::fail(__FILE__, __LINE__,
            "disc at " + std::to_string(disc.x) + "," + std::to_string(disc.y) + " is " + showColour(discColour));
    if (!isLetter(letterColour))
        Check::fail(__FILE__, __LINE__,
            "letter at " + std::to_string(letter.x) + "," + std::to_string(letter.y) + " is "
                + showColour(letterColour));
    const POINT corners[] = {{2, 2}, {size.cx - 3, 2}, {2, size.cy - 3}, {size.cx - 3, size.cy - 3}, {size.cx / 2, 4}};
    for (const POINT p : corners) {
        const COLORREF colour = TestWindows::pixelAt(overlay, p.x, p.y);
        if (!isBackground(colour))
            Check::fail(__FILE__, __LINE__,
                "background at " + std::to_string(p.x) + "," + std::to_string(p.y) + " is " + showColour(colour));
    }
}

} // namespace

TEST_CASE(logoIsCentredAndScaledByTheTighterSide)
{
    const struct {
        float width, height;
        SplashRules::Rect expected;
    } rows[] = {
        {1280, 720, {140.8f, 243, 998.4f, 234}}, {400, 720, {44, 323.4375f, 312, 73.125f}}, // narrow: 78 % of the width
        {1280, 100, {550.4f, 29, 179.2f, 42}}, // flat: 42 % of the height
    };
    for (const auto& row : rows) {
        const SplashRules::Rect got = SplashRules::logoRect(row.width, row.height, imageWidth, imageHeight);
        if (!(approximately(got.x, row.expected.x) && approximately(got.y, row.expected.y)
                && approximately(got.width, row.expected.width) && approximately(got.height, row.expected.height)))
            Check::fail(__FILE__, __LINE__, "got " + showRect(got) + ", expected " + showRect(row.expected));
    }
    const SplashRules::Rect none = SplashRules::logoRect(1280, 720, 0, 0);
    CHECK(none.width == 0 && none.height == 0);
}

TEST_CASE(overlayCoversTheParentAndPaintsTheLogo)
{
    HWND parent = TestWindows::makeParent(1280, 720);
    REQUIRE(parent);
    Win32::SplashOverlay overlay;
    overlay.create(parent);
    HWND window = overlay.window();
    REQUIRE(window);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    CHECK_EQ(std::wstring(className), std::wstring(L"VELLORA_SPLASH_OVERLAY"));
    CHECK(GetParent(window) == parent);
    CHECK(IsWindowVisible(window));
    const SIZE size = clientSize(window);
    CHECK_EQ(size.cx, 1280);
    CHECK_EQ(size.cy, 720);
    // Painted before create returned: no message was handled since.
    checkPainted(window);
    DestroyWindow(parent);
}

TEST_CASE(overlayStaysOverTheViewAndFollowsTheWindowsSize)
{
    HWND parent = TestWindows::makeParent(1280, 720);
    REQUIRE(parent);
    Win32::SplashOverlay overlay;
    overlay.create(parent);
    REQUIRE(overlay.window());

    // The engine's view becomes the content, above the overlay, until the overlay comes back on top.
    HWND view = TestWindows::makeView(parent, RGB(200, 0, 0));
    REQUIRE(view);
    overlay.bringToFront();
    TestWindows::pumpMessages();
    CHECK(GetWindow(parent, GW_CHILD) == overlay.window());
    checkPainted(overlay.window());

    SetWindowPos(parent, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
    MoveWindow(view, 0, 0, 800, 600, TRUE);
    overlay.bringToFront();
    TestWindows::pumpMessages();
    const SIZE size = clientSize(overlay.window());
    CHECK_EQ(size.cx, 800);
    CHECK_EQ(size.cy, 600);
    checkPainted(overlay.window());

    // The first frame: the overlay goes and the view shows.
    HWND gone = overlay.window();
    overlay.destroyWindow();
    TestWindows::pumpMessages();
    CHECK(overlay.window() == nullptr);
    CHECK(!IsWindow(gone));
    const COLORREF shown = TestWindows::pixelAt(view, 400, 300);
    CHECK_EQ(showColour(shown), showColour(RGB(200, 0, 0)));
    overlay.bringToFront();
    overlay.destroyWindow();
    DestroyWindow(parent);
}

TEST_CASE(aSecondOverlayReusesTheClass)
{
    HWND parent = TestWindows::makeParent(640, 360);
    REQUIRE(parent);
    Win32::SplashOverlay first;
    first.create(parent);
    REQUIRE(first.window());
    HWND firstWindow = first.window();
    first.create(parent);
    CHECK(first.window() == firstWindow);
    first.destroyWindow();

    Win32::SplashOverlay second;
    second.create(parent);
    REQUIRE(second.window());
    checkPainted(second.window());
    DestroyWindow(parent);
    // Destroyed with its parent; the overlay only forgets it when told.
    CHECK(!IsWindow(second.window()));
}
