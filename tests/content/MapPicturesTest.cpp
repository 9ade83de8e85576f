// Route maps highlight exactly their own route, the unknown code highlights nothing, and the
// minimap shows land, sea and roads where the layout has them. Pictures are saved for a look.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "content/MapPictures.h"

namespace ak::content {
namespace {

// Checks the route maps and the minimap by looking up the pixel for a known world point and
// judging its colour. All tests share one layout, generated on first use and kept in a static, so
// the pictures and the expected positions come from the same world. World points go through
// pixelAt, which converts them to map pixels, and highlighted decides whether the colour found
// there is the route mark. ownStretch picks the points where two routes can be told apart, because
// shared roads and painted marks would blur the answer.
const WorldLayout& layout() {
    static const WorldLayout w = WorldLayout::generate();
    return w;
}

// Each channel may be up to 0.12 off, so blended edges of the line still count; alpha is not
// compared.
bool highlighted(const Color& c) {
    return std::fabs(c.r - kRouteHighlight.r) < 0.12f && std::fabs(c.g - kRouteHighlight.g) < 0.12f &&
           std::fabs(c.b - kRouteHighlight.b) < 0.12f;
}

// The width serves as the scale for both axes, so the map must be square. Truncation picks the
// pixel that holds the point. A point on the far world edge would map to the width itself, one
// past the last column, so pass points inside the world.
Color pixelAt(const Texture& t, const Vector3& p) {
    const Vector2 px = worldToMapPixel(p.x, p.z, t.width());
    return t.getPixel(static_cast<int>(px.x), static_cast<int>(px.y));
}

// Points of `route` no other given route comes near, and clear of the town dots and depot mark.
std::vector<Vector3> ownStretch(const WorldLayout& w, const Route& route, const Route& other) {
    std::vector<Vector3> out;
    for (const RoutePoint& p : route.points) {
        bool clear = Vector3::distance(p.centre, w.depot.centre) > 60.0f;
        for (const Town& t : w.towns) clear = clear && Vector3::distance(p.centre, t.centre) > 60.0f;
        // The other route is searched in full for each point, so a shared first stretch or a later
        // crossing is left out too.
        for (const RoutePoint& q : other.points)
            clear = clear && Vector3::distance(p.centre, q.centre) > 40.0f;
        if (clear) out.push_back(p.centre);
    }
    return out;
}

TEST(MapPictures, PixelsAndWorldPointsMapBothWays) {
    EXPECT_EQ(worldToMapPixel(-kWorldHalfSize, -kWorldHalfSize, 512), Vector2(0, 0));
    EXPECT_EQ(worldToMapPixel(kWorldHalfSize, kWorldHalfSize, 512), Vector2(512, 512));
    // A quarter of the way across is a quarter of the world's width from the negative edge: 128 /
    // 512 gives -600, and 384 / 512 gives 600. The y of the result holds world z.
    const Vector2 p = mapPixelToWorld(128, 384, 512);
    EXPECT_FLOAT_EQ(p.x, -600.0f);
    EXPECT_FLOAT_EQ(p.y, 600.0f);
    const Vector2 back = worldToMapPixel(p.x, p.y, 1024);
    EXPECT_FLOAT_EQ(back.x, 256.0f);
    EXPECT_FLOAT_EQ(back.y, 768.0f);
}

TEST(MapPictures, EachRouteMapHighlightsItsOwnRouteOnly) {
    const WorldLayout& w = layout();
    const auto maps = routeMapPictures(w);
    // One picture more than the seven routes; the loop below relies on the route maps coming
    // first, in layout order.
    ASSERT_EQ(maps.size(), 8u);
    for (size_t i = 0; i < w.routes.size(); ++i) {
        const Route& r = w.routes[i];
        const Texture& map = *maps[i].second;
        EXPECT_EQ(maps[i].first, "gps/" + r.code);
        EXPECT_EQ(map.name(), "gps/" + r.code);
        EXPECT_EQ(map.width(), kRouteMapSize);
        EXPECT_TRUE(testing::savePng(map, maps[i].first));
        // Its whole drive is highlighted (apart from where the depot and town marks sit on it).
        int on = 0, total = 0;
        for (const RoutePoint& p : r.points) {
            if (Vector3::distance(p.centre, w.depot.centre) < 60.0f ||
                Vector3::distance(p.centre, w.towns[r.town].centre) < 60.0f)
                continue;
            ++total;
            // The bool adds 0 or 1, so on equals total only if not one point was missed.
            on += highlighted(pixelAt(map, p.centre));
        }
        EXPECT_EQ(on, total) << r.code;
        // Another route's own stretch, to its town, is not.
        const Route& other = w.routes[(i + 3) % w.routes.size()];
        // Stepping three on never lands on the same route: with seven routes, i = 5 gives 8 % 7 =
        // 1.
        const std::vector<Vector3> theirs = ownStretch(w, other, r);
        // Without this floor an empty stretch would let the loop below pass with nothing checked.
        ASSERT_GT(theirs.size(), 20u);
        for (const Vector3& p : theirs)
            ASSERT_FALSE(highlighted(pixelAt(map, p))) << r.code << " shows " << other.code;
        // The same test the other way round: this route's own stretch must stay unmarked on the
        // other route's map.
        const std::vector<Vector3> mine = ownStretch(w, r, other);
        ASSERT_GT(mine.size(), 20u);
        for (const Vector3& p : mine)
            ASSERT_FALSE(highlighted(pixelAt(*maps[(i + 3) % w.routes.size()].second, p)));
    }
}

TEST(MapPictures, AnUnknownRouteShowsTheNetworkWithNothingHighlighted) {
    const WorldLayout& w = layout();
    for (std::string_view code : {"", "delapan", "Satu"}) {
        const TexturePtr map = routeMapPicture(w, code);
        // The name carries no code, whatever was asked for, so all unknown codes give the same
        // name.
        EXPECT_EQ(map->name(), "gps/");
        int hot = 0;
        for (int y = 0; y < map->height(); ++y)
            for (int x = 0; x < map->width(); ++x) hot += highlighted(map->getPixel(x, y));
        EXPECT_EQ(hot, 0) << code;
        // The roads are still drawn: grey where an edge runs.
        const RoadEdge& e = w.roads.edges[w.roads.edges.size() / 2];
        const Color c = pixelAt(*map, e.points[e.points.size() / 2]);
        // Grey means the three channels are nearly equal; how bright it is does not matter here.
        EXPECT_NEAR(c.r, c.g, 0.06f);
        EXPECT_NEAR(c.g, c.b, 0.06f);
    }
}

TEST(MapPictures, MinimapShowsSeaLandAndRoadsWhereTheyAre) {
    const WorldLayout& w = layout();
    const TexturePtr map = minimapPicture(w);
    ASSERT_EQ(map->width(), kMinimapSize);
    ASSERT_EQ(map->height(), kMinimapSize);
    EXPECT_TRUE(testing::savePng(*map, "minimap"));
    int checked = 0;
    for (int y = 8; y < kMinimapSize; y += 64)
        for (int x = 8; x < kMinimapSize; x += 64) {
            // The half pixel aims at the pixel's centre rather than its corner.
            const Vector2 p = mapPixelToWorld(x + 0.5f, y + 0.5f, kMinimapSize);
            if (w.distanceToRoad(p.x, p.y) < 20.0f) continue;
            const Color c = map->getPixel(x, y);
            const float h = w.height(p.x, p.y);
            // Heights from -1 to 3 m are skipped as shore, where the colour could go either way;
            // steep land is skipped as well.
            if (h < -1.0f) {
                EXPECT_GT(c.b, c.r + 0.15f) << "sea is blue at " << p.x << ", " << p.y;
                ++checked;
            } else if (h > 3.0f && std::fabs(w.normal(p.x, p.y).y) > 0.9f) {
                EXPECT_GT(c.g, c.b) << "land is green or brown at " << p.x << ", " << p.y;
                ++checked;
            }
        }
    // So many samples are skipped above that a minimum count is needed to show the colours were
    // really tested.
    EXPECT_GT(checked, 150);
    for (const RoadEdge& e : w.roads.edges) {
        const Color c = pixelAt(*map, e.points[e.points.size() / 2]);
        EXPECT_NEAR(c.r, c.b, 0.08f);
        EXPECT_GT(c.r, 0.45f) << "roads are light grey";
    }
}

}  // namespace
}  // namespace ak::content
