// Corner maths of overlay quads, shared by the renderer and by hit tests of the interface.
#include "platform/render/UiBatch.h"

namespace ak {

void UiBatch::corners(const UiQuad& q, Vector2 out[4]) {
    const Rect& r = q.rect;
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.width, r.y};
    out[2] = {r.x + r.width, r.y + r.height};
    out[3] = {r.x, r.y + r.height};
    if (q.rotation == 0.0f) return;
    const Vector2 c{r.x + r.width * q.pivot.x, r.y + r.height * q.pivot.y};
    const float s = std::sin(q.rotation * kDeg2Rad), k = std::cos(q.rotation * kDeg2Rad);
    for (int i = 0; i < 4; ++i) {
        const Vector2 d = out[i] - c;
        out[i] = {c.x + d.x * k - d.y * s, c.y + d.x * s + d.y * k};
    }
}

}  // namespace ak
