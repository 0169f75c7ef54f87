/*
 * Converts a logical rectangle to physical pixels for the monitor it opens on and moves the window
 * there.
 */
#include "window_placement.h"

#include <shellscalingapi.h>

namespace Win32 {

PixelRect scaledToDpi(POINT origin, SIZE size, UINT dpi)
{
    // At 120 dpi the scale is 1.25: an origin of 10 becomes 12 (from 12.5) and 1280 becomes 1600.
    const double scale = double(dpi) / 96.0;
    return {int(origin.x * scale), int(origin.y * scale), int(size.cx * scale), int(size.cy * scale)};
}

UINT monitorDpi(POINT point)
{
    HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    // A zero DPI would shrink the window to nothing.
    if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0)
        return USER_DEFAULT_SCREEN_DPI;
    return dpiX;
}

void placeWindow(HWND window, POINT origin, SIZE size)
{
    const PixelRect frame = scaledToDpi(origin, size, monitorDpi(origin));
    SetWindowPos(window, nullptr, frame.x, frame.y, frame.width, frame.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace Win32
