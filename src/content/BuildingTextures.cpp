// Painters for facades, roofs, bus liveries, the shelter and road signs, and the list of every
// world texture by name.
#include <cmath>
#include <functional>
#include <vector>

#include "content/Parallel.h"
#include "content/TexturePaint.h"
#include "content/Textures.h"

namespace ak::content {

using paint::grain;
using paint::seamless;

namespace {

// Side of the square pictures in pixels; the livery is twice as wide. Row 0 is the bottom of a
// picture, so y and v grow upward in every painter here.
constexpr int kSize = 256;

// Colours as 0xRRGGBB for fromHex: wall is the plaster, trim the storey bands and sill ledges,
// frame the window surround and casement bars.
struct FacadeScheme {
    uint32_t wall, trim, frame, shutter;
};
// The row order is what a scheme number selects, so inserting a row in the middle recolours
// existing buildings. Raising kFacadeSchemes without adding a row leaves a zero-filled, black
// scheme.
constexpr FacadeScheme kFacades[kFacadeSchemes] = {
    {0xe8dcc0, 0xc8b48e, 0xf4f1ea, 0x3f6f5a},  // cream with green shutters
    {0xa9c6d8, 0x7e9fb4, 0xf4f4f4, 0x2f4f7a},  // pale blue
    {0xeab48a, 0xc98e64, 0xfaf3e8, 0x7a3e22},  // peach
    {0xb9dcc0, 0x8fb89a, 0xf2f2ec, 0x5a4a3a},  // mint
    {0xefefea, 0xbdbdb6, 0x5a5a5a, 0x8a2a2a},  // white with dark frames
    {0xc06a4a, 0x984c34, 0xf2e6d6, 0x3a3a3a},  // terracotta
};

}  // namespace

// Paints one tile of two storeys by two bays, back to front: wall, bands, windows, then the night
// tint. The night flag does not enter any hash or noise seed, so the day and night pictures of one
// scheme and seed have the same windows and shutters in the same places.
TexturePtr facadeTexture(int scheme, bool night, uint32_t seed) {
    // The double remainder keeps the index in range for negative schemes too: -1 leaves remainder
    // -1, and adding the count gives the last row.
    const FacadeScheme& s = kFacades[((scheme % kFacadeSchemes) + kFacadeSchemes) % kFacadeSchemes];
    // Schemes sit 100 apart so that the small offsets added below (sd + 1 to sd + 5) do not reuse
    // another scheme's noise.
    const uint32_t sd = seed + 100u * static_cast<uint32_t>(scheme);
    Canvas c(kSize, kSize);
    std::vector<uint8_t> lit(static_cast<size_t>(kSize) * kSize, 0);  // lit glass, kept bright at night
    const float pxU = kSize / kFacadeTileWidth;                       // per metre across
    // Two storeys of 3.2 m fill the height, which gives 40 pixels per metre and 128 pixels per
    // storey.
    const float pxV = kSize / 6.4f;                                   // per metre up
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float plaster = seamless(x, y, kSize, 8, sd + 1, 4);
            // Rain streaks run down from the sills.
            const float streak = seamless(x * 3.0f, y * 0.15f, kSize, 16, sd + 2, 2);
            // Streak noise below 0.55 leaves the plaster alone; from 0.8 up it takes off the full
            // 0.08 of brightness.
            Color col =
                shade(fromHex(s.wall), 0.88f + 0.14f * plaster - 0.08f * smoothstep(0.55f, 0.8f, streak));
            col = shade(col, 1.0f + 0.03f * grain(x, y, sd + 3));
            c.set(x, y, col);
        }
    // A band between the storeys and a plinth at the bottom.
    for (int storey = 0; storey < 2; ++storey) {
        // The bases are pixel rows 0 and 128, so the lower storey's band doubles as the plinth.
        // Each band is 8.8 pixels high with a thin dark line on top.
        const float base = storey * 3.2f * pxV;
        c.fillRect(0, base, kSize, base + 0.22f * pxV, shade(fromHex(s.trim), 0.95f));
        c.fillRect(0, base + 0.22f * pxV, kSize, base + 0.28f * pxV, fromHex(0x000000, 0.18f));
    }
    for (int storey = 0; storey < 2; ++storey)
        for (int bay = 0; bay < 2; ++bay) {
            // One hash decides everything about a window, each choice reading its own bits: 0-7
            // lit, 9 lamp tint, 12-13 curtains, 14 curtain colour, 16-17 shutters. Give a new
            // choice unused bits, or it will always go together with an old one.
            const uint32_t h = hash2(bay, storey, sd + 4);
            // 150 of 256 values, so about 59 windows in 100 are lit. By day the result is not
            // used.
            const bool on = (h & 255) < 150;
            // Window centres lie 1.5 m and 4.5 m across. The sills come out at rows 38 and 166 and
            // the tops 62 pixels higher, at 100 and 228, which keeps each window inside its
            // 128-pixel storey.
            const float cx = (bay * 3.0f + 1.5f) * pxU, sill = (storey * 3.2f + 0.95f) * pxV;
            const float hw = 0.72f * pxU, top = sill + 1.55f * pxV, fr = 0.09f * pxU;
            // Recess shadow, frame, glass, then the cross of the casement.
            c.fillRect(cx - hw - fr + 2, sill - 2, cx + hw + fr + 2, top + fr - 2, fromHex(0x000000, 0.25f));
            c.fillRect(cx - hw - fr, sill, cx + hw + fr, top + fr,
                       night ? shade(fromHex(s.frame), 0.25f) : fromHex(s.frame));
            for (int y = static_cast<int>(sill + fr); y < static_cast<int>(top); ++y)
                for (int x = static_cast<int>(cx - hw); x < static_cast<int>(cx + hw); ++x) {
                    // Runs from about 0 at the sill to 1 at the top and drives the vertical
                    // gradient of the glass.
                    const float t = (y - sill) / (top - sill);
                    Color glass;
                    if (night) {
                        const Color warm = (h >> 9 & 1) ? fromHex(0xffd27a) : fromHex(0xfff0c0);
                        glass = on ? shade(warm, 0.85f + 0.15f * t)
                                   : mix(fromHex(0x0c121a), fromHex(0x18222e), t);
                        // The mask is indexed directly, so the bounds must be tested here: x = -1
                        // would otherwise mark the last pixel of the row below.
                        if (on && x >= 0 && y >= 0 && x < kSize && y < kSize)
                            lit[static_cast<size_t>(y) * kSize + x] = 1;
                    } else {
                        glass = mix(fromHex(0x2a3a48), fromHex(0x8fb0c4), t * 0.8f);
                        // Slanted reflections repeat every 40 pixels, brightest where the
                        // remainder is 10 and gone 5 pixels to either side. x - 0.7y can fall to
                        // about -178, and the added 400 keeps it positive, since fmod of a
                        // negative number is negative and would break the pattern.
                        const float reflect = std::fmod(x - y * 0.7f + 400.0f, 40.0f);
                        glass = mix(glass, fromHex(0xe8f4f8),
                                    (1.0f - smoothstep(0.0f, 5.0f, std::fabs(reflect - 10))) * 0.3f);
                    }
                    c.set(x, y, shade(glass, 1.0f + 0.02f * grain(x, y, sd + 5)));
                }
            // One window in four by day. The curtain hangs over the top half metre (20 pixels) and
            // is painted before the bars, so the casement stays in front of it.
            if (!night && (h >> 12 & 3) == 0)  // drawn curtains
                c.fillRect(cx - hw, top - 0.5f * pxV, cx + hw, top,
                           fromHex((h >> 14 & 1) ? 0xc04a4a : 0xd8c87a, 0.85f));
            // The bars cross glass that may be marked in lit, and the night pass skips those
            // pixels, so the bars have to be darkened here or they would shine at daytime
            // brightness.
            const Color bar = night ? shade(fromHex(s.frame), 0.3f) : fromHex(s.frame);
            c.fillRect(cx - fr * 0.5f, sill, cx + fr * 0.5f, top, bar);
            c.fillRect(cx - hw, sill + (top - sill) * 0.62f, cx + hw, sill + (top - sill) * 0.62f + fr, bar);
            // Sill ledge with its shadow, and shutters on some windows.
            c.fillRect(cx - hw - 2 * fr, sill - 0.12f * pxV, cx + hw + 2 * fr, sill,
                       shade(fromHex(s.trim), 1.05f));
            c.fillRect(cx - hw - 2 * fr, sill - 0.2f * pxV, cx + hw + 2 * fr, sill - 0.12f * pxV,
                       fromHex(0x000000, 0.2f));
            // Three windows in four get shutters.
            if ((h >> 16 & 3) != 0) {
                const Color sh = night ? shade(fromHex(s.shutter), 0.25f) : fromHex(s.shutter);
                for (float side : {-1.0f, 1.0f}) {
                    const float x0 = cx + side * (hw + fr + 1), x1 = x0 + side * 0.42f * pxU;
                    c.fillRect(x0, sill, x1, top + fr, sh);
                    for (float yy = sill + 4; yy < top; yy += 6)
                        c.fillRect(x0, yy, x1, yy + 1.5f, fromHex(0x000000, 0.25f));  // louvres
                }
            }
        }
    // Runs last so that the wall, bands, ledges and shutters all take the same tint; anything
    // painted after it would keep its own brightness.
    if (night)
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (lit[static_cast<size_t>(y) * kSize + x]) continue;
                // Moonlit walls: darker and bluer, with a faint glow spilling round lit windows.
                c.set(x, y, shade(mix(c.get(x, y), fromHex(0x2a3450), 0.35f), 0.3f));
            }
    // Uses the scheme as passed, not the wrapped one: scheme 2 at night becomes
    // "tex/facade_2_night".
    const std::string name = "tex/facade_" + std::to_string(scheme) + (night ? "_night" : "");
    return c.toTexture(name);
}

TexturePtr roofTexture(int scheme, uint32_t seed) {
    Canvas c(kSize, kSize);
    const uint32_t sd = seed + 300u * static_cast<uint32_t>(scheme);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float n = seamless(x, y, kSize, 8, sd + 1, 4);
            const float moss = smoothstep(0.6f, 0.75f, seamless(x, y, kSize, 4, sd + 2, 3));
            Color col;
            // The remainder picks the roof's material, while the noise seed uses the full scheme
            // number, so two schemes of the same material still differ in their stains.
            if (scheme % kRoofSchemes == 0) {
                // Clay tiles: staggered rows, each tile rounded by light across it.
                const int rows = 16, cols = 16;
                // Both come to 16 pixels, which divides the picture evenly and leaves no cut row
                // at the top.
                const float rowH = kSize / static_cast<float>(rows), colW = kSize / static_cast<float>(cols);
                const int row = static_cast<int>(y / rowH);
                // Odd rows shift by half a tile, 8 pixels, so the joints of neighbouring rows do
                // not line up.
                const float u = std::fmod(x + (row & 1) * colW * 0.5f, colW) / colW;
                const float v = std::fmod(y, rowH) / rowH;
                // 0.7 at a tile's two edges and 1.0 in its middle, which makes it look curved.
                const float round = 0.7f + 0.3f * std::sin(u * kPi);
                // The hash takes the tile's column and row, with the same half-tile shift as u, so
                // a whole tile gets one tone, between 0.85 and 1.10.
                const float tone =
                    0.85f +
                    0.25f *
                        ((hash2(static_cast<int>((x + (row & 1) * colW * 0.5f) / colW), row, sd + 3) >> 24) /
                         255.0f);
                col = shade(fromHex(0xb4532e), round * tone * (0.75f + 0.25f * v) * (0.92f + 0.1f * n));
                col = mix(col, fromHex(0x4a5a2a), moss * 0.35f);
            } else if (scheme % kRoofSchemes == 1) {
                // Concrete slab with seams and water stains.
                col = shade(fromHex(0x9a9890), 0.85f + 0.2f * n + 0.04f * grain(x, y, sd + 4));
                // Joints two pixels wide every 64 pixels, making four by four slabs.
                if (x % 64 < 2 || y % 64 < 2) col = shade(col, 0.7f);
                col = mix(col, fromHex(0x54524a), moss * 0.4f);
            } else {
                // Corrugated metal, painted, rusting along the ridges.
                const float wave = 0.5f + 0.5f * std::sin(x / static_cast<float>(kSize) * 2 * kPi * 24);
                // The second factor goes from 0.4 in the valleys to 1.0 on the ridges, so rust
                // gathers on the ridges.
                const float rust =
                    smoothstep(0.55f, 0.8f, seamless(x, y, kSize, 6, sd + 5, 4)) * (0.4f + 0.6f * wave);
                col = shade(fromHex(0x4a7a9a), 0.7f + 0.35f * wave);
                col = mix(col, fromHex(0x8a4a26), rust * 0.8f);
                col = shade(col, 0.95f + 0.05f * grain(x, y, sd + 6));
            }
            c.set(x, y, col);
        }
    return c.toTexture("tex/roof_" + std::to_string(scheme));
}

// Paints one side of the bus, 512 by 256 pixels, with the front at the right. Later layers cover
// earlier ones: body and stripes, window band, panes, door lines, number plate.
TexturePtr busLiveryTexture(int scheme, uint32_t seed) {
    struct Livery {
        uint32_t body, stripeA, stripeB, skirt;
    };
    static constexpr Livery kLiveries[kLiverySchemes] = {
        {0xf4f4f2, 0xe0302a, 0xf59a1e, 0x3a3a3a}, {0xf6c21c, 0x1f8a4a, 0xffffff, 0x2e3a2e},
        {0x1f5fb4, 0xffffff, 0x39c6e6, 0x1a2a44}, {0x2a9a4a, 0xf6d21c, 0xffffff, 0x1e3020},
        {0xd62a7a, 0x6a2aa4, 0xffd0e6, 0x2a1a2a}, {0xf47a1e, 0x1a2f6a, 0xfff4e0, 0x2a2a2a}};
    const Livery& l = kLiveries[((scheme % kLiverySchemes) + kLiverySchemes) % kLiverySchemes];
    const uint32_t sd = seed + 500u * static_cast<uint32_t>(scheme);
    const int w = 2 * kSize, h = kSize;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = y / static_cast<float>(h), u = x / static_cast<float>(w);
            Color col = fromHex(l.body);
            // Two swooshes that rise toward the front.
            const float rise = 0.10f * u + 0.04f * std::sin(u * 2 * kPi);
            if (v > 0.22f + rise && v < 0.34f + rise) col = fromHex(l.stripeA);
            if (v > 0.36f + rise && v < 0.41f + rise) col = fromHex(l.stripeB);
            if (v < 0.13f) col = fromHex(l.skirt);
            if (v > 0.9f) col = shade(fromHex(l.body), 0.92f);  // roof edge
            // Paint sheen, road grime near the bottom, a little noise.
            const float sheen =
                0.96f + 0.06f * (1.0f - std::fabs(v - 0.7f)) + 0.03f * seamless(x, y, w, 8, sd + 1, 3);
            // Full strength below v = 0.05 and gone by 0.3, broken up by noise.
            const float grime =
                (1.0f - smoothstep(0.05f, 0.3f, v)) * (0.5f + 0.5f * seamless(x, y, w, 16, sd + 2, 3));
            col = shade(mix(col, fromHex(0x5a4a3a), grime * 0.35f), sheen + 0.015f * grain(x, y, sd + 3));
            c.set(x, y, col);
        }
    // The window band with pillars between the panes; the driver's window is larger at the front.
    const float band0 = 0.56f * h, band1 = 0.88f * h;
    // The whole band is filled dark first, and the parts the panes leave uncovered become the
    // pillars.
    c.fillRect(0, band0 - 2, w, band1 + 2, fromHex(0x1a1c1e));
    for (int pane = 0; pane < 6; ++pane) {
        // Panes start every 72 pixels and are 62 wide, which leaves 10-pixel pillars. The last
        // one, at the front, spans 374 to 452.
        const float x0 = 14 + pane * 72.0f, x1 = x0 + (pane == 5 ? 78.0f : 62.0f);
        for (int y = static_cast<int>(band0 + 3); y < static_cast<int>(band1 - 2); ++y)
            for (int x = static_cast<int>(x0); x < static_cast<int>(std::fmin(x1, w - 8.0f)); ++x) {
                const float t = (y - band0) / (band1 - band0);
                Color g = mix(fromHex(0x24343e), fromHex(0x6a8c9c), t);
                const float reflect = std::fmod(x + y * 0.8f, 70.0f);
                g = mix(g, fromHex(0xdff0f6),
                        (1.0f - smoothstep(0.0f, 6.0f, std::fabs(reflect - 20))) * 0.35f);
                c.set(x, y, g);
            }
    }
    // Door outline at the front left third, and a route number plate.
    c.fillRect(w * 0.80f, h * 0.13f, w * 0.80f + 2, h * 0.86f, fromHex(0x000000, 0.45f));
    c.fillRect(w * 0.89f, h * 0.13f, w * 0.89f + 2, h * 0.86f, fromHex(0x000000, 0.45f));
    c.fillRect(w * 0.04f, h * 0.16f, w * 0.04f + 60, h * 0.16f + 22, fromHex(0xfafafa));
    paint::text(c, "BUS 7", w * 0.04f + 4, h * 0.16f + 4, 2.0f, fromHex(0x1a1a1a));
    return c.toTexture("tex/bus_livery_" + std::to_string(scheme));
}

TexturePtr shelterTexture(uint32_t seed) {
    Canvas c(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float v = y / static_cast<float>(kSize);
            Color col;
            if (v < 0.12f) {  // concrete plinth
                col = shade(fromHex(0x9c988e), 0.85f + 0.2f * seamless(x, y, kSize, 16, seed + 1, 3) +
                                                   0.04f * grain(x, y, seed + 2));
            } else if (v < 0.78f) {  // glass back panel with reflections
                // The glass spans v 0.12 to 0.78, a height of 0.66, so the blend runs from 0 to 1;
                // change the three numbers together.
                col = mix(fromHex(0x5f8090), fromHex(0xa8c8d4), (v - 0.12f) / 0.66f);
                // x - 0.9y can fall to about -230, so the 600 keeps the remainder positive.
                const float r = std::fmod(x - y * 0.9f + 600.0f, 90.0f);
                col = mix(col, fromHex(0xeef8fa), (1.0f - smoothstep(0.0f, 8.0f, std::fabs(r - 30))) * 0.3f);
                col = shade(col, 0.95f + 0.08f * seamless(x, y, kSize, 4, seed + 3, 2));
            } else {  // the sign band
                col = shade(fromHex(0x1f5fb4), 0.92f + 0.1f * seamless(x, y, kSize, 8, seed + 4, 2));
            }
            c.set(x, y, col);
        }
    // Frame posts, the bench and its shadow, and the sign.
    const Color metal = fromHex(0x6a6e72);
    // Posts at 0, 124 and 247, each 9 wide, so the last ends exactly at the right edge.
    for (float x : {0.0f, kSize * 0.5f - 4, kSize - 9.0f})
        c.fillRect(x, kSize * 0.12f, x + 9, kSize * 0.78f, metal);
    c.fillRect(0, kSize * 0.78f - 5, kSize, kSize * 0.78f, shade(metal, 0.8f));
    c.fillRect(0, kSize * 0.12f, kSize, kSize * 0.12f + 5, shade(metal, 0.8f));
    c.fillRect(14, kSize * 0.2f, kSize - 14, kSize * 0.235f, fromHex(0x000000, 0.3f));
    for (int plank = 0; plank < 3; ++plank) {
        // Planks are 7 pixels high on a 9-pixel step, leaving 2-pixel gaps, and each is a little
        // lighter than the one below.
        const float y0 = kSize * 0.24f + plank * 9.0f;
        c.fillRect(14, y0, kSize - 14, y0 + 7, shade(fromHex(0xa8743e), 0.9f + 0.08f * plank));
    }
    const float scale = 4.0f;
    // Half of the width left over goes on each side, which centres the text. Row 0.83 lies inside
    // the sign band that starts at 0.78.
    paint::text(c, "HALTE BUS", (kSize - paint::textWidth("HALTE BUS", scale)) * 0.5f, kSize * 0.83f, scale,
                fromHex(0xffffff));
    return c.toTexture("tex/shelter");
}

TexturePtr roadSignTexture(uint32_t seed) {
    // Starts fully transparent, and the outer 4 pixels are never painted, so the sign has a clear
    // margin. The pale plate shows as a 10-pixel border around the blue face.
    Canvas c(kSize, kSize, Color(0, 0, 0, 0));
    const Color blue = fromHex(0x1d56a8);
    for (int y = 4; y < kSize - 4; ++y)
        for (int x = 4; x < kSize - 4; ++x)
            c.set(x, y, shade(fromHex(0xf4f4f4), 0.86f + 0.12f * seamless(x, y, kSize, 16, seed + 3, 3)));
    c.fillRect(14, 14, kSize - 14, kSize - 14, blue);
    for (int y = 14; y < kSize - 14; ++y)  // sun-faded face
        for (int x = 14; x < kSize - 14; ++x) {
            // Faded by the sun, and grimy toward the bottom edge where rain runs off.
            Color col = shade(
                blue, 0.82f + 0.26f * seamless(x, y, kSize, 8, seed + 1, 3) + 0.05f * grain(x, y, seed + 2));
            // Strongest at the face's lower edge, row 14, and gone by row 90.
            const float grime = (1.0f - smoothstep(14.0f, 90.0f, static_cast<float>(y))) *
                                seamless(x, y, kSize, 16, seed + 4, 2);
            c.set(x, y, mix(col, fromHex(0x6a6a58), grime * 0.4f));
        }
    // An arrow pointing ahead, and the way to town written under it.
    const Color white = fromHex(0xf8f8f8);
    c.fillRect(kSize * 0.5f - 14, kSize * 0.36f, kSize * 0.5f + 14, kSize * 0.70f, white);
    // Rounded down to row 179 so that the one-pixel strips of the head fall on whole rows and
    // stack without gaps.
    const float headBase = std::floor(kSize * 0.70f);
    for (int y = 0; y < 44; ++y) {
        // The half-width shrinks from 44 to 1 over 44 rows, so the head narrows from 88 pixels to
        // 2 and ends at row 223, inside the face.
        const float half = 44.0f - y;
        c.fillRect(kSize * 0.5f - half, headBase + y, kSize * 0.5f + half, headBase + y + 1, white);
    }
    const float scale = 6.0f;
    paint::text(c, "KOTA", (kSize - paint::textWidth("KOTA", scale)) * 0.5f, kSize * 0.14f, scale, white);
    return c.toTexture("tex/road_sign");
}

Color shopSignColour(int index) {
    static constexpr uint32_t kBoards[kSignColours] = {0xc8202a, 0x1f5fb4, 0xf6c21c,
                                                       0x1f8a4a, 0xf4f4f0, 0x6a2aa4};
    return fromHex(kBoards[((index % kSignColours) + kSignColours) % kSignColours]);
}

Color shopSignLettering(int index) {
    const Color b = shopSignColour(index);
    // The weights add up to 1, so a white board scores 1 and a black one 0; above 0.6 the letters
    // are dark, otherwise white. The index wraps as in shopSignColour, so pass both the same one.
    return 0.3f * b.r + 0.6f * b.g + 0.1f * b.b > 0.6f ? fromHex(0x1a1a1a) : fromHex(0xffffff);
}

std::vector<NamedTexture> worldTextures(uint32_t seed) {
    // Each picture depends on its own arguments only: painted side by side, kept in this order.
    std::vector<std::function<TexturePtr()>> jobs;
    // Jobs run only after the loops have ended, so each must copy the seed and its loop index; a
    // capture by reference to i would dangle.
    auto add = [&](std::function<TexturePtr()> job) { jobs.push_back(std::move(job)); };
    add([=] { return asphaltTexture(true, seed); });
    add([=] { return asphaltTexture(false, seed); });
    add([=] { return grassTexture(seed); });
    add([=] { return rockTexture(seed); });
    add([=] { return sandTexture(seed); });
    add([=] { return dirtTexture(seed); });
    add([=] { return waterTexture(seed); });
    for (int i = 0; i < kFacadeSchemes; ++i) {
        add([=] { return facadeTexture(i, false, seed); });
        add([=] { return facadeTexture(i, true, seed); });
    }
    for (int i = 0; i < kRoofSchemes; ++i) add([=] { return roofTexture(i, seed); });
    for (int i = 0; i < kLiverySchemes; ++i) add([=] { return busLiveryTexture(i, seed); });
    add([=] { return busGlassTexture(seed); });
    add([=] { return treeAtlasTexture(seed); });
    add([=] { return shelterTexture(seed); });
    add([=] { return crateTexture(seed); });
    add([=] { return roadSignTexture(seed); });
    std::vector<NamedTexture> out;
    // A braced list is evaluated left to right, so the name is read before the pointer is moved
    // away.
    for (TexturePtr& t : runInParallel(jobs)) out.push_back({t->name(), std::move(t)});
    return out;
}

}  // namespace ak::content
