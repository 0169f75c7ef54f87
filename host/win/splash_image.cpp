#include "splash_image.h"

#include "gdiplus_session.h"
#include "resource_ids.h"

#include <cstring>

namespace Win32 {

namespace {

// A stream over a copy of the resource's bytes; the stream frees the copy when it is released.
IStream* streamOfResource(HMODULE module)
{
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VELLORA_SPLASH_IMAGE_ID), L"PNG");
    if (!resource)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    const DWORD size = SizeofResource(module, resource);
    if (!bytes || size == 0)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    void* target = GlobalLock(block);
    if (!target) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
        GlobalFree(block);
        return nullptr;
    }
    return stream;
}

} // namespace

std::unique_ptr<Gdiplus::Bitmap> loadSplashImage()
{
    ensureGdiplusStarted();
    IStream* stream = streamOfResource(GetModuleHandleW(nullptr));
    if (!stream)
        return nullptr;
    // The bitmap holds its own reference to the stream.
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromStream(stream));
    stream->Release();
    if (!image || image->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return image;
}

} // namespace Win32
