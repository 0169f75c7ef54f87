#pragma once

#include <cstdint>

// What the native splash shows, the same on every platform: the brand logo centred on the application's
// background colour, which the library's own splash shares so that the hand-over does not show.
namespace SplashRules {

inline constexpr std::uint32_t backgroundArgb = 0xFF050816;

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// The logo's rectangle in a client area: at most 78 % of the width and 42 % of the height, its aspect
// kept, centred; computed in single precision. Empty for an empty image.
Rect logoRect(float clientWidth, float clientHeight, float imageWidth, float imageHeight);

} // namespace SplashRules
