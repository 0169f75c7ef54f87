#pragma once

#include <windows.h>

namespace Win32 {

// The native splash: a child window over the main window's whole client area that paints the brand
// logo centred on the application's background colour, from before the window shows until the view
// has drawn its first frame. Double-buffered, and no background is erased, so it never flickers.
class SplashOverlay {
public:
    static constexpr const wchar_t* className = L"VELLORA_SPLASH_OVERLAY";

    SplashOverlay() = default;
    ~SplashOverlay() { destroyWindow(); }
    SplashOverlay(const SplashOverlay&) = delete;
    SplashOverlay& operator=(const SplashOverlay&) = delete;

    // Creates the overlay over `parent` and paints it before returning; once per overlay.
    void create(HWND parent);
    // Covers the parent's client area again and goes on top of its other children.
    void bringToFront();
    void destroyWindow();

    // None before `create` and after `destroyWindow`.
    HWND window() const { return m_window; }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND m_window = nullptr;
};

} // namespace Win32
