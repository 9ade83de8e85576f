// A float RGBA picture to paint procedural textures and maps into before they become a Texture.
// Rows run bottom to top like Texture: (0, 0) is the bottom-left pixel.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ak::content {

class Canvas {
public:
    Canvas(int width, int height, Color fill = Color::black());

    int width() const { return width_; }
    int height() const { return height_; }
    Color get(int x, int y) const;
    // Wraps around: textures tile, so painting across an edge continues on the other side.
    Color getWrapped(int x, int y) const;
    void set(int x, int y, const Color& c) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        px_[static_cast<size_t>(y) * width_ + x] = c;
    }
    // Mixes c over the pixel by coverage * c.a; out-of-range pixels are ignored.
    void blend(int x, int y, const Color& c, float coverage = 1.0f);
    void blendWrapped(int x, int y, const Color& c, float coverage = 1.0f);

    // Anti-aliased shapes in pixel coordinates (pixel centres at +0.5).
    void fillRect(float x0, float y0, float x1, float y1, const Color& c, bool wrap = false);
    void fillDisc(Vector2 centre, float radius, const Color& c, bool wrap = false);
    void strokeSegment(Vector2 a, Vector2 b, float width, const Color& c);
    void strokePolyline(const std::vector<Vector2>& pts, float width, const Color& c);
    void fillBox(Vector2 centre, Vector2 axisU, float halfU, float halfV, const Color& c);

    TexturePtr toTexture(std::string name) const;

private:
    int width_, height_;
    std::vector<Color> px_;
};

// Small colour helpers for painting.
// In the header: painters call these per pixel.
inline Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Scales rgb, keeps alpha.
inline Color shade(const Color& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}
inline Color fromHex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, alpha};
}

}  // namespace ak::content
