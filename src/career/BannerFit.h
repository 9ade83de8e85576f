// The usual banner heights (32, 50, 90 density units) for a screen, as the display fitting uses them.
#pragma once

#include "platform/core/Math.h"

namespace ak {

struct BannerFit {
    int scale = 1;    // dpi / 160, halves to even
    int height = 32;  // banner height in pixels
};

inline BannerFit bannerFit(float dpi, int screenHeight) {
    BannerFit b;
    b.scale = static_cast<int>(math::roundHalfEven(dpi / 160.0f));
    if (screenHeight > 400 * b.scale)
        b.height = screenHeight > 720 * b.scale ? 90 * b.scale : 50 * b.scale;
    else
        b.height = 32 * b.scale;
    return b;
}

}  // namespace ak
