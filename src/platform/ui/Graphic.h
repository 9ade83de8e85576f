// The base of everything the interface draws (images, raw images, text): a colour, whether it
// takes the pointer, and the quads it adds to the frame's overlay.
#pragma once

#include <memory>

#include "platform/render/Texture.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/UiGeometry.h"

namespace ak {

class UiSystem;

// What a graphic needs to draw itself: where its rectangle lies and how it maps to the screen.
struct UiDrawContext {
    UiBatch& batch;
    Affine2 toScreen;    // canvas units of the graphic's space to screen pixels
    Rect rect;           // the graphic's rectangle in that space
    float alpha = 1.0f;  // the opacity groups above it
    float canvasScale = 1.0f;
    UiSystem* system = nullptr;
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;  // takes the pointer (and hides what lies behind it)

    virtual void draw(UiDrawContext& ctx) const = 0;
    // Set by a button or slider on the same object to show its state; multiplies color.
    void setTint(const Color& c) { tint_ = c; }
    const Color& tint() const { return tint_; }
    Color drawColor(float groupAlpha) const;

protected:
    // One textured quad for a part of the rectangle (local units), with its part of the picture.
    static void quad(UiDrawContext& ctx, const Rect& local, const std::shared_ptr<Texture>& tex,
                     const Rect& uv, const Color& c);

private:
    Color tint_ = Color::white();
};

template <typename T>
void reflectGraphic(TypeBuilder<T>& t) {
    t.template field<Color>("color", &Graphic::color);
    t.template field<bool>("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace ak
