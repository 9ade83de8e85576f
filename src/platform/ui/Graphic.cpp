// Turning a part of a widget's rectangle into an overlay quad.
#include "platform/ui/Graphic.h"

#include <cmath>

namespace ak {

Color Graphic::drawColor(float groupAlpha) const {
    Color c = color * tint_;
    c.a *= math::clamp01(groupAlpha);
    return c;
}

void Graphic::quad(UiDrawContext& ctx, const Rect& local, const std::shared_ptr<Texture>& tex,
                   const Rect& uvIn, const Color& c) {
    if (local.width <= 0 || local.height <= 0 || c.a <= 0.0f) return;
    const Affine2& m = ctx.toScreen;
    // The overlay takes a rectangle turned about a point: split the map into rotation and the
    // two scales (widgets are turned and scaled, never sheared).
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (sx < 1e-6f || sy < 1e-6f) return;
    float angle = std::atan2(m.b, m.a) * kRad2Deg;
    Rect uv = uvIn;
    if (m.determinant() < 0) {
        // Mirrored on y: the picture's rows run the other way.
        uv = {uv.x, uv.y + uv.height, uv.width, -uv.height};
    }
    const Vector2 centre = m.apply(rectCenter(local));
    UiQuad q;
    q.rect = {centre.x - local.width * sx * 0.5f, centre.y - local.height * sy * 0.5f, local.width * sx,
              local.height * sy};
    q.texture = tex;
    q.uv = uv;
    q.color = c;
    q.rotation = std::fabs(angle) < 1e-4f ? 0.0f : angle;
    q.pivot = {0.5f, 0.5f};
    ctx.batch.add(q);
}

}  // namespace ak
