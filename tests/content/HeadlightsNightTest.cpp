// At night the head lamps have to light the road the driver is about to reach: the depot's road
// seen from the chase view at 22:00, with the low beams off and on.
#include <gtest/gtest.h>

#include <cstdio>

#include "BuilderTestWorld.h"
#include "PictureFiles.h"
#include "content/BusBuilder.h"
#include "content/WorldBuilder.h"
#include "platform/kits/SkyTime.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::content {
namespace {

// Mean of (r + g + b) / 3 over a box of pixels around a screen point (rows run bottom up).
float meanBrightness(const std::vector<uint8_t>& rgba, int w, int h, int cx, int cy, int half) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, cy - half); y < std::min(h, cy + half); ++y)
        for (int x = std::max(0, cx - 2 * half); x < std::min(w, cx + 2 * half); ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? static_cast<float>(sum / n) : 0.0f;
}

TEST(HeadlightsAtNight, LowBeamsLightTheRoadTwentyMetresAhead) {
    Display* d = testing::sharedDisplay();
    if (!d->hasGL()) GTEST_SKIP() << "no EGL context on this machine (surfaceless Mesa missing)";
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, d));
    const BuiltWorld built = buildWorld(world, testing::defaultLayout());
    const std::vector<BusTemplate> buses = createBusTemplates(world);
    SceneObject* bus = world.instantiate(*buses.front().root.get(), built.spawnPosition, built.spawnRotation);
    SceneObject* skyObj = world.createObject("Sky");
    auto* sky = skyObj->addComponent<SkyTime>();
    sky->sun = built.sun;
    sky->dayLengthMinutes = 0.0f;
    sky->setHour(22.0f);
    SceneObject* camObj = world.createObject("Camera");
    camObj->setTag("MainCamera");
    Camera* cam = camObj->addComponent<Camera>();
    world.runFrames(10, 0.02);
    ASSERT_LT(sky->daylight(), 0.05f) << "22:00 must be night";

    const Vector3 fwd = built.spawnRotation * Vector3::forward();
    const Vector3 at = bus->transform().position();
    // High enough that the road 20 m past the bumper shows over the roof.
    cam->transform().setPosition(at - fwd * 10.0f + Vector3(0, 8.0f, 0));
    cam->transform().lookAt(at + fwd * 18.0f);
    const float front = buses.front().length * 0.5f;
    const Vector3 ahead = at + fwd * (front + 20.0f) + Vector3(0, 0.05f, 0);
    const Vector3 screen = cam->worldToScreenPoint(ahead);
    const BusParts parts = findBusParts(*bus);
    ASSERT_TRUE(parts.headLampLights);

    auto shoot = [&](bool lit, const char* name) {
        parts.headLampLights->setActive(lit);
        for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
        d->present();
        d->saveFrame(testing::pictureFolder() + "/shot_" + name + ".png");
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(d->readFrame(rgba, w, h));
        return meanBrightness(rgba, w, h, static_cast<int>(screen.x), static_cast<int>(screen.y), 12);
    };
    const float dark = shoot(false, "night_lamps_off");
    const float lit = shoot(true, "night_lamps_on");
    std::printf("[ night ] road 20 m ahead (%.0f, %.0f on screen): %.1f without lamps, %.1f with\n", screen.x,
                screen.y, dark, lit);
    // Moonlight shows the road's shape, but only the lamps make it readable.
    EXPECT_GT(dark, 3.0f);
    EXPECT_GT(lit, 45.0f);
    EXPECT_GT(lit, dark * 3.0f);
}

}  // namespace
}  // namespace ak::content
