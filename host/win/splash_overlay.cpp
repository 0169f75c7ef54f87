/*
 * Covers the parent with a child window that paints itself off screen and then copies the result
 * over in one step. create() registers the class and passes `this` to the window, which windowProc
 * keeps as user data; WM_PAINT draws only while that pointer is set. drawSplash takes the
 * placement from SplashRules, and bringToFront refits the window whenever the parent's size
 * changes.
 */
#include "splash_overlay.h"

#include "gdiplus_session.h"
#include "splash_image.h"
#include "splash_rules.h"

namespace Win32 {

namespace {

void registerClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = SplashOverlay::className;
    // Fails harmlessly when an earlier overlay registered it.
    RegisterClassExW(&windowClass);
}

SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

void drawSplash(HDC target, SIZE size)
{
    Gdiplus::Graphics graphics(target);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const Gdiplus::SolidBrush background{Gdiplus::Color(SplashRules::backgroundArgb)};
    graphics.FillRectangle(&background, 0, 0, size.cx, size.cy);
    // The image is loaded for each paint and freed at the end of this block; without one the
    // background stands alone.
    if (const std::unique_ptr<Gdiplus::Bitmap> image = loadSplashImage()) {
        const SplashRules::Rect rect = SplashRules::logoRect(
            float(size.cx), float(size.cy), float(image->GetWidth()), float(image->GetHeight()));
        graphics.DrawImage(image.get(), Gdiplus::RectF(rect.x, rect.y, rect.width, rect.height));
    }
}

void paint(HWND window)
{
    PAINTSTRUCT paintStruct;
    HDC windowDc = BeginPaint(window, &paintStruct);
    const SIZE size = clientSize(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and a bitmap
    // compatible with it would be monochrome too.
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, size.cx, size.cy);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    drawSplash(memoryDc, size);
    BitBlt(windowDc, 0, 0, size.cx, size.cy, memoryDc, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected, so the old one goes back in first.
    SelectObject(memoryDc, previous);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    // BeginPaint and EndPaint must pair up; they also mark the area as painted.
    EndPaint(window, &paintStruct);
}

} // namespace

void SplashOverlay::create(HWND parent)
{
    // A second call would lose the handle of the first window.
    if (!parent || m_window)
        return;
    ensureGdiplusStarted();
    HINSTANCE instance = GetModuleHandleW(nullptr);
    registerClass(instance, &SplashOverlay::windowProc);
    const SIZE size = clientSize(parent);
    m_window = CreateWindowExW(
        WS_EX_TOPMOST, className, L"", WS_CHILD | WS_VISIBLE, 0, 0, size.cx, size.cy, parent, nullptr, instance, this);
    if (!m_window)
        return;
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
    InvalidateRect(m_window, nullptr, TRUE);
    // A pending paint goes straight to windowProc here, without waiting for the message loop.
    UpdateWindow(m_window);
}

void SplashOverlay::bringToFront()
{
    HWND parent = m_window ? GetParent(m_window) : nullptr;
    if (!parent)
        return;
    const SIZE size = clientSize(parent);
    MoveWindow(m_window, 0, 0, size.cx, size.cy, TRUE);
    // The class asks for no redraw on a size change, so a smaller overlay would keep the logo where
    // it was: the whole overlay paints again, centred for its new size.
    InvalidateRect(m_window, nullptr, FALSE);
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE);
}

void SplashOverlay::destroyWindow()
{
    if (!m_window)
        return;
    DestroyWindow(m_window);
    // Cleared so that a repeated call, such as the one from the destructor, does nothing.
    m_window = nullptr;
}

LRESULT CALLBACK SplashOverlay::windowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_NCCREATE: {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        // The last argument of CreateWindowExW arrives here; the message still goes on to
        // DefWindowProcW, whose result lets the creation continue.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        break;
    }
    case WM_DESTROY:
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return 0;
    // Either branch validates the window, because Windows keeps sending WM_PAINT while an area
    // stays invalid.
    case WM_PAINT:
        if (GetWindowLongPtrW(window, GWLP_USERDATA))
            paint(window);
        else
            ValidateRect(window, nullptr);
        return 0;
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
    default:
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

} // namespace Win32
