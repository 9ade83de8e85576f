// Filled images: the filled part as polygons, drawn as quads (the overlay draws rectangles, so a
// slanted edge is drawn as one-pixel rows).
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace ak {

// Works out which part of a rectangle a fill covers and sends it to the overlay as quads.
// fillShape gives the covered area as polygons; draw sends one that passes isBox as a single quad
// and cuts the others into horizontal strips. Both paths take uv from a piece's place in the full
// rectangle, so a fill uncovers the picture instead of squeezing it.
void Image::reflect(TypeBuilder<Image>& t) {
    reflectGraphic(t);
    t.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("fillClockwise", &Image::fillClockwise);
}

namespace {

std::vector<Vector2> box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The point of the square [-1, 1]² boundary seen from its centre at angle deg from `from`,
// turning clockwise or not.
Vector2 squareBoundary(Vector2 from, float deg, bool clockwise) {
    const float a = (clockwise ? -deg : deg) * kDeg2Rad;
    const float s = std::sin(a), k = std::cos(a);
    Vector2 d{from.x * k - from.y * s, from.x * s + from.y * k};
    // Dividing by the larger component pushes the turned point out to the square's edge: (0, -1)
    // turned 45 degrees clockwise is about (-0.71, -0.71) and becomes the corner (-1, -1).
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    return {d.x / m, d.y / m};
}

bool isBox(const std::vector<Vector2>& p) {
    if (p.size() != 4) return false;
    return p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
}

}  // namespace

std::vector<std::vector<Vector2>> Image::fillShape(const Rect& r) const {
    const float amount = type == Type::Filled ? math::clamp01(fillAmount) : 1.0f;
    // An empty result also keeps draw from dividing by a zero width or height in its uv sums.
    if (amount <= 0.0f || r.width <= 0 || r.height <= 0) return {};
    const float x0 = r.x, y0 = r.y, x1 = r.xMax(), y1 = r.yMax();
    // Simple images ignore fillAmount. Past this line amount lies strictly between 0 and 1.
    if (type == Type::Simple || amount >= 1.0f) return {box(x0, y0, x1, y1)};
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * amount;
            return {fillOrigin == Right ? box(x1 - w, y0, x1, y1) : box(x0, y0, x0 + w, y1)};
        }
        case FillMethod::Vertical: {
            const float h = r.height * amount;
            return {fillOrigin == Top ? box(x0, y1 - h, x1, y1) : box(x0, y0, x1, y0 + h)};
        }
        case FillMethod::Radial360: {
            static const Vector2 origins[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            const Vector2 from = origins[std::clamp(fillOrigin, 0, 3)];
            const float end = amount * 360.0f;
            // The fan in the unit square: centre, start on the origin edge, the corners passed
            // (at 45 + 90k degrees), and the end point.
            std::vector<Vector2> sq{{0, 0}, squareBoundary(from, 0, fillClockwise)};
            // Without these corners the outline would cut straight across them. An amount of 0.4
            // ends at 144 degrees and passes 45 and 135; 0.125 ends on 45 itself, and the strict
            // test keeps that corner from being added twice.
            for (float corner = 45.0f; corner < end; corner += 90.0f)
                sq.push_back(squareBoundary(from, corner, fillClockwise));
            sq.push_back(squareBoundary(from, end, fillClockwise));
            std::vector<Vector2> out;
            const Vector2 c = rectCenter(r);
            for (Vector2 p : sq) out.push_back({c.x + p.x * r.width * 0.5f, c.y + p.y * r.height * 0.5f});
            return {out};
        }
    }
    return {};
}

void Image::draw(UiDrawContext& ctx) const {
    const Color c = drawColor(ctx.alpha);
    if (c.a <= 0.0f) return;
    const Rect& r = ctx.rect;
    const Rect uv = sprite.uv();
    auto uvOf = [&](const Rect& part) {
        return Rect{uv.x + (part.x - r.x) / r.width * uv.width, uv.y + (part.y - r.y) / r.height * uv.height,
                    part.width / r.width * uv.width, part.height / r.height * uv.height};
    };
    for (const std::vector<Vector2>& poly : fillShape(r)) {
        if (isBox(poly)) {
            Rect part{poly[0].x, poly[0].y, poly[2].x - poly[0].x, poly[2].y - poly[0].y};
            quad(ctx, part, sprite.texture, uvOf(part), c);
            continue;
        }
        // Rows one screen pixel high, each cut to where the polygon crosses its middle line.
        const float pixel =
            1.0f /
            std::max(1e-4f, std::sqrt(ctx.toScreen.c * ctx.toScreen.c + ctx.toScreen.d * ctx.toScreen.d));
        float lo = poly[0].y, hi = poly[0].y;
        for (const Vector2& p : poly) {
            lo = std::min(lo, p.y);
            hi = std::max(hi, p.y);
        }
        // Rounding up, then dividing evenly, makes the strips fill lo to hi: 10.4 pixels give 11
        // rows of about 0.95. Past 4096 rows they grow taller than a pixel.
        const int rows = std::min(4096, static_cast<int>(std::ceil((hi - lo) / pixel)));
        const float step = (hi - lo) / std::max(1, rows);
        std::vector<float> xs;
        for (int i = 0; i < rows; ++i) {
            const float y = lo + (i + 0.5f) * step;
            xs.clear();
            for (size_t k = 0; k < poly.size(); ++k) {
                const Vector2 a = poly[k], b = poly[(k + 1) % poly.size()];
                // The half-open test keeps the number of crossings even when a corner lies on the
                // line, and skips level edges, which would divide by zero.
                if ((a.y <= y) != (b.y <= y)) xs.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings pair up as entry and exit. A fan swept past half a turn can give
            // two spans in one row, one on each side of the open wedge.
            for (size_t k = 0; k + 1 < xs.size(); k += 2) {
                Rect part{xs[k], lo + i * step, xs[k + 1] - xs[k], step};
                quad(ctx, part, sprite.texture, uvOf(part), c);
            }
        }
    }
}

}  // namespace ak
