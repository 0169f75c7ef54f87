#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <memory>

namespace Win32 {

// The splash logo: the executable's resource of type "PNG" with id 102 (a JPEG; GDI+ tells the format
// from the data), decoded anew on every call. None when the resource is missing, empty or undecodable.
std::unique_ptr<Gdiplus::Bitmap> loadSplashImage();

} // namespace Win32
