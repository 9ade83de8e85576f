// 2D affine maps between a widget's own rectangle space and the screen, and the small helpers
// layout, hit tests and drawing share.
#pragma once

#include <cmath>

#include "platform/core/Math.h"

namespace ak {

// [a c tx; b d ty]: columns are the images of x and y.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float determinant() const { return a * d - b * c; }
    // False (and identity) when the map squashes everything flat (a zero scale).
    bool inverse(Affine2& out) const {
        const float det = determinant();
        if (std::fabs(det) < 1e-12f) {
            out = {};
            return false;
        }
        const float i = 1.0f / det;
        out = {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
        return true;
    }
    static Affine2 translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise degrees, as the screen's y is up.
    static Affine2 rotate(float degrees) {
        const float s = std::sin(degrees * kDeg2Rad), k = std::cos(degrees * kDeg2Rad);
        return {k, s, -s, k, 0, 0};
    }
};

inline Vector2 rectMin(const Rect& r) {
    return {r.x, r.y};
}
inline Vector2 rectSize(const Rect& r) {
    return {r.width, r.height};
}
inline Vector2 rectCenter(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace ak
