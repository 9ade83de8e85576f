// The airfield scene as a player reaches it: the site it stands on, the tour "pesawat" from the
// garage to a stop on the runway, and Escape back to the garage.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "HeadlessGame.h"
#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/FlightReadout.h"
#include "app/AirfieldSite.h"
#include "app/Autoplay.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace ak;

// Heights and trees are checked on the levelled copy, but the distance to roads on the original
// layout, since the site has to be chosen clear of them.
TEST(Airfield, TheSiteIsLevelledClearOfRoadsAndTrees) {
    const content::WorldLayout layout = content::WorldLayout::generate();
    const app::AirfieldSite site = app::findAirfieldSite(layout);
    ASSERT_TRUE(site.found);
    const content::WorldLayout levelled = app::levelledForAirfield(layout, site);
    // v is u turned by a right angle in the horizontal plane: u = (1, 0, 0) gives v = (0, 0, -1).
    // A point on the site is then the centre plus some u along and some v across.
    const Vector3 u = site.along(), v{u.z, 0, -u.x};
    // Samples every 25 m along the runway, at both edges and on the middle line.
    for (float a = -0.5f * site.length; a <= 0.5f * site.length; a += 25.0f)
        for (float b : {-0.5f * site.width, 0.0f, 0.5f * site.width}) {
            const Vector3 p = site.centre + u * a + v * b;
            EXPECT_NEAR(levelled.height(p.x, p.z), site.centre.y, 0.05f) << a << " " << b;
            EXPECT_GT(layout.distanceToRoad(p.x, p.z), 0.5f * site.width) << a << " " << b;
        }
    for (const content::TreeInstance& t : levelled.trees) {
        const Vector3 d = t.position - site.centre;
        // The dot products turn a tree's offset into distances along and across the runway. The
        // absolute values fold both ends and both sides together, so one comparison each is
        // enough.
        const float along = std::fabs(d.x * u.x + d.z * u.z), across = std::fabs(d.x * v.x + d.z * v.z);
        EXPECT_FALSE(along < 0.5f * site.length && across < site.flatHalfWidth)
            << t.position.x << " " << t.position.z;
    }
    // At least one tree must have been removed; otherwise the loop above could pass on a site that
    // never had any.
    EXPECT_LT(levelled.trees.size(), layout.trees.size());
}

TEST(Airfield, TourPesawatTakesOffClimbsTurnsBackLandsAndStops) {
    test::HeadlessGame game("ak_autoplay_pesawat");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    app::Autoplay tour(world, "pesawat");
    tour.print = false;
    constexpr double kDt = 1.0 / 60.0;
    // At most 18,000 frames, five minutes of game time. A tour still running then is not Done and
    // fails the assertion below, with its lines printed.
    for (int i = 0; i < 60 * 60 * 5 && tour.step(kDt) == app::Autoplay::State::Running; ++i) world.frame(kDt);

    std::string all;
    for (const auto& l : tour.lines()) all += l + "\n";
    ASSERT_EQ(tour.state(), app::Autoplay::State::Done) << tour.failure() << "\n" << all;
    // Each message only has to occur somewhere in the joined lines; their order is not checked
    // here.
    for (const char* step : {"pressed Lapangan Terbang", "airfield open", "lifted off", "climbed to 100 m",
                             "turned back", "touched down", "stopped on the runway"})
        EXPECT_NE(all.find(step), std::string::npos) << step << "\n" << all;
    float liftOff = 0, length = 0;
    const size_t at = all.find("lifted off");
    // Both figures come from the tour's own message, so its wording is part of this test: a
    // changed phrase makes sscanf return fewer than 2.
    ASSERT_EQ(std::sscanf(all.c_str() + at, "lifted off %f m down the %f m runway", &liftOff, &length), 2)
        << all;
    EXPECT_LT(liftOff, length);
    EXPECT_EQ(world.activeSceneName(), "Lapangan Terbang");
}

TEST(Airfield, EscapeGoesBackToTheGarage) {
    test::HeadlessGame game("ak_airfield_escape");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("Lapangan Terbang"));
    world.runFrames(5, 1.0 / 60.0);
    // The key goes down in one frame and up in the next, within the five frames run below.
    world.system<InputSystem>()->play(InputScript::parse("0 key down escape\n1 key up escape\n"));
    world.runFrames(5, 1.0 / 60.0);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

TEST(Airfield, TheReadOutShowsSpeedInKmhAndHeightAboveTheGround) {
    test::HeadlessGame game("ak_airfield_readout");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("Lapangan Terbang"));
    world.runFrames(3, 1.0 / 60.0);
    auto* readout = world.findObjectOfType<FlightReadout>();
    ASSERT_NE(readout, nullptr);
    ASSERT_TRUE(readout->aircraft && readout->speedText && readout->heightText);
    EXPECT_EQ(readout->heightText->text, "0");  // on its wheels at the threshold
    Rigidbody& body = *readout->aircraft;
    // Without gravity the height stays where the next line puts it, 50 m above a spot that read 0,
    // so the text must be exactly "50".
    body.setUseGravity(false);
    body.setPosition(body.position() + Vector3{0, 50, 0});
    // The speed is set along the aircraft's own nose, whichever way the runway points.
    body.setVelocity(body.rotation() * Vector3{0, 0, 20});
    // Drag takes 4% in one 0.02 s step: 20 x 0.96 = 19.2 m/s, times 3.6 is 69.12 km/h. The
    // undamped 72 km/h would miss the tolerance of 1.
    world.frame(1.0 / 60.0);
    EXPECT_EQ(readout->heightText->text, "50");
    // 20 m/s less one step of drag 2: 19.2 m/s, 69 km/h.
    EXPECT_NEAR(std::stoi(readout->speedText->text), 69, 1);
}

// A finger on each on-screen control: what the aircraft then reads. The canvas is 1280 x 720.
TEST(Airfield, TheOnScreenControlsDriveTheThrottleTheSteeringAndThePitchKeys) {
    test::HeadlessGame game("ak_airfield_controls");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("Lapangan Terbang"));
    world.runFrames(3, 1.0 / 60.0);
    auto* plane = world.findObjectOfType<AviationControl>();
    ASSERT_TRUE(plane && plane->mainSlider);
    auto& input = *world.system<InputSystem>();
    // The condition is a function because it must be evaluated after the script has run, while the
    // finger is still down.
    struct Case {
        const char* name;
        const char* script;
        std::function<bool()> holds;
    } const cases[] = {
        {"throttle dragged to the top", "0 touch down 1 1205 200\n1 touch move 1 1205 380\n",
         [&] { return plane->mainSlider->value == 1.0f; }},
        {"throttle dragged to the bottom", "0 touch down 1 1205 200\n1 touch move 1 1205 10\n",
         [&] { return plane->mainSlider->value == -1.0f; }},
        {"left button", "0 touch down 1 90 90\n", [&] { return input.getAxis("Horizontal") == -1.0f; }},
        {"right button", "0 touch down 1 230 90\n", [&] { return input.getAxis("Horizontal") == 1.0f; }},
        {"nose-up button", "0 touch down 1 1055 185\n", [&] { return input.getKey(plane->pitchUpKey); }},
        {"nose-down button", "0 touch down 1 1055 75\n", [&] { return input.getKey(plane->pitchDownKey); }},
    };
    for (const Case& c : cases) {
        input.play(InputScript::parse(c.script));
        world.runFrames(3, 1.0 / 60.0);
        EXPECT_TRUE(c.holds()) << c.name;
        // Every case uses finger 1, so it has to be lifted, with frames to notice it, before the
        // next case puts it down elsewhere.
        input.play(InputScript::parse("0 touch up 1\n"));
        world.runFrames(2, 1.0 / 60.0);
    }
}
