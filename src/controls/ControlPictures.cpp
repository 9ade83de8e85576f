// The control pictures, painted from signed distances: each shape's distance to a pixel centre
// gives that pixel's coverage, which anti-aliases every edge without supersampling.
#include "controls/ControlPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ak::controls {
namespace {

using Sdf = std::function<float(Vector2)>;
using Shade = std::function<Color(Vector2)>;

float len(Vector2 v) {
    return v.magnitude();
}

// Signed distance in pixels: negative inside, zero on the edge, positive outside. ring and
// roundBox use the same sign, while segment, arc and the letters give the plain distance to a thin
// line, from which the caller subtracts half a stroke width.
float circle(Vector2 p, Vector2 c, float r) {
    return len(p - c) - r;
}

float ring(Vector2 p, Vector2 c, float inner, float outer) {
    const float d = len(p - c);
    // The larger value intersects two regions, outside the inner circle and inside the outer one.
    // With radii 10 and 20, a distance of 15 gives -5, 22 gives 2 and 7 gives 3.
    return std::max(inner - d, d - outer);
}

float roundBox(Vector2 p, Vector2 c, Vector2 half, float radius) {
    // Measures against a box shrunk by the radius, then takes the radius off again, which rounds
    // the corners. With half 10 and radius 2, a point 13 to the right has qx = 5 and ends at 3,
    // the centre at -10. When the radius equals half on both axes, the shape is a circle.
    const float qx = std::fabs(p.x - c.x) - half.x + radius;
    const float qy = std::fabs(p.y - c.y) - half.y + radius;
    const float outside = len({std::max(qx, 0.0f), std::max(qy, 0.0f)});
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Distance to the segment a-b, and where along it (0..1) the nearest point lies.
float segment(Vector2 p, Vector2 a, Vector2 b, float* along = nullptr) {
    const Vector2 ab = b - a;
    const float l2 = Vector2::dot(ab, ab);
    // Clamping t makes points beyond an end measure to that end, which gives round caps; a
    // zero-length segment counts as the point a.
    const float t = l2 > 0.0f ? math::clamp01(Vector2::dot(p - a, ab) / l2) : 0.0f;
    if (along) *along = t;
    return len(p - (a + ab * t));
}

// Distance to a circular arc from angle a0 to a1 (radians, counter-clockwise from +x, a0 < a1).
float arc(Vector2 p, Vector2 c, float r, float a0, float a1) {
    const Vector2 d = p - c;
    // atan2 gives -pi to pi, so the loops shift the angle into the turn that begins at a0. For an
    // arc from 135 to 225 degrees, a point at -170 becomes 190 and is found inside the sweep.
    float a = std::atan2(d.y, d.x);
    while (a < a0) a += 2.0f * kPi;
    while (a > a0 + 2.0f * kPi) a -= 2.0f * kPi;
    if (a <= a1) return std::fabs(len(d) - r);
    const Vector2 e0 = c + Vector2{std::cos(a0), std::sin(a0)} * r;
    const Vector2 e1 = c + Vector2{std::cos(a1), std::sin(a1)} * r;
    return std::min(len(p - e0), len(p - e1));
}

// Clockwise angle from the top, in degrees 0..360, as a wheel's positions are named.
float clockAngle(Vector2 p, Vector2 c) {
    // Passing x before y measures from +y toward +x, so a point straight right of the centre gives
    // 90.
    const float a = std::atan2(p.x - c.x, p.y - c.y) * kRad2Deg;
    return a < 0.0f ? a + 360.0f : a;
}

float angleGap(float a, float b) {
    // The shorter way round, 0 to 180, for angles from 0 to 360. Adding 540 keeps the fmod
    // argument positive: 350 and 10 give 880, then 160, then -20, so the gap is 20.
    const float d = std::fabs(std::fmod(a - b + 540.0f, 360.0f) - 180.0f);
    return d;
}

// The square around a circle, with a margin for soft edges.
Rect around(Vector2 c, float r) {
    return {c.x - r - 2.0f, c.y - r - 2.0f, 2.0f * r + 4.0f, 2.0f * r + 4.0f};
}

Color mix(const Color& a, const Color& b, float t) {
    t = math::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Layers composited "over" in premultiplied colour, y up like the texture.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4, 0.0f) {}

    // soft widens the edge to that many pixels (shadows and glows). Only pixels inside `area`
    // (when given) are visited, which keeps the small parts cheap.
    void fill(const Sdf& sdf, const Shade& shade, float soft = 1.0f, Rect area = {}) {
        // An empty area means the whole canvas. Otherwise its bounds are rounded outward and
        // clipped to the canvas, so no write lands outside px_.
        int x0 = 0, y0 = 0, x1 = w_, y1 = h_;
        if (area.width > 0 && area.height > 0) {
            x0 = std::max(0, static_cast<int>(std::floor(area.x)));
            y0 = std::max(0, static_cast<int>(std::floor(area.y)));
            x1 = std::min(w_, static_cast<int>(std::ceil(area.xMax())));
            y1 = std::min(h_, static_cast<int>(std::ceil(area.yMax())));
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Vector2 p{x + 0.5f, y + 0.5f};
                // The edge fades across soft pixels, half on each side: with soft 4, distance -2
                // gives full coverage, 0 gives half, 1 gives a quarter and 2 nothing. soft must be
                // above zero, as it is a divisor.
                const float cov = math::clamp01(0.5f - sdf(p) / soft);
                if (cov <= 0.0f) continue;
                const Color c = shade(p);
                const float a = math::clamp01(c.a) * cov;
                float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
                // The old value keeps the share that the new layer doesn't cover, so fills must be
                // called from back to front.
                d[0] = c.r * a + d[0] * (1.0f - a);
                d[1] = c.g * a + d[1] * (1.0f - a);
                d[2] = c.b * a + d[2] * (1.0f - a);
                d[3] = a + d[3] * (1.0f - a);
            }
    }
    void fill(const Sdf& sdf, const Color& c, float soft = 1.0f, Rect area = {}) {
        fill(
            sdf, [c](Vector2) { return c; }, soft, area);
    }

    // Turns the layers into 8-bit pixels with straight alpha: divides colour by alpha, spreads it
    // into the empty surroundings, then rounds. px_ is left as it was.
    TexturePtr texture(const std::string& name) {
        std::vector<uint8_t> out(px_.size());
        std::vector<float> rgb(static_cast<size_t>(w_) * h_ * 3, 0.0f);
        std::vector<bool> known(static_cast<size_t>(w_) * h_, false);
        for (size_t i = 0; i < known.size(); ++i) {
            const float a = px_[i * 4 + 3];
            if (a > 0.0f) {
                for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = px_[i * 4 + k] / a;
                known[i] = true;
            }
        }
        // Transparent pixels take their neighbours' colour, so filtering at the edges does not
        // pull in black.
        for (int pass = 0; pass < 4; ++pass) {
            // Results are marked in a copy, so a pixel filled in this pass isn't a source until
            // the next one. The colour thus spreads evenly, one pixel a pass and four in all, not
            // along the scan direction.
            std::vector<bool> next = known;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const size_t i = static_cast<size_t>(y) * w_ + x;
                    if (known[i]) continue;
                    float sum[3] = {0, 0, 0};
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_) continue;
                            const size_t j = static_cast<size_t>(ny) * w_ + nx;
                            if (!known[j]) continue;
                            for (int k = 0; k < 3; ++k) sum[k] += rgb[j * 3 + k];
                            ++n;
                        }
                    if (n == 0) continue;
                    for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = sum[k] / n;
                    next[i] = true;
                }
            known.swap(next);
        }
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(math::clamp01(v) * 255.0f)); };
        for (size_t i = 0; i < known.size(); ++i) {
            for (int k = 0; k < 3; ++k) out[i * 4 + k] = byte(rgb[i * 3 + k]);
            // Alpha comes from px_, so the spread colour stays invisible.
            out[i * 4 + 3] = byte(px_[i * 4 + 3]);
        }
        TexturePtr t = Texture::fromPixels(w_, h_, out, name);
        t->wrapMode = WrapMode::Clamp;
        return t;
    }

private:
    int w_, h_;
    // Row by row from y = 0, four floats a pixel: red, green and blue already multiplied by alpha,
    // then alpha. All zero means transparent.
    std::vector<float> px_;
};

// Letters drawn as strokes inside a box (x0, y0) .. (x1, y1); distance to the stroke's middle line.
float letterD(Vector2 p, float x0, float y0, float x1, float y1) {
    // The bowl is a half circle as high as the letter, centred at xm. The box must be wider than
    // half its height, or xm falls left of the stem: the gear letter's box, 0.3 s by 0.4 s, leaves
    // a top bar of 0.1 s.
    const float r = (y1 - y0) * 0.5f, xm = x1 - r;
    float d = segment(p, {x0, y0}, {x0, y1});
    d = std::min(d, segment(p, {x0, y1}, {xm, y1}));
    d = std::min(d, segment(p, {x0, y0}, {xm, y0}));
    return std::min(d, arc(p, {xm, y0 + r}, r, -kPi * 0.5f, kPi * 0.5f));
}

float letterP(Vector2 p, float x0, float y0, float x1, float y1, float* midOut = nullptr) {
    // The bowl rests on a bar 45% of the way up and fills the height above it. midOut hands that
    // level to letterR, which joins its leg there.
    const float ym = y0 + (y1 - y0) * 0.45f, r = (y1 - ym) * 0.5f, xm = x1 - r;
    if (midOut) *midOut = ym;
    float d = segment(p, {x0, y0}, {x0, y1});
    d = std::min(d, segment(p, {x0, y1}, {xm, y1}));
    d = std::min(d, segment(p, {x0, ym}, {xm, ym}));
    return std::min(d, arc(p, {xm, ym + r}, r, -kPi * 0.5f, kPi * 0.5f));
}

float letterR(Vector2 p, float x0, float y0, float x1, float y1) {
    float ym = 0.0f;
    const float d = letterP(p, x0, y0, x1, y1, &ym);
    // Repeats letterP's bowl centre, so both formulas have to change together; the leg starts a
    // tenth of the width left of it and runs to the lower right corner.
    const float xm = x1 - (y1 - ym) * 0.5f;
    return std::min(d, segment(p, {xm - (x1 - x0) * 0.1f, ym}, {x1, y0}));
}

// A rounded square button face with a light rim, on a soft shadow.
void buttonFace(Painter& pt, float s, const Color& top, const Color& bottom, bool round) {
    const Vector2 c{s * 0.5f, s * 0.5f};
    // The face leaves 6% of the size free on each side for the shadow. A round button is the same
    // box with the radius raised to half, which roundBox turns into a circle.
    const float half = s * 0.44f, radius = round ? half : s * 0.16f;
    auto face = [=](Vector2 p) { return roundBox(p, c, {half, half}, radius); };
    pt.fill(
        [=](Vector2 p) {
            // Sampling above the pixel moves the shape down, and subtracting a length grows it.
            // The shadow ends 0.44 + 0.02 + 0.015 + 0.02 = 0.495 of the size below the centre,
            // just within the picture.
            return face(p + Vector2{0.0f, s * 0.02f}) - s * 0.015f;
        },
        Color{0, 0, 0, 0.45f}, s * 0.04f);
    pt.fill(face, [=](Vector2 p) { return mix(bottom, top, (p.y - (c.y - half)) / (2.0f * half)); });
    // The absolute value turns a shape into its outline: this one is a band from 0.008 s to 0.032
    // s inside the edge.
    pt.fill([=](Vector2 p) { return std::fabs(face(p) + s * 0.02f) - s * 0.012f; }, Color{1, 1, 1, 0.75f});
}

}  // namespace

TexturePtr steeringWheelTexture(int size) {
    // Parts are painted back to front: the rim and the hub go on after the spokes and hide their
    // ends. Measures are fractions of the size, so at 600 pixels the rim runs from 231 to 282 and
    // the hub's radius is 90.
    size = std::max(size, 32);
    const float s = static_cast<float>(size);
    const Vector2 c{s * 0.5f, s * 0.5f};
    const float rimIn = s * 0.385f, rimOut = s * 0.47f, rimMid = (rimIn + rimOut) * 0.5f;
    const float rimHalf = (rimOut - rimIn) * 0.5f;
    const float hubR = s * 0.15f;
    Painter pt(size, size);

    // A soft shadow under everything so the wheel reads on bright scenery too.
    pt.fill(
        [=](Vector2 p) {
            return ring(p + Vector2{0, s * 0.012f}, c, rimIn - s * 0.01f, rimOut + s * 0.005f);
        },
        Color{0, 0, 0, 0.4f}, s * 0.03f);
    pt.fill(
        [=](Vector2 p) {
            return circle(p + Vector2{0, s * 0.012f}, c, hubR + s * 0.01f);
        },
        Color{0, 0, 0, 0.35f}, s * 0.03f, around(c, hubR + s * 0.08f));

    // Spokes at three, nine and six o'clock: tapered metal bars with a dark edge.
    const float spokeAngles[] = {90.0f, 270.0f, 180.0f};
    for (float deg : spokeAngles) {
        const float a = deg * kDeg2Rad;
        const Vector2 dir{std::sin(a), std::cos(a)};
        const Vector2 from = c + dir * (hubR * 0.6f), to = c + dir * rimMid;
        const float w0 = s * (deg == 180.0f ? 0.06f : 0.055f), w1 = s * 0.032f;
        auto spoke = [=](Vector2 p) {
            float t = 0.0f;
            const float d = segment(p, from, to, &t);
            // The half width shrinks linearly along the spoke: at 600 pixels a side spoke goes
            // from 33 at the hub to 19.2 at the rim.
            return d - (w0 + (w1 - w0) * t);
        };
        const float reach = w0 + s * 0.01f;
        const Rect area{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                        std::fabs(to.x - from.x) + 2.0f * reach, std::fabs(to.y - from.y) + 2.0f * reach};
        pt.fill([=](Vector2 p) { return spoke(p) - s * 0.008f; }, Color{0.06f, 0.06f, 0.07f, 1}, 1.0f, area);
        const Vector2 across{-dir.y, dir.x};
        pt.fill(
            spoke,
            [=](Vector2 p) {
                // Brushed metal: lighter along the middle ridge, darker toward the edges.
                const float k = std::fabs(Vector2::dot(p - c, across)) / w0;
                return mix(Color{0.80f, 0.82f, 0.85f, 1}, Color{0.42f, 0.44f, 0.48f, 1}, k);
            },
            1.0f, area);
    }

    // The rim: a rubber tube lit from the upper left and in front, with a soft sheen.
    const Vector3 light = Vector3{-0.45f, 0.6f, 0.66f}.normalized();
    // Halfway between the light and a viewer looking straight on; the sheen peaks where the
    // surface faces this direction.
    const Vector3 halfway = (light + Vector3{0, 0, 1}).normalized();
    pt.fill([=](Vector2 p) { return ring(p, c, rimIn, rimOut); },
            [=](Vector2 p) {
                const Vector2 d = p - c;
                const float r = len(d);
                const float t = math::clamp((r - rimMid) / rimHalf, -1.0f, 1.0f);
                const Vector2 radial = r > 0.0f ? d / r : Vector2{0, 1};
                // Normal of a round tube: it faces the viewer at t = 0 and lies flat in the
                // picture at t = 1 or -1. Its length stays 1, as t * t and 1 - t * t add up to 1.
                const Vector3 n{radial.x * t, radial.y * t, std::sqrt(std::max(0.0f, 1.0f - t * t))};
                const float diffuse = std::max(0.0f, Vector3::dot(n, light));
                const float sheen = std::pow(std::max(0.0f, Vector3::dot(n, halfway)), 24.0f);
                const float ang = clockAngle(p, c);
                const bool grip = angleGap(ang, 300.0f) < 26.0f || angleGap(ang, 60.0f) < 26.0f;
                const Color base = grip ? Color{0.24f, 0.19f, 0.16f, 1} : Color{0.16f, 0.16f, 0.17f, 1};
                float k = 0.35f + 0.95f * diffuse;
                if (grip) {
                    // Finger ridges across the grip, every four degrees.
                    const float ridge = std::fabs(std::fmod(ang, 4.0f) - 2.0f) / 2.0f;
                    k *= 0.75f + 0.25f * math::clamp01(ridge * 1.6f);
                }
                const float shine = sheen * (grip ? 0.18f : 0.3f);
                return Color{base.r * k + shine, base.g * k + shine, base.b * k + shine, 1};
            });
    // Stitching along the grips.
    pt.fill(
        [=](Vector2 p) {
            const float line = std::fabs(len(p - c) - (rimIn + rimHalf * 0.55f)) - s * 0.0035f;
            // Skips the angle work for pixels more than two off the line, where the coverage is
            // zero in either case.
            if (line > 2.0f) return line;
            const float ang = clockAngle(p, c);
            if (angleGap(ang, 300.0f) >= 25.0f && angleGap(ang, 60.0f) >= 25.0f) return 1e6f;
            const float dash = std::fabs(std::fmod(ang, 2.0f) - 1.0f) - 0.45f;  // degrees off a stitch
            // Degrees become pixels along the rim, so that max can compare this with line. A
            // stitch takes 0.9 of every 2 degrees.
            const float along = dash * kDeg2Rad * rimMid;
            return std::max(line, along);
        },
        Color{0.75f, 0.72f, 0.66f, 0.9f});
    // The top mark, so a turn can be seen.
    pt.fill(
        [=](Vector2 p) {
            const float ang = clockAngle(p, c);
            // Arc length from the top, not an angle, so the mark is equally wide at the inner and
            // outer edge, 0.036 s in all.
            const float off = angleGap(ang, 0.0f) * kDeg2Rad * len(p - c) - s * 0.018f;
            return std::max(ring(p, c, rimIn + s * 0.004f, rimOut - s * 0.004f), off);
        },
        Color{0.98f, 0.55f, 0.12f, 1}, 1.0f,
        Rect{c.x - s * 0.05f, c.y + rimIn - 2.0f, s * 0.1f, rimOut - rimIn + 4.0f});

    // The hub: a dark cap with a bevelled edge and a metal badge.
    const Rect hub = around(c, hubR);
    pt.fill([=](Vector2 p) { return circle(p, c, hubR); },
            [=](Vector2 p) {
                const float t = (p.y - (c.y - hubR)) / (2.0f * hubR);
                return mix(Color{0.08f, 0.08f, 0.09f, 1}, Color{0.26f, 0.26f, 0.28f, 1}, t);
            },
            1.0f, hub);
    pt.fill([=](Vector2 p) { return std::fabs(circle(p, c, hubR - s * 0.008f)) - s * 0.005f; },
            Color{0.55f, 0.56f, 0.6f, 1}, 1.0f, hub);
    pt.fill([=](Vector2 p) { return std::fabs(circle(p, c, s * 0.05f)) - s * 0.008f; },
            Color{0.78f, 0.80f, 0.84f, 1}, 1.0f, hub);
    pt.fill([=](Vector2 p) { return circle(p, c, s * 0.022f); }, Color{0.98f, 0.55f, 0.12f, 1}, 1.0f, hub);
    return pt.texture("controls/setir");
}

TexturePtr pedalTexture(bool brake, int width, int height) {
    width = std::max(width, 16);
    height = std::max(height, 16);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float m = std::min(w, h);
    const Vector2 c{w * 0.5f, h * 0.5f};
    const Vector2 half{w * 0.5f - m * 0.06f, h * 0.5f - m * 0.06f};
    Painter pt(width, height);
    auto frame = [=](Vector2 p) { return roundBox(p, c, half, m * 0.16f); };
    pt.fill(
        [=](Vector2 p) {
            return frame(p + Vector2{0, m * 0.025f}) - m * 0.01f;
        },
        Color{0, 0, 0, 0.45f}, m * 0.05f);
    pt.fill(frame, [=](Vector2 p) {
        const float t = (p.y - (c.y - half.y)) / (2.0f * half.y);
        return mix(Color{0.45f, 0.47f, 0.50f, 1}, Color{0.86f, 0.87f, 0.89f, 1}, t);
    });
    pt.fill([=](Vector2 p) { return std::fabs(frame(p)) - m * 0.012f; }, Color{0.2f, 0.21f, 0.23f, 1});
    // The rubber pad and its ribs.
    const Vector2 padHalf{half.x - m * 0.1f, half.y - m * 0.1f};
    auto pad = [=](Vector2 p) { return roundBox(p, c, padHalf, m * 0.09f); };
    pt.fill(pad, Color{0.10f, 0.10f, 0.11f, 1});
    // Ribs centred on the pad, whole ones only.
    const float period = m * (brake ? 0.13f : 0.12f);
    const float ribsHalf = padHalf.y - m * 0.06f;
    // Outer edge of the last rib that fits whole. For a 208 by 376 gas pedal the period is 24.96
    // and ribsHalf 142.24, so floor gives 5, lastRib is 129.8 and there are 11 ribs, counting the
    // middle one.
    const float lastRib = std::floor((ribsHalf - period * 0.2f) / period) * period + period * 0.2f;
    pt.fill(
        [=](Vector2 p) {
            // The added 1000.5 periods keep fmod's argument positive and put a rib's middle at y =
            // 0. A rib is 0.4 of a period high.
            const float y = p.y - c.y;
            const float band =
                std::fabs(std::fmod(y + period * 1000.5f, period) - period * 0.5f) - period * 0.2f;
            const float across = std::fabs(p.x - c.x) - (padHalf.x - m * 0.06f);
            return std::max(std::max(band, std::fabs(y) - lastRib), across);
        },
        Color{0.27f, 0.27f, 0.29f, 1});
    return pt.texture(brake ? "controls/brake-pedal" : "controls/gas-pedal");
}

TexturePtr arrowButtonTexture(bool right, int size) {
    size = std::max(size, 16);
    const float s = static_cast<float>(size);
    Painter pt(size, size);
    buttonFace(pt, s, Color{0.22f, 0.24f, 0.28f, 0.8f}, Color{0.08f, 0.09f, 0.11f, 0.8f}, false);
    const float dir = right ? 1.0f : -1.0f;
    const Vector2 tip{s * 0.5f + dir * s * 0.13f, s * 0.5f};
    const Vector2 top{s * 0.5f - dir * s * 0.09f, s * 0.73f}, bottom{s * 0.5f - dir * s * 0.09f, s * 0.27f};
    pt.fill([=](Vector2 p) { return std::min(segment(p, top, tip), segment(p, bottom, tip)) - s * 0.055f; },
            Color{1, 1, 1, 0.95f});
    return pt.texture(right ? "controls/steer-right" : "controls/steer-left");
}

TexturePtr handbrakeTexture(int size) {
    size = std::max(size, 16);
    const float s = static_cast<float>(size);
    const Vector2 c{s * 0.5f, s * 0.5f};
    Painter pt(size, size);
    buttonFace(pt, s, Color{0.85f, 0.18f, 0.14f, 0.9f}, Color{0.45f, 0.05f, 0.05f, 0.9f}, true);
    const Color ink{1, 1, 1, 0.95f};
    const float stroke = s * 0.022f;
    pt.fill([=](Vector2 p) { return std::fabs(circle(p, c, s * 0.2f)) - stroke; }, ink);
    pt.fill(
        [=](Vector2 p) {
            return letterP(p, c.x - s * 0.065f, c.y - s * 0.11f, c.x + s * 0.075f, c.y + s * 0.11f) -
                   stroke * 1.1f;
        },
        ink);
    // The brake-shoe arcs either side.
    pt.fill(
        [=](Vector2 p) {
            const float right = arc(p, c, s * 0.29f, -kPi * 0.25f, kPi * 0.25f);
            // Runs past pi, where atan2 jumps; arc's wrapping joins the two halves.
            const float left = arc(p, c, s * 0.29f, kPi * 0.75f, kPi * 1.25f);
            return std::min(left, right) - stroke;
        },
        ink);
    return pt.texture("controls/handbrake");
}

TexturePtr gearTexture(bool reverse, int size) {
    size = std::max(size, 16);
    const float s = static_cast<float>(size);
    Painter pt(size, size);
    if (reverse)
        buttonFace(pt, s, Color{0.95f, 0.45f, 0.12f, 0.92f}, Color{0.6f, 0.18f, 0.05f, 0.92f}, false);
    else
        buttonFace(pt, s, Color{0.18f, 0.68f, 0.32f, 0.92f}, Color{0.05f, 0.33f, 0.14f, 0.92f}, false);
    // Both letters share one box and stroke, so the picture doesn't shift when the gear changes.
    const float x0 = s * 0.36f, x1 = s * 0.66f, y0 = s * 0.3f, y1 = s * 0.7f, stroke = s * 0.045f;
    pt.fill(
        [=](Vector2 p) {
            return (reverse ? letterR(p, x0, y0, x1, y1) : letterD(p, x0, y0, x1, y1)) - stroke;
        },
        Color{1, 1, 1, 1});
    return pt.texture(reverse ? "controls/gear-r" : "controls/gear-d");
}

TexturePtr tiltHintTexture(int size) {
    size = std::max(size, 16);
    const float s = static_cast<float>(size);
    const Vector2 c{s * 0.5f, s * 0.5f};
    Painter pt(size, size);
    const Color ink{1, 1, 1, 0.85f};
    const float tiltA = 18.0f * kDeg2Rad, ca = std::cos(tiltA), sa = std::sin(tiltA);
    // The phone, lying on its side as it is held to drive, tipped clockwise.
    auto phone = [=](Vector2 p) {
        const Vector2 d = p - c;
        // Turns the pixel counter-clockwise into the phone's own frame, which tips the drawn phone
        // clockwise. roundBox subtracts c again, hence q + c.
        const Vector2 q{d.x * ca - d.y * sa, d.x * sa + d.y * ca};
        return roundBox(q + c, c, {s * 0.26f, s * 0.13f}, s * 0.04f);
    };
    pt.fill([=](Vector2 p) { return phone(p + Vector2{0, s * 0.015f}); }, Color{0, 0, 0, 0.4f}, s * 0.04f);
    pt.fill(phone, Color{0.12f, 0.13f, 0.16f, 0.8f});
    pt.fill([=](Vector2 p) { return std::fabs(phone(p)) - s * 0.018f; }, ink);
    pt.fill([=](Vector2 p) { return phone(p) + s * 0.045f; }, Color{0.3f, 0.42f, 0.55f, 0.8f});  // its screen
    // Curved arrows over and under it, turning the same way.
    const float r = s * 0.4f, stroke = s * 0.022f;
    // Two barbs meeting at angle a on the circle; turn is 1 for an arrow pointing
    // counter-clockwise and -1 for clockwise.
    auto head = [=](Vector2 p, float a, float turn) {
        const Vector2 tip = c + Vector2{std::cos(a), std::sin(a)} * r;
        const Vector2 along{-std::sin(a) * turn, std::cos(a) * turn};
        const Vector2 out{std::cos(a), std::sin(a)};
        const Vector2 back = tip - along * (s * 0.07f);
        return std::min(segment(p, tip, back + out * (s * 0.05f)), segment(p, tip, back - out * (s * 0.05f)));
    };
    pt.fill(
        [=](Vector2 p) {
            float d = arc(p, c, r, kPi * 0.3f, kPi * 0.7f);
            d = std::min(d, arc(p, c, r, kPi * 1.3f, kPi * 1.7f));
            // Each head sits at its arc's starting angle, 54 and 234 degrees, which is the end a
            // clockwise turn reaches last.
            d = std::min(d, head(p, kPi * 0.3f, -1.0f));
            d = std::min(d, head(p, kPi * 1.3f, -1.0f));
            return d - stroke;
        },
        ink);
    return pt.texture("controls/tilt-hint");
}

}  // namespace ak::controls
