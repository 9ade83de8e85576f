// A picture (or a plain colour when it has none), drawn whole or filled: a share of it from one
// edge (horizontal, vertical) or swept around its centre (radial), by fillAmount.
#pragma once

#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace ak {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum RadialOrigin { RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1, read clamped
    bool fillClockwise = true;

    static void reflect(TypeBuilder<Image>& t);

    // The filled part of rectangle r as polygons (one for edge fills; a fan-shaped one for
    // radial fills, its angles measured as if r were square so 1/8 reaches a corner).
    std::vector<std::vector<Vector2>> fillShape(const Rect& r) const;
    void draw(UiDrawContext& ctx) const override;
};

template <>
struct EnumNames<Image::Type> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"Simple", "Filled"};
        return n;
    }
};
template <>
struct EnumNames<Image::FillMethod> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"Horizontal", "Vertical", "Radial360"};
        return n;
    }
};

}  // namespace ak
