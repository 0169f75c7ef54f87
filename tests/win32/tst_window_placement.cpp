// The main window opens at (10, 10) with 1280 x 720 logical pixels, in the monitor's physical pixels.
#include "check.h"
#include "test_windows.h"
#include "window_placement.h"

namespace Win32 {

// Declared in the namespace of PixelRect so that argument-dependent lookup finds both operators
// from within the check templates.
bool operator==(const Win32::PixelRect& a, const Win32::PixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::ostream& operator<<(std::ostream& out, const Win32::PixelRect& r)
{
    return out << "(" << r.x << ", " << r.y << ") " << r.width << " x " << r.height;
}

} // namespace Win32

TEST_CASE(logicalPixelsScaleWithTheMonitorsDpi)
{
    // Lengths scale by dpi / 96 and fractions are dropped: at 168 the origin is 10 * 168 / 96 =
    // 17.5, expected as 17.
    const struct {
        UINT dpi;
        Win32::PixelRect expected;
    } rows[] = {
        {96, {10, 10, 1280, 720}},
        {120, {12, 12, 1600, 900}},
        {144, {15, 15, 1920, 1080}},
        {168, {17, 17, 2240, 1260}},
    };
    for (const auto& row : rows)
        CHECK_EQ(Win32::scaledToDpi({10, 10}, {1280, 720}, row.dpi), row.expected);
}

TEST_CASE(aWindowIsPlacedOnItsMonitor)
{
    // The starting rectangle differs from the target, so the comparison below cannot pass unless
    // the window is moved and resized.
    HWND window = CreateWindowExW(0, L"STATIC", L"VELLORA", WS_OVERLAPPEDWINDOW, 200, 200, 300, 200, nullptr, nullptr,
        GetModuleHandleW(nullptr), nullptr);
    REQUIRE(window);
    const UINT dpi = Win32::monitorDpi({10, 10});
    CHECK(dpi >= 96);
    Win32::placeWindow(window, {10, 10}, {1280, 720});
    RECT frame{};
    GetWindowRect(window, &frame);
    // GetWindowRect gives edges, so the size is their difference: 10 to 1290 is 1280 wide. The
    // outer parentheses keep the commas in the braces from splitting the macro's arguments.
    CHECK_EQ((Win32::PixelRect{frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top}),
        Win32::scaledToDpi({10, 10}, {1280, 720}, dpi));
    DestroyWindow(window);
}
