// The native splash over a real parent window: its geometry rule, what it paints and where, and how it
// follows the window until it is destroyed.
#include "check.h"
#include "splash_fixture.h"

#include <cmath>

using namespace SplashFixture;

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
    checkPixel(overlay, clientPoint(size, discX, discY), isDisc, "disc");
    checkPixel(overlay, clientPoint(size, letterX, letterY), isLetter, "letter");
    const POINT backgroundPoints[]
        = {{2, 2}, {size.cx - 3, 2}, {2, size.cy - 3}, {size.cx - 3, size.cy - 3}, {size.cx / 2, 4}};
    for (const POINT p : backgroundPoints)
        checkPixel(overlay, p, isBackground, "background");
}

} // namespace

TEST_CASE(logoIsCentredAndScaledByTheTighterSide)
{
    const struct {
        float width, height;
        SplashRules::Rect expected;
    } rows[] = {
        {1280, 720, {140.8f, 243, 998.4f, 234}},
        // Narrow: 78 % of the width; flat: 42 % of the height.
        {400, 720, {44, 323.4375f, 312, 73.125f}},
        {1280, 100, {550.4f, 29, 179.2f, 42}},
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
    OverlayOnParent splash(1280, 720);
    HWND window = splash.overlay.window();
    REQUIRE(window);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    CHECK_EQ(std::wstring(className), std::wstring(L"VELLORA_SPLASH_OVERLAY"));
    CHECK(GetParent(window) == splash.parent);
    CHECK(IsWindowVisible(window));
    const SIZE size = clientSize(window);
    CHECK_EQ(size.cx, 1280);
    CHECK_EQ(size.cy, 720);
    // Painted before create returned: no message was handled since.
    checkPainted(window);
}

TEST_CASE(overlayStaysOverTheViewAndFollowsTheWindowsSize)
{
    OverlayOnParent splash(1280, 720);
    Win32::SplashOverlay& overlay = splash.overlay;
    REQUIRE(overlay.window());

    // The engine's view becomes the content, above the overlay, until the overlay comes back on top.
    HWND view = TestWindows::makeView(splash.parent, RGB(200, 0, 0));
    REQUIRE(view);
    overlay.bringToFront();
    TestWindows::pumpMessages();
    CHECK(GetWindow(splash.parent, GW_CHILD) == overlay.window());
    checkPainted(overlay.window());

    SetWindowPos(splash.parent, nullptr, 0, 0, 800, 600, SWP_NOZORDER | SWP_NOMOVE);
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
    CHECK_EQ(showColour(TestWindows::pixelAt(view, 400, 300)), showColour(RGB(200, 0, 0)));
    // Nothing is left to move or destroy.
    overlay.bringToFront();
    overlay.destroyWindow();
}

TEST_CASE(aSecondOverlayReusesTheClass)
{
    OverlayOnParent splash(640, 360);
    HWND firstWindow = splash.overlay.window();
    REQUIRE(firstWindow);
    splash.overlay.create(splash.parent);
    CHECK(splash.overlay.window() == firstWindow);
    splash.overlay.destroyWindow();

    Win32::SplashOverlay second;
    second.create(splash.parent);
    REQUIRE(second.window());
    checkPainted(second.window());
    second.destroyWindow();
}
