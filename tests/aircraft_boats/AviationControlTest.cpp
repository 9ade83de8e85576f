// The flight rules on a bare body: thrust, the speed thresholds, lift, the frame rules, gravity and
// the engine sound.
#include <cmath>
#include <string>

#include "AircraftFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "platform/input/Keys.h"

namespace ak::test {

namespace {
// Steps a small world frame by frame and reads the body and the component back. Each test starts
// from the fixture's 200 kg box, nearly always without gravity, so that motion comes from the
// flight rules or from a velocity set by hand. Most run one frame first, then set values and let
// the next frame act on them. Loops over several cases switch the finished aircraft off, since all
// are made at the same point and share one throttle.
constexpr double kStep = 0.02;  // one frame, one physics step

// Dereferences without a check, so the object must have a Rigidbody; bareAircraft adds one.
Rigidbody& bodyOf(AviationControl* c) {
    return *c->object().getComponent<Rigidbody>();
}
}  // namespace

TEST_F(AircraftWorld, ASecondOfFullThrottleAdds8000WithTheStepsOwnDrag) {
    AviationControl* c = bareAircraft(200.0f, false);
    Rigidbody& rb = bodyOf(c);
    // Both drags start away from the expected 2 and 4, so the checks below prove that the
    // component writes them.
    rb.setDrag(0.3f);
    rb.setAngularDrag(0.1f);
    throttle->setValue(1.0f);
    world.runFrames(50, kStep);
    // Full throttle adds 20 × 0.02 × 200 × 2 = 160 a step, and 50 steps make 8000; the margin of 1
    // takes up rounding.
    EXPECT_NEAR(c->thrust, 8000.0f, 1.0f);
    EXPECT_EQ(rb.drag(), 2.0f);
    EXPECT_EQ(rb.angularDrag(), 4.0f);
    // The thrust pushed it along its nose: 20 m/s² at the end, against drag 2.
    EXPECT_GT(c->trueSpeed, 5.0f);
}

struct Threshold {
    const char* name;
    float speed;       // m/s along the nose
    float steer;       // "Horizontal"
    const char* key;   // held, or empty
    Vector3 spinSign;  // expected sign of the body's own spin on x, y, z (0: none)
};

class ThresholdTest : public AircraftWorld, public ::testing::WithParamInterface<Threshold> {};

TEST_P(ThresholdTest, TorquesStartAtTheirSpeeds) {
    const Threshold& t = GetParam();
    AviationControl* c = bareAircraft(200.0f, false);
    Rigidbody& rb = bodyOf(c);
    world.frame(kStep);
    float steer = t.steer;
    // The function holds `steer` by reference, so `steer` is declared first and outlives the
    // driver.
    AxisDriver axis = input.driveAxis("Horizontal", [&steer] { return steer; });
    // The lookup's result is used unchecked, so a key in the table has to be one it knows.
    if (*t.key) input.holdKey(*keyFromName(t.key));
    rb.setVelocity({0, 0, t.speed});
    world.frame(kStep);
    const Vector3 w = localSpin(rb);
    const float spin[] = {w.x, w.y, w.z};
    const float sign[] = {t.spinSign.x, t.spinSign.y, t.spinSign.z};
    for (int i = 0; i < 3; ++i) {
        // Multiplying by the sign lets one comparison serve both directions: a spin of -0.02 with
        // sign -1 passes as 0.02. A zero sign asks for no spin at all on that axis.
        if (sign[i] == 0.0f)
            EXPECT_NEAR(spin[i], 0.0f, 1e-5f) << "axis " << i;
        else
            EXPECT_GT(spin[i] * sign[i], 1e-3f) << "axis " << i;
    }
}

// The pairs sit on either side of a limit, 9.9 and 10, 39.9 and 40, and show that the limit itself
// already counts. Nose up is a negative turn about x. The names write 9_9 because a test name may
// not contain a dot.
INSTANTIATE_TEST_SUITE_P(
    AviationControl, ThresholdTest,
    ::testing::Values(Threshold{"SteerAt9_9", 9.9f, 1.0f, "", {0, 0, 0}},
                      // Right: yaw right (+y) and bank right (right side down, -z) together.
                      Threshold{"SteerAt10", 10.0f, 1.0f, "", {0, 1, -1}},
                      Threshold{"SteerLeftAt10", 10.0f, -1.0f, "", {0, -1, 1}},
                      Threshold{"PitchUpAt39_9", 39.9f, 0.0f, "t", {0, 0, 0}},
                      Threshold{"PitchUpAt40", 40.0f, 0.0f, "t", {-1, 0, 0}},
                      Threshold{"PitchDownAt40", 40.0f, 0.0f, "g", {1, 0, 0}}),
    [](const ::testing::TestParamInfo<Threshold>& i) { return std::string(i.param.name); });

// Lift includes its limit of 120, while the reset leaves out its limit of 500: at 500 the 1234
// stays, at 500.5 the thrust becomes 200 × 500 × 2 = 200000.
TEST_F(AircraftWorld, LiftFromExactlyTheLiftOffSpeedAndThrustResetOnlyAboveTheTopSpeed) {
    struct Case {
        float speed;
        bool lifts;
        float thrustAfter;  // from 1234 with the throttle at 0
    } const cases[] = {{119.9f, false, 1234.0f},
                       {120.0f, true, 1234.0f},
                       {500.0f, true, 1234.0f},
                       {500.5f, true, 200.0f * 500.0f * 2.0f}};
    for (const Case& k : cases) {
        AviationControl* c = bareAircraft(200.0f, false);
        Rigidbody& rb = bodyOf(c);
        world.frame(kStep);
        c->thrust = 1234.0f;
        rb.setVelocity({0, 0, k.speed});
        world.frame(kStep);
        // Gravity is off and the velocity was set along z only, so any upward speed is lift.
        EXPECT_EQ(rb.velocity().y > 1e-4f, k.lifts) << k.speed;
        EXPECT_FLOAT_EQ(c->thrust, k.thrustAfter) << k.speed;
        c->object().setActive(false);
    }
}

TEST_F(AircraftWorld, APulledBackThrottleLowersTheThrustAndTheFrameKeepsItAtZeroOrMore) {
    for (float from : {1000.0f, 100.0f}) {
        AviationControl* c = bareAircraft(200.0f, false);
        world.frame(kStep);
        // Set after the first frame, because in the second pass the throttle still stands at -1
        // and that frame would already lower it. From 1000 the result is 840; from 100 it would be
        // -60 and is held at 0.
        c->thrust = from;
        throttle->setValue(-1.0f);
        world.frame(kStep);
        // One step takes 20 × 0.02 × 200 × 2 = 160 away.
        EXPECT_FLOAT_EQ(c->thrust, std::max(0.0f, from - 160.0f)) << from;
        c->object().setActive(false);
    }
}

TEST_F(AircraftWorld, TheSceneGravityBecomes10OnlyWhileTheBodyUsesGravity) {
    for (bool gravity : {false, true}) {
        // Gravity belongs to the world and outlasts each aircraft, so every pass puts it back
        // first.
        physics.setGravity({0, -9.81f, 0});
        AviationControl* c = bareAircraft(200.0f, gravity);
        world.frame(kStep);
        EXPECT_FLOAT_EQ(physics.gravity().y, gravity ? -10.0f : -9.81f) << gravity;
        c->object().setActive(false);
    }
}

TEST_F(AircraftWorld, WithoutASliderOrBodyItSaysSoOnceAndDoesNothing) {
    log::Capture logs;
    AviationControl* c = bareAircraft(200.0f, false);
    c->mainSlider = Ref<Slider>();
    world.runFrames(5, kStep);
    // Counted before the second component exists, since that one has no slider either.
    EXPECT_EQ(logs.countContaining("mainSlider is not set"), 1);
    EXPECT_EQ(c->thrust, 0.0f);
    SceneObject* bare = world.createObject("NoBody");
    bare->addComponent<AviationControl>();
    world.runFrames(5, kStep);
    EXPECT_EQ(logs.countContaining("has no Rigidbody"), 1);
}

struct SoundCase {
    float speed;
    float pitch;
};

class EngineSoundTest : public AircraftWorld, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(EngineSoundTest, PitchFollowsTheSpeedAndVolumeItsSmoothedRatio) {
    world.addSystem(std::make_unique<AudioSystem>(AudioOptions{AudioOptions::Output::Headless}));
    registerAudioTypes();
    AviationControl* c = nullptr;
    {
        // The clip is there before the component first wakes, as a scene sets it.
        World::Batch batch(world);
        c = bareAircraft(200.0f, false);
        c->engineSound = AudioClip::fromSamples("hum", std::vector<float>(4800, 0.1f), 1, 48000);
        // Away from all three targets (0, 1 and 2.5), so the smoothing has a way to go in each
        // case.
        c->rpmPitch = 0.4f;
    }
    world.frame(kStep);
    Rigidbody& rb = bodyOf(c);
    const SoundCase& k = GetParam();
    float lastVolume = -1;
    for (int i = 0; i < 25; ++i) {
        // Written again each frame, because the step changes the velocity and the pitch is
        // compared with the value for exactly this speed.
        rb.setVelocity({0, 0, k.speed});
        world.frame(kStep);
        AudioSource* a = c->a.get();
        ASSERT_NE(a, nullptr);
        EXPECT_FLOAT_EQ(a->pitch(), k.pitch);
        // rpmPitch moves toward |speed / 120| at 1.5 a second; the volume is 0.5 above it.
        const float target = std::fabs(k.speed / 120.0f);
        // The first pass has no earlier volume, and from 1 upward the comparison stops: at 120 m/s
        // the sum would head for 1.5. At rest 0.4 falls by 0.03 a frame and reaches 0 in 14 of the
        // 25 frames; the 1e-6 then allows it to stand still.
        if (lastVolume >= 0 && lastVolume < 1.0f) {
            EXPECT_LT(std::fabs(a->volume() - 0.5f - target), std::fabs(lastVolume - 0.5f - target) + 1e-6f);
        }
        lastVolume = a->volume();
    }
    AudioSource* a = c->a.get();
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->loop());
    EXPECT_EQ(a->spatialBlend(), 1.0f);
    EXPECT_EQ(a->minDistance(), 3.0f);
    EXPECT_EQ(a->rolloff(), AudioRolloff::Linear);
}

INSTANTIATE_TEST_SUITE_P(AviationControl, EngineSoundTest,
                         // At rest the pitch is raised to 0.5; above 288 m/s it passes 3.
                         ::testing::Values(SoundCase{0.0f, 0.5f}, SoundCase{120.0f, 1.25f},
                                           SoundCase{300.0f, 3.125f}));

}  // namespace ak::test
