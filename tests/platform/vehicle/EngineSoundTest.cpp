// The engine note: pitch from engine speed, volume from speed and load, played through the
// object's sound source, silent when this component or the vehicle is off.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Synth.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"

namespace ak::test {
namespace {

class EngineSoundTest : public ::testing::Test {
protected:
    World world;
    SceneObject* bus = nullptr;
    VehiclePhysics* vp = nullptr;
    VehicleEngineSound* sound = nullptr;

    void SetUp() override {
        AudioOptions o;
        o.output = AudioOptions::Output::Headless;
        world.addSystem(std::make_unique<AudioSystem>(o));
        sandbox::createGround(world, 200, 2000);
        bus = sandbox::createBus(world, {0, 0, -900});
        vp = bus->getComponent<VehiclePhysics>();
        sound = bus->getComponent<VehicleEngineSound>();
        run(1.0f);
    }
    void run(float seconds) { world.runFrames(int(seconds / 0.02f + 0.5f), 0.02); }
};

TEST_F(EngineSoundTest, PitchFollowsEngineSpeedAndVolumeFollowsLoad) {
    AudioSource* src = sound->source();
    ASSERT_NE(src, nullptr);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->loop());
    // Idling.
    EXPECT_NEAR(sound->pitch(), vp->idleRpm / Synth::kEngineLoopRpm, 0.02f);
    EXPECT_NEAR(sound->volume(), sound->idleVolume, 0.02f);
    EXPECT_FLOAT_EQ(src->pitch(), sound->pitch());
    // Full pedal against the brakes: the converter lets the engine rise to its stall speed.
    vp->setBrake(1.0f);
    vp->setThrottle(1.0f);
    run(3.0f);
    EXPECT_NEAR(sound->pitch(), vp->stallRpm / Synth::kEngineLoopRpm, 0.05f);
    const float pulling = sound->volume();
    EXPECT_GT(pulling, sound->idleVolume + 0.3f);
    EXPECT_FLOAT_EQ(src->volume(), pulling);
    // Up to speed, then coasting in gear: same kind of engine speed, no load, a quieter note.
    vp->setBrake(0.0f);
    run(12.0f);
    const float underLoad = sound->volume();
    const float rpm = vp->engineRpm();
    vp->setThrottle(0.0f);
    run(0.5f);
    EXPECT_NEAR(vp->engineRpm(), rpm, 300.0f);
    EXPECT_LT(sound->volume(), underLoad - 0.2f);
}

TEST_F(EngineSoundTest, SilentWhileItOrTheVehicleIsDisabled) {
    AudioSource* src = sound->source();
    ASSERT_TRUE(src->isPlaying());
    vp->setEnabled(false);
    run(0.1f);
    EXPECT_FALSE(sound->audible());
    EXPECT_FALSE(src->isPlaying());
    vp->setEnabled(true);
    run(0.1f);
    EXPECT_TRUE(src->isPlaying());
    sound->setEnabled(false);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(sound->audible());
    run(0.5f);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(EngineSoundTest, UsesTheSourceAlreadyOnTheObject) {
    SceneObject* car = sandbox::createCar(world, {10, 0, 0}, 0, false);
    auto* own = car->addComponent<AudioSource>();
    auto horn = Synth::horn();
    own->setClip(horn);
    auto* s = car->addComponent<VehicleEngineSound>();
    run(0.2f);
    EXPECT_EQ(s->source(), own);
    EXPECT_EQ(own->clip(), horn) << "its clip is kept";
    EXPECT_TRUE(own->isPlaying());
    EXPECT_EQ(car->getComponents<AudioSource>().size(), 1u);
}

}  // namespace
}  // namespace ak::test
