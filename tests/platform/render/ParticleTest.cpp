// Particle systems: emission in game time, lifetimes, gravity, over-lifetime changes, and the
// camera-facing quads they draw.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/render/ParticleSystem.h"

namespace ak::test {

namespace {
// Steps particle systems in fixed slices of game time and compares counts, positions and looks
// with hand-worked values. The fixture gives each simulation test a fresh world with one system
// and no renderer. Equal minimum and maximum values and a closed cone take the spread out of
// lifetime, speed and direction, which lets the tests expect exact counts. The last test draws
// with a real camera and reads pixels.
struct Sparks : ::testing::Test {
    World world;
    ParticleSystem* ps = nullptr;
    void SetUp() override {
        SceneObject* o = world.createObject("Sparks");
        ps = o->addComponent<ParticleSystem>();
        ps->rateOverTime = 20;
        ps->startLifetimeMin = ps->startLifetimeMax = 1.0f;
        ps->startSpeedMin = ps->startSpeedMax = 2.0f;
        ps->coneAngle = 0;
    }
};
}  // namespace

TEST_F(Sparks, EmitAtTheirRateAndLiveTheirLifetime) {
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // 20 per second for 0.5 s makes 10.
    world.runFrames(25, 0.02);  // 0.5 s
    EXPECT_EQ(ps->particleCount(), 10);
    // By 1.5 s 30 have been made, and the 10 from the first half second have outlived their
    // lifetime of 1 s.
    world.runFrames(50, 0.02);  // 1.5 s: the oldest have died, emission goes on
    EXPECT_EQ(ps->particleCount(), 20);
    ps->emissionEnabled = false;
    world.runFrames(25, 0.02);
    EXPECT_EQ(ps->particleCount(), 10);
    // Switching emission off is not a stop: the system still plays while its particles run out,
    // unlike after stop() in the next test.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    world.runFrames(30, 0.02);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Sparks, StopEndsEmissionAndClearEndsTheParticles) {
    world.runFrames(25, 0.02);
    ps->stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isAlive());
    // The clock reaches 1.2 s, so roughly 4 of the 10 are gone. The bounds are loose because a
    // particle may die one step earlier or later.
    world.runFrames(35, 0.02);  // those made in the first 0.2 s have lived their second
    EXPECT_LT(ps->particleCount(), 10);
    EXPECT_GT(ps->particleCount(), 0);
    ps->stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
    ps->play();
    // Playing again starts a new count: 0.1 s at 20 per second gives 2.
    world.runFrames(5, 0.02);
    EXPECT_EQ(ps->particleCount(), 2);
    // A cycle that does not loop stops emitting after its duration.
    ps->looping = false;
    ps->duration = 0.2f;
    ps->stop(true);
    ps->play();
    // Runs 0.3 s, past the duration of 0.2 s: 0.2 * 20 gives the 4 particles, and the system ends
    // its playing by itself.
    world.runFrames(15, 0.02);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4);
    world.runFrames(50, 0.02);  // the last one, made at 0.2 s, lives until 1.2 s
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Sparks, GravityBendsThemAndTheyGrowAndFade) {
    // No steady emission, so emit(1) makes the one particle that is measured.
    ps->rateOverTime = 0;
    ps->gravityModifier = 1;
    ps->sizeOverLifetime = true;
    ps->sizeAtStart = 1;
    ps->sizeAtEnd = 3;
    ps->colorOverLifetime = true;
    ps->colorAtStart = Color::white();
    ps->colorAtEnd = Color(1, 1, 1, 0);
    ps->startSizeMin = ps->startSizeMax = 0.5f;
    ps->emit(1);
    world.runFrames(25, 0.02);
    ASSERT_EQ(ps->particleCount(), 1);
    const ParticleSystem::Particle& p = ps->particles()[0];
    // Forward (+z) at 2 m/s for 0.5 s, falling: v.y = -9.81 * 0.5.
    EXPECT_NEAR(p.position.z, 1.0f, 1e-3f);
    EXPECT_NEAR(p.velocity.y, -9.81f * 0.5f, 1e-3f);
    // Free fall for 0.5 s is about 1.23 m; the looser bound leaves room for the error of stepping.
    EXPECT_LT(p.position.y, -1.0f);
    // At half its life the factor is midway between 1 and 3, so a start size of 0.5 becomes 1. The
    // alpha is midway between 1 and 0 likewise.
    EXPECT_NEAR(ps->sizeOf(p), 0.5f * 2.0f, 1e-3f);
    EXPECT_NEAR(ps->colorOf(p).a, 0.5f, 1e-3f);
    EXPECT_LE(ps->particleCount(), ps->maxParticles);
}

TEST_F(Sparks, LocalSimulationFollowsTheObject) {
    ps->simulationSpace = SimulationSpace::Local;
    ps->rateOverTime = 0;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->shapeRadius = 0;
    ps->emit(1);
    ps->transform().setPosition({5, 0, 0});
    world.frame(0.02);
    // A local particle is stored relative to its object, so moving the object to x = 5 carries it
    // along.
    EXPECT_NEAR(ps->worldPosition(ps->particles()[0]).x, 5.0f, 1e-4f);
    ps->simulationSpace = SimulationSpace::World;
    ps->emit(1);
    ps->transform().setPosition({9, 0, 0});
    // Made in world space while the object stood at 5, the second particle stays there when the
    // object goes to 9.
    EXPECT_NEAR(ps->worldPosition(ps->particles()[1]).x, 5.0f, 1e-4f);
}

using ParticleDraw = RenderScene;

TEST_F(ParticleDraw, SparksShowAsBrightQuadsFacingTheCamera) {
    Camera* cam = addCamera({0, 0, -5}, {0, 0, 0})->getComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color::black();
    SceneObject* o = world->createObject("Sparks");
    // Shooting straight at the camera: edge-on quads would vanish, camera-facing ones do not.
    o->transform().setRotation(Quaternion::euler(0, 180, 0));
    ParticleSystem* ps = o->addComponent<ParticleSystem>();
    ps->rateOverTime = 0;
    ps->startSpeedMin = ps->startSpeedMax = 0;
    ps->startSizeMin = ps->startSizeMax = 1.0f;
    ps->shapeRadius = 0;
    ps->startColor = Color(1, 0.6f, 0.2f);
    ps->emit(3);
    frame();
    save("particles");
    const Rgba c = pixel(80, 60);
    EXPECT_GT(c.r, 200);
    EXPECT_GT(c.r, c.b + 100);
    EXPECT_LT(brightness(pixel(80 + 30, 60)), 30) << "a 1 m spark at 5 m is about 21 pixels wide";
    // An inactive object must take its particles off the screen, though they have not died.
    o->setActive(false);
    frame();
    EXPECT_LT(brightness(pixel(80, 60)), 10);
}

}  // namespace ak::test
