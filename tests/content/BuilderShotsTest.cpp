// The built world and buses drawn off-screen at 1280 x 720: the chase view's triangle budget, and
// pictures of the depot, a town street, the cab view and the garage saved for looking at, each
// checked for missing textures and for ground and sky where they belong. Frame times and
// triangle counts are printed (speed goals live in the benchmarks).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "BuilderTestWorld.h"
#include "PictureFiles.h"
#include "content/BusBuilder.h"
#include "content/GarageBuilder.h"
#include "content/WorldBuilder.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::content {
namespace {

using testing::defaultLayout;
using testing::sharedDisplay;

// Renders the built scenes through the real render system and judges them by the statistics and
// pixels that come back. The tests pose a camera and call take(), which runs the frames, saves the
// picture and fills a Shot to be held against limits. The BuilderShots tests share one world, bus
// and camera, set up once for the suite, so each must set the camera pose itself before take().
// The garage test builds its own world but draws on the same shared display.
constexpr int64_t kChaseBudget = 60000;

// The two shares run from 0 to 1. If the frame cannot be read back, the pixel fields keep their
// zeros, and the minimum for sky or ground is then what fails the test.
struct Shot {
    double milliseconds = 0;
    int64_t viewTriangles = 0, shadowTriangles = 0;
    int drawCalls = 0;
    int magenta = 0;         // placeholder-checker pixels
    float skyTop = 0;        // share of the top rows that is sky-blue
    float groundBottom = 0;  // share of the bottom rows that is not sky-blue
};

// Blue has to lead red by more than 25 and be bright in itself: (100, 150, 200) counts, while a
// grey (200, 200, 200) fails for want of a lead. Green is not looked at. p must point at three or
// more bytes in red, green, blue order.
bool skyBlue(const uint8_t* p) {
    return p[2] > p[0] + 25 && p[2] > 140;
}

// Draws a few frames, times the last ones, saves the picture and reads what it shows.
Shot take(World& world, RenderSystem& rs, const std::string& name) {
    Display* d = sharedDisplay();
    // These frames are not timed, so one-off work in the first draws stays out of the average. The
    // finish() after them keeps their queued drawing from running into the timed part.
    for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
    d->finish();
    constexpr int kTimed = 4;
    Shot s;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kTimed; ++i) {
        world.frame(1.0 / 60);
        // Finishing inside the loop makes the measured time include the drawing of each frame, not
        // just its submission.
        d->finish();
    }
    s.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / kTimed;
    const RenderStats& st = rs.stats();
    // The total includes the shadow pass, and the budget applies to the view alone: 50000 in total
    // with 12000 for shadows counts as 38000.
    s.viewTriangles = st.triangles - st.shadowTriangles;
    s.shadowTriangles = st.shadowTriangles;
    s.drawCalls = st.drawCalls;
    d->present();
    d->saveFrame(testing::pictureFolder() + "/shot_" + name + ".png");
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!d->readFrame(rgba, w, h)) return s;
    // The bands are a tenth of the height: 72 rows of a 720-row picture, or 92160 pixels at a
    // width of 1280, which is the divisor for both shares below.
    int topSky = 0, bottomGround = 0, band = h / 10;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, rows packed without gaps: at width 1280, x = 2 and y = 1 give
            // byte 5128.
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (p[0] > 235 && p[1] < 25 && p[2] > 235) ++s.magenta;
            // Rows run bottom up.
            if (y >= h - band && skyBlue(p)) ++topSky;
            if (y < band && !skyBlue(p)) ++bottomGround;
        }
    s.skyTop = static_cast<float>(topSky) / (band * w);
    s.groundBottom = static_cast<float>(bottomGround) / (band * w);
    std::printf("[ shot ] %-10s %6.1f ms  %6lld view triangles  %6lld shadow  %3d draws\n", name.c_str(),
                s.milliseconds, static_cast<long long>(s.viewTriangles),
                static_cast<long long>(s.shadowTriangles), s.drawCalls);
    return s;
}

class BuilderShots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Display* d = sharedDisplay();
        // Leaving here keeps world_ null, which is the sign SetUp uses to skip each test.
        if (!d->hasGL()) return;
        world_ = new World();
        // The world takes ownership of the render system; rs_ only points to it and must not be
        // deleted separately.
        rs_ = &world_->addSystem(std::make_unique<RenderSystem>(*world_, d));
        built_ = new BuiltWorld(buildWorld(*world_, defaultLayout()));
        buses_ = new std::vector<BusTemplate>(createBusTemplates(*world_));
        bus_ = world_->instantiate(*buses_->back().root.get(), built_->spawnPosition, built_->spawnRotation);
        SceneObject* cam = world_->createObject("Camera");
        cam->setTag("MainCamera");
        camera_ = cam->addComponent<Camera>();
        // Let the bus settle on its springs.
        world_->runFrames(10, 0.02);
    }
    static void TearDownTestSuite() {
        // The templates and the built world refer to objects in the world, so they go before it.
        // After an early return from the set-up these pointers are all null, and deleting null
        // does nothing.
        delete buses_;
        delete built_;
        delete world_;
        world_ = nullptr;
    }
    void SetUp() override {
        if (!world_) GTEST_SKIP() << "no EGL context on this machine (surfaceless Mesa missing)";
    }
    // The chase view: 8 m behind and 3.5 m above the bus, looking a little ahead of it.
    static void chase() {
        // With the bus at the origin and heading along +z, the camera stands at (0, 3.5, -8) and
        // looks at (0, 1.2, 4).
        const Vector3 fwd = built_->spawnRotation * Vector3::forward();
        camera_->transform().setPosition(bus_->transform().position() - fwd * 8.0f + Vector3(0, 3.5f, 0));
        camera_->transform().lookAt(bus_->transform().position() + fwd * 4.0f + Vector3(0, 1.2f, 0));
    }

    static World* world_;
    static RenderSystem* rs_;
    static BuiltWorld* built_;
    static std::vector<BusTemplate>* buses_;
    static SceneObject* bus_;
    static Camera* camera_;
};

World* BuilderShots::world_ = nullptr;
RenderSystem* BuilderShots::rs_ = nullptr;
BuiltWorld* BuilderShots::built_ = nullptr;
std::vector<BusTemplate>* BuilderShots::buses_ = nullptr;
SceneObject* BuilderShots::bus_ = nullptr;
Camera* BuilderShots::camera_ = nullptr;

TEST_F(BuilderShots, DepotChaseViewStaysInItsTriangleBudget) {
    chase();
    const Shot s = take(*world_, *rs_, "depot_chase");
    EXPECT_LT(s.viewTriangles, kChaseBudget);
    EXPECT_GT(s.viewTriangles, 1000) << "the view should hold the bus, the yard and the land";
    EXPECT_EQ(s.magenta, 0) << "a texture is missing";
    EXPECT_GT(s.skyTop, 0.5f);
    EXPECT_GT(s.groundBottom, 0.95f);
}

TEST_F(BuilderShots, DepotFromTheBussOwnChaseDistance) {
    const BusTemplate& t = buses_->back();
    const Vector3 fwd = built_->spawnRotation * Vector3::forward();
    // Distance and height come from the template here, so changing those values moves this view
    // but not the fixed one in chase().
    camera_->transform().setPosition(bus_->transform().position() - fwd * t.viewDistance +
                                     Vector3(0, t.viewHeight, 0));
    camera_->transform().lookAt(bus_->transform().position() + fwd * 6.0f + Vector3(0, 1.2f, 0));
    const Shot s = take(*world_, *rs_, "depot_behind");
    EXPECT_LT(s.viewTriangles, kChaseBudget);
    EXPECT_EQ(s.magenta, 0);
    EXPECT_GT(s.skyTop, 0.9f);
    EXPECT_GT(s.groundBottom, 0.95f);
}

TEST_F(BuilderShots, TownStreet) {
    const Route& r = defaultLayout().routes.front();
    const Vector3 fwd = directionOf(r.destinationHeading);
    // The eye is 30 m short of the destination and the target 40 m past it, so the view runs along
    // the street through the stop, rising slightly from 2.2 to 3 m.
    const Vector3 eye =
        r.destination - fwd * 30.0f + leftOf(r.destinationHeading) * 1.0f + Vector3(0, 2.2f, 0);
    camera_->transform().setPosition(eye);
    camera_->transform().lookAt(r.destination + fwd * 40.0f + Vector3(0, 3.0f, 0));
    const Shot s = take(*world_, *rs_, "town_street");
    EXPECT_LT(s.viewTriangles, kChaseBudget);
    EXPECT_EQ(s.magenta, 0);
    EXPECT_GT(s.groundBottom, 0.95f);
}

TEST_F(BuilderShots, CabViewFromTheDriversEye) {
    // The parts are looked up in the spawned copy, because the template's own handles point into
    // the template and not at the bus standing in the depot.
    const BusParts parts = findBusParts(*bus_);
    ASSERT_TRUE(parts.driverView);
    camera_->transform().setPositionAndRotation(parts.driverView->transform().position(),
                                                parts.driverView->transform().rotation());
    const float nearPlane = camera_->nearClipPlane;
    // Cab surfaces close to the eye would be cut away by a farther near plane. The old value is
    // put back after the shot because the other tests use the same camera.
    camera_->nearClipPlane = 0.05f;
    const Shot s = take(*world_, *rs_, "cab_view");
    camera_->nearClipPlane = nearPlane;
    EXPECT_EQ(s.magenta, 0);
    EXPECT_GT(s.skyTop, 0.2f) << "the windscreen should show the sky";
}

TEST(BuilderGarageShot, BusOnTheStand) {
    Display* d = sharedDisplay();
    if (!d->hasGL()) GTEST_SKIP() << "no EGL context on this machine (surfaceless Mesa missing)";
    World world;
    RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, d));
    // No camera is created in this test: buildGarage supplies the one tagged MainCamera, already
    // aimed at the stand.
    const GarageScene garage = buildGarage(world);
    const std::vector<BusTemplate> buses = createBusTemplates(world);
    world.instantiate(*buses.back().root.get(), garage.displayPoint->transform().position(),
                      garage.displayPoint->transform().rotation());
    world.runFrames(10, 0.02);
    const Shot s = take(world, rs, "garage");
    EXPECT_EQ(s.magenta, 0);
    EXPECT_GT(s.groundBottom, 0.95f);
}

}  // namespace
}  // namespace ak::content
