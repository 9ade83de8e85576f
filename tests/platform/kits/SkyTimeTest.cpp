// The day clock and the sun: hours advance by the scene's day length and wrap at midnight, the sun
// rises in the east and sets in the west, and the night is dark enough for lamps to matter.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/kits/SkyTime.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

struct Sky : ::testing::Test {
    World world;
    // Without a display nothing is drawn, but the settings, the sun and the sky colours can still
    // be read.
    RenderSystem& render = world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
    SkyTime* sky = nullptr;

    Sky() { registerSkyTypes(); }
    void make(float startHour, float dayMinutes) {
        // The batch stays open until both fields are set, so the clock starts from these values
        // and not from its defaults.
        World::Batch batch(world);
        sky = world.createObject("Sky")->addComponent<SkyTime>();
        sky->startHour = startHour;
        sky->dayLengthMinutes = dayMinutes;
    }
    // What the renderer lights the ground with from the sky: its brightness, as it computes it.
    float ambient() {
        const auto c = RenderSystem::skyColors(sky->towardsSun());
        const Color a =
            Color::lerp(c.zenith, c.horizon, 0.35f) * (0.75f * render.settings().ambientIntensity);
        return 0.2126f * a.r + 0.7152f * a.g + 0.0722f * a.b;
    }
};

TEST_F(Sky, HoursAdvanceByTheDayLengthAndWrapAtMidnight) {
    struct Case {
        float start, minutes, seconds, hour;
        int whole;
    };
    // A 24-minute day is one hour a real minute.
    const Case cases[] = {{5.5f, 24, 30, 6.0f, 6},   {23.9f, 24, 12, 0.1f, 0}, {17.0f, 12, 30, 18.0f, 18},
                          {-1.0f, 24, 0, 23.0f, 23}, {30.0f, 24, 0, 6.0f, 6},  {9.0f, 0, 60, 9.0f, 9}};
    // With a 24-minute day 12 s are 0.2 h, so 23.9 passes midnight to 0.1; a 12-minute day runs
    // twice as fast, and 30 s take 17 to 18. Start hours outside the day wrap too, -1 to 23 and 30
    // to 6. A day length of 0 holds the clock at 9.
    for (const Case& c : cases) {
        World w;
        SkyTime* s;
        {
            World::Batch b(w);
            s = w.createObject("Sky")->addComponent<SkyTime>();
            s->startHour = c.start;
            s->dayLengthMinutes = c.minutes;
        }
        // Rounded because dividing by 0.1f may land just under a whole number, and cutting it off
        // would lose a frame. The cases with 0 seconds run no frame, so their start hour has to be
        // wrapped already.
        w.runFrames(static_cast<int>(std::lround(c.seconds / 0.1f)), 0.1);
        EXPECT_NEAR(s->hourOfDay(), c.hour, 1e-3f) << c.start << " + " << c.seconds << " s";
        EXPECT_EQ(s->hour(), c.whole) << c.start;
    }
}

TEST_F(Sky, SunRisesInTheEastCrossesTheSouthAndSetsInTheWest) {
    make(12.0f, 24.0f);
    world.runFrames(1, 0.02);
    // The scene has no light of its own, so this is one the sky made.
    Light* sun = sky->sun.get();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->type, LightType::Directional);
    EXPECT_EQ(render.sun(), sun);
    struct Case {
        float hour;
        Vector3 towards;  // roughly
    };
    const Case cases[] = {
        {6, {1, 0, 0}}, {12, {0, 0.94f, -0.34f}}, {18, {-1, 0, 0}}, {0, {0, -0.94f, 0.34f}}};
    for (const Case& c : cases) {
        // No frame runs after this, so setHour has to turn the light at once.
        sky->setHour(c.hour);
        // East is +x and south is -z. At noon the sun stands about 70 degrees high, its sine being
        // 0.94, and leans south by 0.34; midnight is the exact opposite.
        const Vector3 t = sky->towardsSun();
        EXPECT_LT(Vector3::distance(t, c.towards), 0.05f) << c.hour;
        // The light shines from the sun toward the ground.
        EXPECT_LT(Vector3::distance(sun->transform().forward(), -t), 1e-3f) << c.hour;
    }
    sky->setHour(12);
    const float noonIntensity = sun->intensity;
    EXPECT_NEAR(noonIntensity, sky->sunIntensity, 1e-4f);
    EXPECT_FLOAT_EQ(sky->daylight(), 1.0f);
    sky->setHour(0);
    EXPECT_EQ(sun->intensity, 0.0f);
    EXPECT_FLOAT_EQ(sky->daylight(), 0.0f);
}

TEST_F(Sky, NightIsFarDarkerThanDayButNotBlack) {
    make(12.0f, 24.0f);
    world.runFrames(1, 0.02);
    const float day = ambient();
    sky->setHour(22.0f);
    const float night = ambient();
    EXPECT_LT(night, 0.15f * day) << "lamps and headlights must matter";
    EXPECT_GT(night, 0.0f);
    EXPECT_GT(render.settings().ambientIntensity, 1.0f) << "moonlight lifts the night a little";
    sky->setHour(12.0f);
    // Back to exactly 1 after the night: the lift is worked out from the hour and must not pile up
    // from one change to the next.
    EXPECT_FLOAT_EQ(render.settings().ambientIntensity, 1.0f);
}

TEST_F(Sky, UsesTheScenesSunAndSurvivesBadValues) {
    Light* existing;
    // Set up before the batch, so it is already listening when the bad start hour is found.
    log::Capture cap;
    {
        World::Batch batch(world);
        existing = world.createObject("Sun light")->addComponent<Light>();
        existing->type = LightType::Directional;
        sky = world.createObject("Sky")->addComponent<SkyTime>();
        sky->startHour = std::nanf("");
    }
    world.runFrames(2, 0.1);
    EXPECT_TRUE(cap.contains("start hour is not a number"));
    // A start hour that is not a number falls back to 8; the tolerance leaves room for the two
    // frames already run.
    EXPECT_NEAR(sky->hourOfDay(), 8.0f, 0.01f);
    EXPECT_EQ(sky->sun.get(), existing);
    // The scene's own light is called "Sun light", so an object named exactly "Sun" would be an
    // extra one.
    EXPECT_EQ(world.find("Sun"), nullptr) << "no second sun";
    // Infinity has no remainder by 24, so wrapping alone cannot handle it; the hour must stay
    // finite, from 0 up to but not including 24.
    sky->setHour(INFINITY);
    EXPECT_TRUE(cap.contains("hour inf is not a number"));
    EXPECT_TRUE(std::isfinite(sky->hourOfDay()));
    EXPECT_GE(sky->hourOfDay(), 0.0f);
    EXPECT_LT(sky->hourOfDay(), 24.0f);
}

}  // namespace
