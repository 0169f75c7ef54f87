#pragma once

#include "splash_rules.h"

#include <windows.h>

// Where the splash logo's parts land in a client area, and the colours the tests look for there.
namespace SplashPixels {

inline constexpr float imageWidth = 1024;
inline constexpr float imageHeight = 240;

// The point of the client area where the logo's pixel (`imageX`, `imageY`) is drawn.
inline POINT clientPoint(SIZE client, float imageX, float imageY)
{
    const SplashRules::Rect rect = SplashRules::logoRect(float(client.cx), float(client.cy), imageWidth, imageHeight);
    return {LONG(rect.x + imageX * rect.width / imageWidth), LONG(rect.y + imageY * rect.height / imageHeight)};
}

// Inside the mark's blue-to-violet disc, away from its white waves.
inline constexpr float discX = 144;
inline constexpr float discY = 60;
// On the stroke of the white "V".
inline constexpr float letterX = 291.5f;
inline constexpr float letterY = 120;

inline bool isBackground(COLORREF c)
{
    return GetRValue(c) == 0x05 && GetGValue(c) == 0x08 && GetBValue(c) == 0x16;
}

inline bool isDisc(COLORREF c)
{
    return GetBValue(c) > 180 && GetBValue(c) > GetRValue(c) + 80 && GetRValue(c) < 160;
}

inline bool isLetter(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200;
}

} // namespace SplashPixels
