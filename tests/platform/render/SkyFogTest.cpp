// From high up, past the edge of the terrain the view looks at the sky below the horizon; it
// has to be the fog that the farthest terrain has turned into, or a band shows between them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "RenderFixture.h"

namespace ak::test {

namespace {

struct FogCase {
    const char* name;
    bool fromSky;
    Color colour;  // used when not from the sky
    Vector3 sun;   // euler angles
};

class SkyFog : public RenderScene, public ::testing::WithParamInterface<FogCase> {};

int channelGap(const Rgba& a, const Rgba& b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

TEST_P(SkyFog, SkyBelowTheHorizonIsTheFarTerrainsFogColour) {
    const FogCase& c = GetParam();  // each sun behind the camera: its glow is not fog
    // 150 m up, looking 10 degrees down at a 1400 m square of ground: its far edge lies 12
    // degrees below the horizon, and everything past 400 m is lost in the fog.
    Camera* cam = addCamera({0, 150, 0}, {10, 0, 0})->getComponent<Camera>();
    cam->farClipPlane = 3000;
    addSun(c.sun);
    RenderSettings& rs = renderer->settings();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogFromSky = c.fromSky;
    rs.fogColor = c.colour;
    rs.fogStart = 50;
    rs.fogEnd = 400;
    SceneObject* ground = world->createObject("Ground");
    ground->addComponent<MeshRenderer>(MeshBuilder::plane(1400, 1400),
                                       Material::create("Lit", Color(0.45f, 0.4f, 0.3f)));
    frame();
    save(std::string("sky-fog-") + c.name);

    const Vector3 eye{0, 150, 0};
    const int edgeY = static_cast<int>(cam->worldToScreenPoint({0, 0, 700}).y);
    const int horizonY = static_cast<int>(cam->worldToScreenPoint(eye + Vector3{0, 0, 1e5f}).y);
    ASSERT_GT(horizonY - edgeY, 12) << "the view must show sky below the horizon";
    const Rgba fog = pixelAt(*cam, {0, 0, 600});
    if (!c.fromSky) {
        EXPECT_NEAR(fog.r, c.colour.r * 255, 3);
        EXPECT_NEAR(fog.b, c.colour.b * 255, 3);
    }
    // Every pixel between the terrain's edge and the horizon, across the whole width.
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = edgeY + 2; y < horizonY; ++y)
        for (int x = 0; x < width; x += 7) {
            const int gap = channelGap(pixel(x, y), fog);
            if (gap > worst) worst = gap, worstX = x, worstY = y;
        }
    EXPECT_LE(worst, 3) << "sky at (" << worstX << ", " << worstY << ") is not the fog colour " << fog.r
                        << "," << fog.g << "," << fog.b;
    // Well above the horizon the sky keeps its own colour.
    EXPECT_GT(channelGap(pixel(80, height - 3), fog), 20);
}

INSTANTIATE_TEST_SUITE_P(Fog, SkyFog,
                         ::testing::Values(FogCase{"day", true, {}, {50, 30, 0}},
                                           FogCase{"dusk", true, {}, {4, 20, 0}},
                                           FogCase{"set", false, Color(0.55f, 0.45f, 0.60f), {50, 30, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Map views are orthographic and see no fog: their sky below the horizon keeps the ground colour,
// where a perspective view with the same fog looking the same way shows the fog.
TEST_F(RenderScene, MapViewsKeepTheSkysGroundColourInTheFog) {
    Camera* cam = addCamera({0, 150, 0}, {90, 0, 0})->getComponent<Camera>();
    addSun({50, 30, 0});
    renderer->settings().fog = true;
    frame();
    const Rgba perspective = pixel(80, 60);
    cam->orthographic = true;
    frame();
    const Rgba map = pixel(80, 60);
    EXPECT_GT(perspective.b, perspective.r + 15) << "fog, pale blue";
    EXPECT_GT(map.r, map.b) << "the sky's ground, brown";
}

}  // namespace ak::test
