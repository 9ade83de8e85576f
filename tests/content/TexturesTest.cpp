// The procedural textures: deterministic, never flat, painted where their maps say, and saved as
// PNG files under the build folder for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "PictureFiles.h"
#include "content/RoadNetwork.h"
#include "content/Textures.h"

namespace ak::content {
namespace {

// Tests the generated textures by their pixels: first general measures over the whole set, then
// single spots where paint, windows or clear areas must lie. statsOf boils a texture down to
// brightness, contrast and number of colours, which serves both the check against flat pictures
// and the comparison of day and night facades. The full set is built once and shared, while the
// other tests call the generators directly so that they can choose seeds and schemes.
float luminance(const Color& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// Brightness runs from 0 to 1, and spread is its standard deviation, so a flat picture has a
// spread of 0.
struct Stats {
    float mean = 0, spread = 0;
    size_t colours = 0;
};
Stats statsOf(const Texture& t) {
    Stats s;
    std::set<uint32_t> seen;
    double sum = 0, sum2 = 0;
    const auto& px = t.pixels();
    const size_t n = px.size() / 4;
    for (size_t i = 0; i < n; ++i) {
        // The colour of a fully clear pixel is never seen, so it must not add to the number of
        // colours.
        if (px[i * 4 + 3] == 0) continue;
        const float l = (0.3f * px[i * 4] + 0.59f * px[i * 4 + 1] + 0.11f * px[i * 4 + 2]) / 255.0f;
        sum += l;
        sum2 += l * l;
        // Packs the three bytes into one number, so 1, 2, 3 becomes 0x010203 and equal colours
        // fall together in the set.
        seen.insert(px[i * 4] << 16 | px[i * 4 + 1] << 8 | px[i * 4 + 2]);
    }
    s.mean = static_cast<float>(sum / n);
    // Variance is the mean of the squares less the square of the mean. Rounding can push it just
    // below zero for a flat picture, and the square root would then be NaN.
    s.spread = static_cast<float>(std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n))));
    s.colours = seen.size();
    return s;
}

const std::vector<NamedTexture>& textures() {
    static const std::vector<NamedTexture> all = worldTextures();
    return all;
}

TEST(Textures, EveryTextureIsNamedTexturedAndSaved) {
    std::set<std::string> names;
    for (const NamedTexture& t : textures()) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(t.texture);
        EXPECT_FALSE(t.texture->isPlaceholder());
        EXPECT_EQ(t.name, t.texture->name());
        // The insert reports false when the name is already in the set.
        EXPECT_TRUE(names.insert(t.name).second) << "names are unique";
        // Power-of-two edges so mipmaps and repeats behave everywhere.
        EXPECT_EQ(t.texture->width() & (t.texture->width() - 1), 0);
        // A power of two shares no bit with the number below it: 256 & 255 is 0, while 257 & 256
        // is 256.
        EXPECT_EQ(t.texture->height() & (t.texture->height() - 1), 0);
        const Stats s = statsOf(*t.texture);
        EXPECT_GT(s.colours, 200u) << "no flat colours";
        EXPECT_GT(s.spread, 0.02f);
        EXPECT_TRUE(testing::savePng(*t.texture, t.name));
    }
    // These names must be present; further textures are allowed.
    for (const char* n :
         {"tex/asphalt_lines", "tex/asphalt", "tex/grass", "tex/rock", "tex/sand", "tex/water", "tex/dirt",
          "tex/facade_0", "tex/facade_0_night", "tex/roof_0", "tex/bus_livery_0", "tex/bus_glass",
          "tex/tree_atlas", "tex/shelter", "tex/crate", "tex/road_sign"})
        EXPECT_TRUE(names.count(n)) << n;
}

TEST(Textures, SameSeedSamePixelsAnotherSeedOthers) {
    // Both sides are separate calls, so this compares two runs of the generator byte for byte.
    EXPECT_EQ(grassTexture()->pixels(), grassTexture()->pixels());
    EXPECT_EQ(facadeTexture(3, true)->pixels(), facadeTexture(3, true)->pixels());
    EXPECT_NE(grassTexture(1)->pixels(), grassTexture(2)->pixels());
    EXPECT_NE(facadeTexture(1, false)->pixels(), facadeTexture(2, false)->pixels());
    EXPECT_NE(busLiveryTexture(0)->pixels(), busLiveryTexture(1)->pixels());
    // A scheme out of range wraps to a real one instead of reading past the palette.
    EXPECT_EQ(facadeTexture(-1, false)->width(), 256);
    // Only the sizes are compared here, not the pixels.
    EXPECT_EQ(roofTexture(kRoofSchemes + 1)->pixels().size(), roofTexture(1)->pixels().size());
}

TEST(Textures, LanePaintLiesWhereTheRoadExpectsIt) {
    const TexturePtr lines = asphaltTexture(true), plain = asphaltTexture(false);
    const int w = lines->width(), h = lines->height();
    // The texture's width spans the whole road, which turns metres from the edge into columns.
    const float pxPerMetre = w / kRoadWidth;
    // Edge lines run the whole length, 0.30..0.45 m in from each edge.
    const int edge = static_cast<int>(0.375f * pxPerMetre);
    // The column is the middle of the painted band, 0.375 m in, and the far line is its mirror
    // image. The plain texture must stay dark in the same place.
    for (int y = 0; y < h; y += 16) {
        EXPECT_GT(luminance(lines->getPixel(edge, y)), 0.6f) << y;
        EXPECT_GT(luminance(lines->getPixel(w - 1 - edge, y)), 0.6f) << y;
        EXPECT_LT(luminance(plain->getPixel(edge, y)), 0.45f);
    }
    // The centre line is painted for 3 m of every 8 m repeat.
    const int paintEnd = static_cast<int>(h * 3.0f / kAsphaltTileLength);
    // The paint starts at row 0. With 512 rows and an 8 m tile it ends at row 192, so the samples
    // are row 96, halfway along the paint, and row 352, halfway along the gap.
    EXPECT_GT(luminance(lines->getPixel(w / 2, paintEnd / 2)), 0.6f);
    EXPECT_LT(luminance(lines->getPixel(w / 2, (paintEnd + h) / 2)), 0.45f);
    // Between the lines, only asphalt.
    EXPECT_LT(luminance(lines->getPixel(w / 4, h / 3)), 0.45f);
}

TEST(Textures, NightFacadesHaveLitWindowsInDarkWalls) {
    for (int scheme = 0; scheme < kFacadeSchemes; ++scheme) {
        const Stats day = statsOf(*facadeTexture(scheme, false)),
                    night = statsOf(*facadeTexture(scheme, true));
        // Compared with the same scheme by day, so a dark palette is not held to a fixed
        // brightness.
        EXPECT_LT(night.mean, day.mean * 0.7f) << scheme;
        const TexturePtr t = facadeTexture(scheme, true);
        int warm = 0;
        for (int y = 0; y < t->height(); y += 2)
            for (int x = 0; x < t->width(); x += 2) {
                const Color c = t->getPixel(x, y);
                // Bright, with less blue than red, which leaves out white and bluish pixels. Every
                // second pixel each way is read, so one hit stands for about four pixels.
                warm += c.r > 0.75f && c.g > 0.6f && c.b < c.r;
            }
        EXPECT_GT(warm, 200) << "some windows are lit, scheme " << scheme;
    }
}

TEST(Textures, CutOutsAndGlassAreSeeThroughWhereTheyShouldBe) {
    const TexturePtr atlas = treeAtlasTexture();
    const int w = atlas->width(), h = atlas->height();
    EXPECT_FLOAT_EQ(atlas->getPixel(w / 4, h / 2).a, 1.0f) << "bark is solid";
    EXPECT_FLOAT_EQ(atlas->getPixel(3 * w / 4, h / 2).a, 1.0f) << "the cluster is dense in the middle";
    // The leaf card fills the right half of the atlas, so its corner starts at w / 2.
    EXPECT_FLOAT_EQ(atlas->getPixel(w / 2 + 2, 2).a, 0.0f) << "and clear at the card's corner";
    const TexturePtr glass = busGlassTexture();
    // Glass must be neither solid nor almost invisible, hence a limit on both sides.
    EXPECT_LT(glass->getPixel(10, 10).a, 0.8f);
    EXPECT_GT(glass->getPixel(10, 10).a, 0.3f);
    EXPECT_LT(waterTexture()->getPixel(5, 5).a, 1.0f);
    EXPECT_FLOAT_EQ(roadSignTexture()->getPixel(1, 1).a, 0.0f);
}

}  // namespace
}  // namespace ak::content
