// Painting into a float picture: pixels, anti-aliased rectangles, discs and thick lines.
#include "content/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ak::content {

// Holds a picture as one row-major array of float colours and paints shapes into it by coverage.
// For each pixel near a shape, the drawing methods work out a share from 0 to 1 and pass it to
// blend, which mixes the new colour over what is there, so later shapes lie on top of earlier
// ones. Pixel (x, y) covers the square from x to x + 1 and y to y + 1, with its centre at + 0.5.
// Sizes below 1 are raised to 1, so the edge clamps and remainders have a pixel to land on.
// toTexture turns the result into bytes.
Canvas::Canvas(int width, int height, Color fill)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      px_(static_cast<size_t>(width_) * height_, fill) {}

// Coordinates outside the picture read the nearest border pixel.
Color Canvas::get(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return px_[static_cast<size_t>(y) * width_ + x];
}

Color Canvas::getWrapped(int x, int y) const {
    // The remainder of a negative number is negative in C++, hence the second step: at width 8, x
    // = -1 gives -1, then 7.
    x = ((x % width_) + width_) % width_;
    y = ((y % height_) + height_) % height_;
    return px_[static_cast<size_t>(y) * width_ + x];
}

// Pixels outside the picture are skipped, so shapes may hang over the edges.
void Canvas::blend(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Color& d = px_[static_cast<size_t>(y) * width_ + x];
    const float a = math::clamp01(coverage * c.a);
    // Colour moves towards c by a, but alpha moves towards 1: an old alpha of 0.5 painted with a =
    // 0.5 becomes 0.75.
    d = {d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, d.a + (1.0f - d.a) * a};
}

void Canvas::blendWrapped(int x, int y, const Color& c, float coverage) {
    blend(((x % width_) + width_) % width_, ((y % height_) + height_) % height_, c, coverage);
}

// Corners may come in either order. With wrap, parts past one edge reappear at the opposite one.
void Canvas::fillRect(float x0, float y0, float x1, float y1, const Color& c, bool wrap) {
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    // Floor and ceil take in partly covered pixels: from x0 = 2.25 to x1 = 4.5, pixels 2, 3 and 4
    // get 0.75, 1 and 0.5.
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            // Coverage of the pixel square by the rectangle, per axis.
            const float cx =
                std::clamp(std::min(x + 1.0f, x1) - std::max(static_cast<float>(x), x0), 0.0f, 1.0f);
            const float cy =
                std::clamp(std::min(y + 1.0f, y1) - std::max(static_cast<float>(y), y0), 0.0f, 1.0f);
            if (wrap)
                blendWrapped(x, y, c, cx * cy);
            else
                blend(x, y, c, cx * cy);
        }
}

void Canvas::fillDisc(Vector2 centre, float radius, const Color& c, bool wrap) {
    const int x0 = static_cast<int>(std::floor(centre.x - radius - 1)),
              x1 = static_cast<int>(std::ceil(centre.x + radius + 1));
    const int y0 = static_cast<int>(std::floor(centre.y - radius - 1)),
              y1 = static_cast<int>(std::ceil(centre.y + radius + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = Vector2::distance({x + 0.5f, y + 0.5f}, centre);
            // The edge fades over one pixel: for radius 3, a centre 2.5 away gets 1, at 3 it gets
            // 0.5 and at 3.5 nothing.
            const float cov = math::clamp01(radius - d + 0.5f);
            if (cov <= 0) continue;
            if (wrap)
                blendWrapped(x, y, c, cov);
            else
                blend(x, y, c, cov);
        }
}

// Coverage comes from each pixel centre's distance to the nearest point of the segment, which
// makes the ends round.
void Canvas::strokeSegment(Vector2 a, Vector2 b, float width, const Color& c) {
    const float r = width * 0.5f;
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1));
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
            const Vector2 p(x + 0.5f, y + 0.5f);
            // t is the nearest point's place along the segment, held to its ends. Equal end points
            // would divide by zero, so t stays 0 and a dot is drawn.
            const float t = len2 > 0 ? math::clamp01(Vector2::dot(p - a, ab) / len2) : 0.0f;
            const float d = (a + ab * t - p).magnitude();
            const float cov = math::clamp01(r - d + 0.5f);
            if (cov <= 0) continue;
            blend(x, y, c, cov);
        }
}

void Canvas::strokePolyline(const std::vector<Vector2>& pts, float width, const Color& c) {
    if (pts.size() < 2) return;
    // Paint the line's coverage into a mask first so joints are not painted twice.
    const float r = width * 0.5f;
    // Starts inside out, so the first point sets all four bounds.
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vector2& p : pts) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX - r - 1)));
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(maxX + r + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY - r - 1)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(maxY + r + 1)));
    // A line wholly outside the picture stops here, before its negative extent could size the
    // mask.
    if (x1 < x0 || y1 < y0) return;
    const int mw = x1 - x0 + 1, mh = y1 - y0 + 1;
    std::vector<float> mask(static_cast<size_t>(mw) * mh, 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vector2 a = pts[i - 1], b = pts[i];
        const Vector2 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        // Clipping to the mask's box keeps the index below in range.
        const int sx0 = std::max(x0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
        const int sx1 = std::min(x1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
        const int sy0 = std::max(y0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
        const int sy1 = std::min(y1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
        for (int y = sy0; y <= sy1; ++y)
            for (int x = sx0; x <= sx1; ++x) {
                const Vector2 p(x + 0.5f, y + 0.5f);
                const float t = len2 > 0 ? math::clamp01(Vector2::dot(p - a, ab) / len2) : 0.0f;
                const float cov = math::clamp01(r - (a + ab * t - p).magnitude() + 0.5f);
                float& m = mask[static_cast<size_t>(y - y0) * mw + (x - x0)];
                // The larger coverage wins where segments meet. With a colour of alpha 0.5, two
                // separate blends at a joint would reach 0.75.
                m = std::max(m, cov);
            }
    }
    for (int y = 0; y < mh; ++y)
        for (int x = 0; x < mw; ++x) {
            const float m = mask[static_cast<size_t>(y) * mw + x];
            if (m > 0) blend(x + x0, y + y0, c, m);
        }
}

// u must have length 1, since the dot products with it and with v, its quarter turn, are used as
// distances in pixels.
void Canvas::fillBox(Vector2 centre, Vector2 u, float halfU, float halfV, const Color& c) {
    const Vector2 v(-u.y, u.x);
    // Half the diagonal bounds the box at every angle: half sizes 3 and 4 give 5, plus 1 for the
    // soft edge.
    const float reach = std::sqrt(halfU * halfU + halfV * halfV) + 1;
    for (int y = static_cast<int>(std::floor(centre.y - reach));
         y <= static_cast<int>(std::ceil(centre.y + reach)); ++y)
        for (int x = static_cast<int>(std::floor(centre.x - reach));
             x <= static_cast<int>(std::ceil(centre.x + reach)); ++x) {
            const Vector2 d = Vector2(x + 0.5f, y + 0.5f) - centre;
            const float cu = math::clamp01(halfU - std::fabs(Vector2::dot(d, u)) + 0.5f);
            const float cv = math::clamp01(halfV - std::fabs(Vector2::dot(d, v)) + 0.5f);
            if (cu * cv > 0) blend(x, y, c, cu * cv);
        }
}

TexturePtr Canvas::toTexture(std::string name) const {
    std::vector<uint8_t> rgba(px_.size() * 4);
    // Values are held to 0..1 only here; adding 0.5 rounds to nearest, so 0.5 becomes 128 and 1
    // stays 255.
    auto byte = [](float v) { return static_cast<uint8_t>(math::clamp01(v) * 255.0f + 0.5f); };
    for (size_t i = 0; i < px_.size(); ++i) {
        rgba[i * 4 + 0] = byte(px_[i].r);
        rgba[i * 4 + 1] = byte(px_[i].g);
        rgba[i * 4 + 2] = byte(px_[i].b);
        rgba[i * 4 + 3] = byte(px_[i].a);
    }
    return Texture::fromPixels(width_, height_, rgba, std::move(name));
}

}  // namespace ak::content
