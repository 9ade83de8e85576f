// Painters for road, ground covers, water, trees, crates and glass.
#include <algorithm>
#include <cmath>
#include <vector>

#include "content/RoadNetwork.h"
#include "content/TexturePaint.h"
#include "content/Textures.h"

namespace ak::content {

using paint::grain;
using paint::seamless;

namespace {
// Side in pixels of the square tiles below. The painters also pass it to seamless with each
// sample, so canvas size and noise size have to change together; the tree atlas is two such
// squares side by side, and the bus glass uses its own 128 for both.
constexpr int kSize = 256;
}

// x runs across the road and y along it, so one tile spans the full kRoadWidth. The surface is
// laid down first and the lines are blended over it, which lets worn paint show the finished
// asphalt beneath.
TexturePtr asphaltTexture(bool lanePaint, uint32_t seed) {
    Canvas c(kSize, kSize);
    const float pxPerMetre = kSize / kRoadWidth;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float blotch = seamless(x, y, kSize, 4, seed + 1, 3);
            const float fine = seamless(x, y, kSize, 32, seed + 2, 2);
            float v = 0.20f + 0.10f * blotch + 0.05f * fine + 0.035f * grain(x, y, seed);
            // Aggregate stones catch the light here and there.
            if ((hash2(x, y, seed + 3) & 1023) < 14) v += 0.12f;
            // Wheel tracks: polished a little lighter where tyres run, darker oil between them.
            const float metre = x / pxPerMetre;
            for (float lane : {2.25f, 5.75f}) {
                // Distance in metres from the nearer of two wheel paths, 0.8 m either side of the
                // lane's centre. For the lane at 2.25 the paths lie at 1.45 and 3.05, where this
                // is 0 and the lightening is strongest; it is gone 0.35 m away. The oil strip ends
                // 0.3 m from the centre, so the two never overlap.
                const float wheel = std::fabs(std::fabs(metre - lane) - 0.8f);
                v += 0.025f * (1.0f - smoothstep(0.0f, 0.35f, wheel));
                v -= 0.03f * (1.0f - smoothstep(0.0f, 0.3f, std::fabs(metre - lane)));
            }
            c.set(x, y, {v * 0.98f, v, v * 1.03f, 1.0f});
        }
    if (lanePaint) {
        auto paintLine = [&](float u0, float u1, float v0, float v1) {
            for (int y = static_cast<int>(v0); y < static_cast<int>(v1); ++y)
                for (int x = static_cast<int>(std::floor(u0)); x < static_cast<int>(std::ceil(u1)); ++x) {
                    // Share of this pixel's width inside the line, so edges at fractional
                    // positions stay smooth. With u0 = 9.6, pixel 9 gets 0.4 and pixel 10 gets 1.
                    // Only the sides are softened; v0 and v1 are cut to whole rows.
                    const float cover = std::fmin(1.0f, std::fmin(x + 1 - u0, u1 - x));
                    // Worn paint: the asphalt shows through in patches.
                    const float wear = 0.72f + 0.28f * seamless(x, y, kSize, 16, seed + 4, 2) +
                                       0.08f * grain(x, y, seed + 5);
                    c.blend(x, y, fromHex(0xeeeee6), math::clamp01(cover) * math::clamp01(wear));
                }
        };
        // The edge lines are 0.15 m wide, set in 0.30 m from either side as mirror images. They
        // fill every row, so they join up when the tile repeats along the road.
        const float edge0 = 0.30f * pxPerMetre, edgeW = 0.15f * pxPerMetre;
        paintLine(edge0, edge0 + edgeW, 0, kSize);
        paintLine(kSize - edge0 - edgeW, kSize - edge0, 0, kSize);
        // The centre line starts at row 0 and stops after 3 / kAsphaltTileLength of the tile. The
        // bare rows above it become the gaps between dashes once the tile repeats.
        const float centreW = 0.12f * pxPerMetre;
        paintLine(kSize * 0.5f - centreW * 0.5f, kSize * 0.5f + centreW * 0.5f, 0,
                  kSize * 3.0f / kAsphaltTileLength);
    }
    return c.toTexture(lanePaint ? "tex/asphalt_lines" : "tex/asphalt");
}

TexturePtr grassTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float patch = seamless(x, y, kSize, 4, seed + 11, 3);
            const float fine = seamless(x, y, kSize, 24, seed + 12, 2);
            const Color lush = fromHex(0x4f8a2e), dry = fromHex(0x8a9a45);
            // Patch noise up to 0.45 gives pure lush green, 0.75 and above pure dry grass, and 0.6
            // an even mix.
            Color col = mix(lush, dry, smoothstep(0.45f, 0.75f, patch));
            col = shade(col, 0.8f + 0.3f * fine + 0.06f * grain(x, y, seed + 13));
            c.set(x, y, col);
        }
    // Blades: short strokes leaning every way, lighter and darker than the ground.
    Rng rng(seed + 14);
    for (int i = 0; i < 5200; ++i) {
        const Vector2 p(rng.range(0, kSize), rng.range(0, kSize));
        // The angle stays within 0.6 radians of straight up, so blades lean left or right but
        // never lie flat.
        const float len = rng.range(2.0f, 6.0f), ang = rng.range(-0.6f, 0.6f) + kPi * 0.5f;
        const Color col = rng.chance(0.5f) ? fromHex(0x6fae3c) : fromHex(0x2f5f1e);
        // Half-pixel steps leave no holes in a slanted blade. Coverage falls from 0.35 at the root
        // towards 0 at the tip, and the wrapped blend carries blades over the tile's edge.
        for (float s = 0; s < len; s += 0.5f)
            c.blendWrapped(static_cast<int>(p.x + std::cos(ang) * s),
                           static_cast<int>(p.y + std::sin(ang) * s), col, 0.35f * (1.0f - s / len));
    }
    for (int i = 0; i < 60; ++i)  // a few small flowers
        c.fillDisc({rng.range(0, kSize), rng.range(0, kSize)}, 1.1f,
                   rng.chance(0.5f) ? fromHex(0xf2e36b) : fromHex(0xf4f4f0), true);
    return c.toTexture("tex/grass");
}

TexturePtr rockTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float warp = seamless(x, y, kSize, 4, seed + 21, 2);
            // Six whole sine cycles fit the height, so the layers meet where the tile repeats; a
            // fractional count would leave a seam. The warp shifts the phase to bend the layers.
            const float strata =
                0.5f + 0.5f * std::sin((y / static_cast<float>(kSize)) * 2 * kPi * 6 + warp * 6.0f);
            const float n = seamless(x, y, kSize, 8, seed + 22, 5, 0.55f);
            // Cracks follow the thin contour where the first noise passes 0.5, as the absolute
            // difference drops to 0 there. The second noise lifts the value unevenly, which breaks
            // the lines up. Below, 0.012 or less darkens to 0.6, and 0.04 or more leaves the
            // colour alone.
            const float crack = std::fabs(seamless(x, y, kSize, 6, seed + 23, 3) - 0.5f) +
                                0.05f * seamless(x, y, kSize, 12, seed + 26, 2);
            Color col = mix(fromHex(0x7d776e), fromHex(0xa39b8c), n);
            col = shade(col, 0.85f + 0.2f * strata + 0.05f * grain(x, y, seed + 24));
            col = shade(col, 0.6f + 0.4f * smoothstep(0.012f, 0.04f, crack));
            // Lichen in the damp hollows.
            const float lichen = smoothstep(0.62f, 0.72f, seamless(x, y, kSize, 16, seed + 25, 2));
            col = mix(col, fromHex(0x8b9a5a), lichen * 0.5f);
            c.set(x, y, col);
        }
    return c.toTexture("tex/rock");
}

TexturePtr sandTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float warp = seamless(x, y, kSize, 4, seed + 31, 2);
            // Ten whole cycles over the height, each 25.6 rows, again so that the ripples line up
            // across the tile's edge.
            const float ripple =
                0.5f + 0.5f * std::sin((y / static_cast<float>(kSize)) * 2 * kPi * 10 + warp * 5.0f);
            const float n = seamless(x, y, kSize, 8, seed + 32, 3);
            Color col = mix(fromHex(0xd9c48f), fromHex(0xe9dab0), n);
            col = shade(col, 0.92f + 0.08f * ripple + 0.06f * grain(x, y, seed + 33));
            // About 3 pixels in 512 are replaced outright, after the shading, so grit keeps one
            // flat colour.
            if ((hash2(x, y, seed + 34) & 511) < 3) col = fromHex(0x9c8a6a);  // shell grit
            c.set(x, y, col);
        }
    return c.toTexture("tex/sand");
}

TexturePtr dirtTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float n = seamless(x, y, kSize, 6, seed + 41, 4);
            // Only noise above 0.55 counts as damp, and from 0.7 up the soil loses a full quarter
            // of its brightness.
            const float damp = smoothstep(0.55f, 0.7f, seamless(x, y, kSize, 3, seed + 42, 2));
            Color col = mix(fromHex(0x7a5a3a), fromHex(0x9a7650), n);
            col = shade(col, (1.0f - 0.25f * damp) * (0.92f + 0.08f * grain(x, y, seed + 43)));
            c.set(x, y, col);
        }
    Rng rng(seed + 44);
    for (int i = 0; i < 420; ++i) {  // pebbles, each with a lit top and a shadow under it
        const Vector2 p(rng.range(0, kSize), rng.range(0, kSize));
        const float r = rng.range(0.8f, 2.6f);
        const Color stone = shade(fromHex(0xa89886), rng.range(0.7f, 1.15f));
        // Order matters: shadow, stone, then highlight, each covering part of the one before. Rows
        // run upwards, so the negative y offset puts the shadow below, opposite the highlight at
        // the upper left.
        c.fillDisc(p + Vector2(0.6f, -0.8f), r, fromHex(0x3a2a1a, 0.5f), true);
        c.fillDisc(p, r, stone, true);
        c.fillDisc(p + Vector2(-r * 0.3f, r * 0.3f), r * 0.4f, shade(stone, 1.2f), true);
    }
    return c.toTexture("tex/dirt");
}

TexturePtr waterTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float a = seamless(x, y, kSize, 8, seed + 51, 3);
            // A second field with its own seed and offset, so that it crosses the first. A thread
            // is brightest where a equals b and fades out once they differ by 0.06.
            const float b = seamless(x + 37, y + 11, kSize, 8, seed + 52, 3);
            // Bright threads where two wave fields cross, like sunlight caught on ripples.
            const float caustic = 1.0f - smoothstep(0.0f, 0.06f, std::fabs(a - b));
            const float depth = seamless(x, y, kSize, 2, seed + 53, 2);
            Color col = mix(fromHex(0x1f6f9a), fromHex(0x2a9bb0), depth);
            col = mix(col, fromHex(0xbfeaf0), caustic * 0.55f);
            col = shade(col, 0.95f + 0.04f * grain(x, y, seed + 54));
            // Set last because the fromHex colours mixed above all carry alpha 1.
            col.a = 0.85f;
            c.set(x, y, col);
        }
    return c.toTexture("tex/water");
}

TexturePtr treeAtlasTexture(uint32_t seed) {
    // Bark fills the left square and leaves the right. The clear background is dark green rather
    // than black, so filtering at a leaf's edge does not pull in a black fringe.
    Canvas c(2 * kSize, kSize, Color(0.2f, 0.3f, 0.15f, 0.0f));
    // Bark: vertical fibres and cracks, seamless top to bottom.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Scaling x up and y down stretches the noise into upright fibres: it varies 16 times
            // faster across the trunk than along it.
            const float fibre = seamless(x * 4.0f, y * 0.25f, kSize, 8, seed + 61, 3);
            // This is 1 on sound bark and 0 inside a crack, where the brightness drops to 0.45.
            const float crack =
                smoothstep(0.30f, 0.38f, seamless(x * 2.0f, y * 0.5f, kSize, 8, seed + 62, 2));
            Color col = mix(fromHex(0x4a3424), fromHex(0x7a5a40), fibre);
            col = shade(col, (0.45f + 0.55f * crack) * (0.9f + 0.1f * grain(x, y, seed + 63)));
            c.set(x, y, col);
        }
    // Leaves: overlapping blobs, darker inside the cluster, with transparent gaps for cut-out cards.
    Rng rng(seed + 64);
    const Vector2 centre(kSize * 1.5f, kSize * 0.5f);
    struct Leaf {
        Vector2 p, u;
        float r, len, wid;
        Color colour;
    };
    // Leaves are collected before painting because they come in random order but must be drawn by
    // distance from the centre.
    std::vector<Leaf> leaves;
    for (int i = 0; i < 2600; ++i) {
        // The square root spreads leaves evenly over the disc; a plain random radius would crowd
        // the middle. The radius ends at 115.2 pixels and a leaf reaches about 7.3 further, which
        // stays inside the 128 available and off the bark.
        const float ang = rng.range(0, 2 * kPi), r = std::sqrt(rng.unit()) * kSize * 0.45f;
        // 1 at the centre and 0 at the rim, so leaves darken inwards; the random part keeps the
        // rings from showing.
        const float inner = 1.0f - r / (kSize * 0.45f);
        const Color leaf = mix(fromHex(0x5e9a34), fromHex(0x1e4418), inner * 0.8f + rng.range(-0.1f, 0.2f));
        const float len = rng.range(6.0f, 13.0f), dir = rng.range(0, kPi);
        leaves.push_back({centre + Vector2(std::cos(ang), std::sin(ang)) * r,
                          {std::cos(dir), std::sin(dir)},
                          r,
                          len,
                          len * 0.5f,
                          leaf});
    }
    // Inside out: the outer leaves, lit by the sky, land on top of the shaded core.
    std::stable_sort(leaves.begin(), leaves.end(), [](const Leaf& a, const Leaf& b) { return a.r < b.r; });
    for (const Leaf& l : leaves) {
        c.fillBox(l.p, l.u, l.len * 0.5f, l.wid * 0.5f, l.colour);
        // dir lies between 0 and pi, so l.u never points down and the highlight sits towards the
        // leaf's upper end. It reaches 0.45 of the length from the middle, short of the tip at
        // 0.5.
        c.fillBox(l.p + l.u * (l.len * 0.15f), l.u, l.len * 0.3f, l.wid * 0.2f,
                  shade(l.colour, 1.15f));  // lit midrib
    }
    return c.toTexture("tex/tree_atlas");
}

TexturePtr crateTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    const int planks = 5;
    const float ph = kSize / static_cast<float>(planks);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int plank = static_cast<int>(y / ph);
            // The plank number shifts both the position and the seed, so grain does not run on
            // from one plank to the next.
            const float grainLines =
                seamless(x * 0.2f, y * 3.0f + plank * 40.0f, kSize, 16, seed + 71 + plank, 3);
            Color col = mix(fromHex(0xa87a48), fromHex(0xc99a62), grainLines);
            // The hash takes only the plank number, giving each plank one tone between 0.9 and
            // 1.02 before the grain is added.
            col = shade(col, 0.9f + 0.12f * ((hash2(plank, 0, seed + 72) >> 24) / 255.0f) +
                                 0.04f * grain(x, y, seed + 73));
            // Rows into the current plank, which is 51.2 high. Rows 50 to 53 give 50, 51, 0.8 and
            // 1.8, so all four darken into one gap.
            const float inPlank = std::fmod(y, ph);
            if (inPlank < 2.0f || inPlank > ph - 1.5f) col = shade(col, 0.45f);  // gaps between planks
            c.set(x, y, col);
        }
    // A frame and a diagonal brace, each a plank with its own grain and a shadow.
    const Color frame = fromHex(0x8d6236);
    for (float e : {0.0f, kSize - 22.0f}) {
        c.fillRect(e, 0, e + 22, kSize, frame);
        c.fillRect(0, e, kSize, e + 22, frame);
    }
    const Vector2 mid(kSize * 0.5f, kSize * 0.5f);
    const Vector2 diag = Vector2(1, 1).normalized();
    // The shadow goes down first, offset to the lower right. The half length of about 159 pixels
    // passes the frame's inner corner, about 150 from the middle, so the brace ends on the frame.
    c.fillBox(mid + Vector2(2, -2), diag, kSize * 0.62f, 11, fromHex(0x2a1a0a, 0.5f));
    c.fillBox(mid, diag, kSize * 0.62f, 11, shade(frame, 1.1f));
    for (int y = 0; y < kSize; ++y)  // weathering over everything
        for (int x = 0; x < kSize; ++x) {
            // Reads back what is painted so far, so planks, frame and brace weather together. The
            // nails and lettering come later and keep their own colours.
            const Color d = c.get(x, y);
            c.set(x, y, shade(d, 0.85f + 0.2f * seamless(x, y, kSize, 8, seed + 74, 3)));
        }
    for (float a : {11.0f, kSize - 11.0f})
        for (float b : {11.0f, kSize - 11.0f}) c.fillDisc({a, b}, 2.2f, fromHex(0x3a3a3a));  // nails
    const char* mark = "BARANG";
    const float scale = 4.0f;
    paint::text(c, mark, (kSize - paint::textWidth(mark, scale)) * 0.5f, kSize * 0.5f + 30, scale,
                fromHex(0x2a2018, 0.75f));
    return c.toTexture("tex/crate");
}

TexturePtr busGlassTexture(uint32_t seed) {
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            // Dividing by 127 rather than 128 makes the top row exactly 1.
            const float sky = y / 127.0f;
            Color col = mix(fromHex(0x1c2c34), fromHex(0x5a7a88), sky * 0.7f);
            // Slanted bands repeating every 48 units, bent by noise. Each is brightest at 12 and
            // gone 7 units to either side, from 5 to 19.
            const float streak =
                std::fmod((x + y * 0.6f) + 8.0f * seamless(x, y, 128, 4, seed + 81, 2), 48.0f);
            col = mix(col, fromHex(0xd8eef4),
                      (1.0f - smoothstep(0.0f, 7.0f, std::fabs(streak - 12.0f))) * 0.35f);
            // Written after the mixes, which leave alpha at 1; the glass goes from 0.5 at the
            // bottom to 0.65 at the top.
            col.a = 0.5f + 0.15f * sky;
            c.set(x, y, col);
        }
    return c.toTexture("tex/bus_glass");
}

}  // namespace ak::content
