// Internal to the texture painters: seamless noise in pixel units and blocky lettering.
#pragma once

#include <cstdint>
#include <string_view>

#include "content/Canvas.h"
#include "content/Noise.h"

namespace ak::content::paint {

// Seamless fractal noise over a size x size picture, `cells` lattice cells across.
inline float seamless(float x, float y, int size, int cells, uint32_t seed, int octaves = 4,
                      float gain = 0.5f) {
    const float s = static_cast<float>(cells) / size;
    return tiledFbm(x * s, y * s, cells, seed, octaves, gain);
}
// Per-pixel grain in [-1, 1].
inline float grain(int x, int y, uint32_t seed) {
    return (hash2(x, y, seed) >> 8) / 8388608.0f - 1.0f;
}

// Upper-case letters and digits from a 5 x 7 pixel font, each font pixel `scale` wide, starting
// at (x, y) as the bottom-left corner of the first letter.
void text(Canvas& c, std::string_view s, float x, float y, float scale, const Color& colour);
float textWidth(std::string_view s, float scale);

}  // namespace ak::content::paint
