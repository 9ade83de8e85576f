// The root of a user interface drawn over the 3D view. Its rectangle is the screen divided by
// a scale: fixed, or following the screen against a reference size (matching width, height or a
// blend of the two in log space, or the smaller or larger of the two ratios).
#pragma once

#include "platform/scene/Reflect.h"

namespace ak {

class Canvas : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class MatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height
    float scaleFactor = 1.0f;         // for ConstantPixelSize
    int sortingOrder = 0;             // higher draws over lower and takes the pointer first

    static void reflect(TypeBuilder<Canvas>& t);
    // Screen pixels per canvas unit for a screen of this size (always above 0).
    float scaleFor(float screenWidth, float screenHeight) const;
};

template <>
struct EnumNames<Canvas::ScaleMode> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"ConstantPixelSize", "ScaleWithScreenSize"};
        return n;
    }
};
template <>
struct EnumNames<Canvas::MatchMode> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"MatchWidthOrHeight", "Expand", "Shrink"};
        return n;
    }
};

}  // namespace ak
