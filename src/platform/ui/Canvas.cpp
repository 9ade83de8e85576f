// Canvas scaling.
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ak {

// Registers the canvas settings and turns a screen size into pixels per canvas unit. Constant mode
// takes the set factor, the other mode compares the screen with the reference size, and both end
// in one check that falls back to 1.
void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
}

float Canvas::scaleFor(float w, float h) const {
    float s = 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && w > 0 && h > 0) {
        const float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
        switch (screenMatchMode) {
            case MatchMode::MatchWidthOrHeight: {
                // In log space, so halving one side and doubling the other cancel out.
                const float m = math::clamp01(matchWidthOrHeight);
                // A 1600x600 screen against 800x600 gives ratios 2 and 1; with m = 0.5 the result
                // is 2^0.5, about 1.41.
                s = std::exp2(math::lerp(std::log2(rw), std::log2(rh), m));
                break;
            }
            case MatchMode::Expand:
                s = std::min(rw, rh);
                break;
            case MatchMode::Shrink:
                s = std::max(rw, rh);
                break;
        }
    }
    // Zero, negative, NaN and infinite results become 1, so callers can divide by the scale.
    return std::isfinite(s) && s > 1e-4f ? s : 1.0f;
}

}  // namespace ak
