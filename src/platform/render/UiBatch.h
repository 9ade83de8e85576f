// The frame's 2D overlay: quads in screen pixels that the interface fills each frame and the
// renderer draws after every 3D camera, in the order they were added (later ones on top).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ak {

// Screen pixels with (0, 0) at the bottom-left corner and y up, as camera screen points are.
struct UiQuad {
    Rect rect;                         // before rotation
    std::shared_ptr<Texture> texture;  // none: plain colour
    Rect uv{0, 0, 1, 1};               // part of the texture, uv (0, 0) at its bottom-left
    Color color = Color::white();      // multiplies the texture; alpha blends
    bool clipped = false;              // pixels outside clip are not drawn (after rotation)
    Rect clip;
    float rotation = 0.0f;      // degrees, counter-clockwise on screen
    Vector2 pivot{0.5f, 0.5f};  // rotation centre as a fraction of rect
};

class UiBatch {
public:
    void add(const UiQuad& q) { quads_.push_back(q); }
    void rect(const Rect& r, const Color& c) {
        UiQuad q;
        q.rect = r;
        q.color = c;
        add(q);
    }
    void image(const Rect& r, std::shared_ptr<Texture> tex, const Color& c = Color::white(),
               const Rect& uv = {0, 0, 1, 1}) {
        UiQuad q;
        q.rect = r;
        q.texture = std::move(tex);
        q.color = c;
        q.uv = uv;
        add(q);
    }

    const std::vector<UiQuad>& quads() const { return quads_; }
    size_t size() const { return quads_.size(); }
    void clear() { quads_.clear(); }

    // The screen the quads are for, set by the renderer before the overlays fill the batch.
    int screenWidth = 0;
    int screenHeight = 0;

    // The four corners (bottom-left, bottom-right, top-right, top-left) after rotation.
    static void corners(const UiQuad& q, Vector2 out[4]);

private:
    std::vector<UiQuad> quads_;
};

}  // namespace ak
