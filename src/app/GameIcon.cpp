/*
 * Paints a bus on a night road from flat rectangles and discs and turns the picture into
 * straight-alpha RGBA bytes. Shapes go down back to front, so a later one covers an earlier one
 * and their order is part of the drawing. The PNG writer takes its bytes from the same drawing
 * routine, and both hold the size to 16 to 1024.
 */
#include "app/GameIcon.h"

#include <algorithm>
#include <cmath>

#include "content/Canvas.h"
#include "platform/render/PngFile.h"

namespace ak::app {

namespace {
using content::Canvas;
using content::fromHex;

// A centre column and two side strips leave the four corners open; a disc of radius r, set in by r
// from both edges, rounds each one.
void roundedRect(Canvas& c, float x0, float y0, float x1, float y1, float r, const Color& col) {
    c.fillRect(x0 + r, y0, x1 - r, y1, col);
    c.fillRect(x0, y0 + r, x0 + r, y1 - r, col);
    c.fillRect(x1 - r, y0 + r, x1, y1 - r, col);
    for (Vector2 p :
         {Vector2{x0 + r, y0 + r}, Vector2{x1 - r, y0 + r}, Vector2{x0 + r, y1 - r}, Vector2{x1 - r, y1 - r}})
        c.fillDisc(p, r, col);
}
}  // namespace

std::vector<uint8_t> drawGameIcon(int size) {
    size = std::clamp(size, 16, 1024);
    Canvas c(size, size, Color{0, 0, 0, 0});
    // Drawn on a 256 grid, y up, then scaled.
    const float k = size / 256.0f;
    auto rr = [&](float x0, float y0, float x1, float y1, float r, uint32_t hex) {
        roundedRect(c, x0 * k, y0 * k, x1 * k, y1 * k, r * k, fromHex(hex));
    };
    rr(8, 8, 248, 248, 44, 0x1d3557);  // night sky
    rr(8, 8, 248, 84, 40, 0x2b2d31);   // road
    // Squares off the road's rounded upper corners, so it meets the sky in a straight line.
    c.fillRect(8 * k, 60 * k, 248 * k, 84 * k, fromHex(0x2b2d31));
    for (float x : {28.0f, 110.0f, 192.0f})
        c.fillRect(x * k, 40 * k, (x + 36) * k, 48 * k, fromHex(0xf1c40f));
    rr(30, 80, 226, 192, 18, 0xe63946);  // the bus body
    c.fillRect(30 * k, 106 * k, 226 * k, 120 * k, fromHex(0xf4a261));
    for (float x : {44.0f, 88.0f, 132.0f}) rr(x, 138, x + 36, 178, 6, 0xa8dadc);
    rr(176, 120, 214, 178, 6, 0xa8dadc);  // the door
    // Painted after the body, because each tyre reaches up to 100 while the body starts at 80.
    for (float x : {74.0f, 184.0f}) {
        c.fillDisc({x * k, 78 * k}, 22 * k, fromHex(0x111111));
        c.fillDisc({x * k, 78 * k}, 9 * k, fromHex(0xbbbbbb));
    }
    c.fillDisc({218 * k, 100 * k}, 6 * k, fromHex(0xffe066));  // headlamp

    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The canvas runs bottom to top; the icon's first row is its top.
            const Color p = c.get(x, size - 1 - y);
            // Edges blend towards transparent black: undo that so they keep their colour.
            const float a = std::clamp(p.a, 0.0f, 1.0f);
            // Nearly clear pixels get 0 instead of a huge factor. At alpha 0.5 a stored red of 0.4
            // becomes 0.8, written as 204.
            const float inv = a > 1e-4f ? 1.0f / a : 0.0f;
            uint8_t* o = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            o[0] = static_cast<uint8_t>(std::lround(std::clamp(p.r * inv, 0.0f, 1.0f) * 255));
            o[1] = static_cast<uint8_t>(std::lround(std::clamp(p.g * inv, 0.0f, 1.0f) * 255));
            o[2] = static_cast<uint8_t>(std::lround(std::clamp(p.b * inv, 0.0f, 1.0f) * 255));
            o[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return rgba;
}

bool writeGameIcon(const std::string& path, int size) {
    const std::vector<uint8_t> rgba = drawGameIcon(size);
    // drawGameIcon clamped only its own copy; without the same clamp here, the dimensions would
    // not match the buffer.
    size = std::clamp(size, 16, 1024);
    return writePngFile(path, size, size, rgba.data());
}

}  // namespace ak::app
