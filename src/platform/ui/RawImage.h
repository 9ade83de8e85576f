// Any texture (a render texture too) drawn over the widget's rectangle.
#pragma once

#include <memory>

#include "platform/ui/Graphic.h"

namespace ak {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;  // none: plain colour
    Rect uvRect{0, 0, 1, 1};

    static void reflect(TypeBuilder<RawImage>& t) { reflectGraphic(t); }
    void draw(UiDrawContext& ctx) const override {
        quad(ctx, ctx.rect, texture, uvRect, drawColor(ctx.alpha));
    }
};

}  // namespace ak
