#pragma once

#include <windows.h>

namespace Win32 {

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A rectangle given in logical pixels (96 dots per inch) in the physical pixels of a monitor of `dpi`,
// each product truncated: at 144 dpi (150 %) (10, 10) 1280 x 720 becomes (15, 15) 1920 x 1080.
PixelRect scaledToDpi(POINT origin, SIZE size, UINT dpi);

// The DPI of the monitor nearest to `point`; 96 when it cannot be read.
UINT monitorDpi(POINT point);

// Puts the window's outer frame at `origin` with `size`, in logical pixels of the monitor nearest to
// `origin`, without activating it.
void placeWindow(HWND window, POINT origin, SIZE size);

} // namespace Win32
