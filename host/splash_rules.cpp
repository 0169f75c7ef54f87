/*
 * Fits an image into a client area by the tighter of two limits and centres it.
 */
#include "splash_rules.h"

#include <algorithm>

namespace SplashRules {

Rect logoRect(float clientWidth, float clientHeight, float imageWidth, float imageHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return {};
    // A 1000 x 500 image in 1280 x 720 gets min(0.6048, 0.9984), so 604.8 x 302.4 at (337.6,
    // 208.8).
    const float scale = std::min(0.42f * clientHeight / imageHeight, 0.78f * clientWidth / imageWidth);
    const float width = scale * imageWidth;
    const float height = scale * imageHeight;
    return {(clientWidth - width) * 0.5f, (clientHeight - height) * 0.5f, width, height};
}

} // namespace SplashRules
