// The helicopter's flight model on a bare body, and its rotor and engine sound.
#include <cmath>
#include <string>

#include "AircraftFixture.h"
#include "aircraft_boats/HeliController.h"
#include "aircraft_boats/HeliPropeller.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace ak::test {

namespace {
constexpr float kDt = 0.02f;  // one frame, one physics step
constexpr float kMax = 2000.0f;
constexpr float kMass = 100.0f;

// A test steers by assigning vertical or horizontal before step(); the two axis drivers read those
// fields through their lambdas, so a held value lasts until the test changes it.
struct HeliWorld : AircraftWorld {
    float vertical = 0.0f;
    float horizontal = 0.0f;
    AxisDriver v = input.driveAxis("Vertical", [this] { return vertical; });
    AxisDriver h = input.driveAxis("Horizontal", [this] { return horizontal; });
    SceneObject* root = nullptr;
    HeliController* heli = nullptr;
    Rigidbody* rb = nullptr;

    // A 1 m box at 50 m with no drag, a pivot child, and the flight model set before it wakes.
    void makeHeli(bool gravity = false, float maxHeight = 500.0f) {
        // root, heli and rb are overwritten on each call, so a test that builds several
        // helicopters destroys the previous root first.
        root = world.createObject("Heli");
        root->setActive(false);
        root->transform().setPosition({0, 50, 0});
        root->addComponent<BoxCollider>()->setSize({1, 1, 1});
        rb = root->addComponent<Rigidbody>();
        rb->setMass(kMass);
        // With gravity off by default, a change of vertical speed in a step comes from the flight
        // model alone, and zero drag keeps damping out of the expected numbers.
        rb->setUseGravity(gravity);
        rb->setDrag(0.0f);
        rb->setAngularDrag(0.0f);
        world.createObject("HeliPivot")->transform().setParent(&root->transform());
        heli = root->addComponent<HeliController>();
        heli->MaxEngineForce = kMax;
        heli->MaxHeight = maxHeight;
        heli->MaxSpeed = 1000.0f;
        heli->MaxAngle = 20.0f;
        heli->Acceleration = 50.0f;
        heli->RotationSpeed = 1.0f;
        heli->TiltSpeed = 1.0f;
        heli->StabilizationForce = 2.0f;
        root->setActive(true);
    }
    void step(int n = 1) { world.runFrames(n, kDt); }
};
}  // namespace

// Each step adds (1600 - 0.6) × 0.02 = 31.988. Step 19 takes the force to 607.8, past the 600
// needed, and step 20 is the first to lift. After 40 steps it is near 1280, still short of the
// limit.
TEST_F(HeliWorld, ClimbFromRestRaisesTheForceAndLiftStartsTheStepAfterItPassesTheTakeOffForce) {
    makeHeli();
    // Height lost since _lastPos adds lift to a climb, as the sinking row in AxesAreTestedExactly
    // shows, so it starts level with the body.
    heli->_lastPos = root->transform().position();
    step(10);
    EXPECT_EQ(heli->CurEngineForce, 0.0f) << "on the ground the engine does not spin up by itself";
    vertical = 1.0f;
    const float perStep = (0.8f * kMax - 0.6f) * kDt;
    int liftSteps = 0;
    for (int i = 1; i <= 40; ++i) {
        const float before = heli->CurEngineForce;
        const float vyBefore = rb->velocity().y;
        step();
        EXPECT_NEAR(heli->CurEngineForce, std::min(kMax, before + perStep), 1e-2f) << "step " << i;
        const bool lifted = rb->velocity().y > vyBefore + 1e-4f;
        // Compared both ways: a lift one step early fails just as a missing one does. The force
        // held before the step decides, not the one it is raised to.
        EXPECT_EQ(lifted, before > 0.3f * kMax) << "step " << i;
        liftSteps += lifted;
        EXPECT_EQ(heli->_takeOff, before > 0.3f * kMax);
    }
    EXPECT_GT(liftSteps, 0);
}

// The 100 steps last 2 s, and a net 0.06 m/s² over that time gives about -0.12 m/s, inside the
// -0.2 bound. The force tolerance is one step at 0.9 × max per second, 36, plus 1.
TEST_F(HeliWorld, ReleasedAloftTheForceSettlesAtNinetyPercentAndTheHelicopterSinksSlowly) {
    makeHeli(true);
    physics.setGravity({0, -9.81f, 0});
    heli->CurEngineForce = 0.6f * kMax;
    step(100);
    EXPECT_NEAR(heli->CurEngineForce, 0.9f * kMax, 0.9f * kMax * kDt + 1.0f);
    // Lift mass × 9.75 under 9.81: sinking at 0.06 m/s² less drag, not falling.
    EXPECT_LT(rb->velocity().y, 0.0f);
    EXPECT_GT(rb->velocity().y, -0.2f);
}

TEST_F(HeliWorld, HeldDescendLowersTheForceUntilTheHelicopterFallsFreely) {
    makeHeli(true);
    physics.setGravity({0, -10.0f, 0});
    // 640 is just above the take-off force of 600. At 6.012 a step, seven steps bring it to 597.9,
    // so the eight run here are enough to cross.
    heli->CurEngineForce = 0.32f * kMax;
    vertical = -1.0f;
    step();
    // Airborne: the force falls by 0.15 × max + 0.6 per second, and pushes down.
    EXPECT_NEAR(heli->CurEngineForce, 0.32f * kMax - (0.15f * kMax + 0.6f) * kDt, 1e-2f);
    EXPECT_LT(rb->velocity().y, -10.0f * kDt);
    step(7);
    ASSERT_LE(heli->CurEngineForce, 0.3f * kMax);
    // Set only once the force is under the threshold; while airborne the flight model would have
    // changed the spin before it could be measured.
    rb->setAngularVelocity({0, 0.5f, 0});
    const float vy = rb->velocity().y;
    step();
    EXPECT_FALSE(heli->_takeOff);
    EXPECT_NEAR(rb->velocity().y - vy, -10.0f * kDt, 1e-3f);  // free fall
    EXPECT_NEAR(rb->angularVelocity().y, 0.5f, 1e-4f);        // no attitude control
}

// One step takes 12.012 off 1600. The later 200 steps could remove far more than is left, so the
// final exact zero also shows that the force stops there instead of going negative.
TEST_F(HeliWorld, WithoutControlsTheForceRunsDownButTheTiltLinesStillRun) {
    makeHeli();
    heli->EnableControls = false;
    heli->CurEngineForce = 0.8f * kMax;
    vertical = 1.0f;
    horizontal = 1.0f;
    rb->setAngularVelocity({0, 0.5f, 0});
    step();
    EXPECT_NEAR(heli->CurEngineForce, 0.8f * kMax - (0.3f * kMax + 0.6f) * kDt, 1e-2f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-5f);  // no lift even though climb is held
    // No yaw toward RotationSpeed; the four released tilt lines pull ω toward zero by dt each.
    EXPECT_NEAR(rb->angularVelocity().y, 0.5f * std::pow(1.0f - kDt, 4.0f), 1e-4f);
    step(200);
    EXPECT_EQ(heli->CurEngineForce, 0.0f);
}

// Yaw answers to 1 and -1, straightening to 0, and climb to 1; a half-pressed axis does none of
// these. For horizontal 1, ω.y goes from 0.5 to 0.51 by yaw, then the four tilt lines scale it by
// 0.98 each, to about 0.470. For 0.5 only the tilt lines act, leaving about 0.461.
TEST_F(HeliWorld, AxesAreTestedExactly) {
    struct Case {
        float horizontal, vertical;
        float yawTarget, yawRate;  // ω.y is pulled toward the target by this fraction of the step
        float lift;                // upward acceleration, m/s²
        float sunk = 0.0f;         // m the helicopter is below where the last step left it
    };
    // The lift uses the force after this step's changes: 1600 + 32 - 0.012 = 1631.988, times 0.8
    // over 100 kg, or about 13.06 m/s². Sinking by 0.1 m adds 5 more.
    const float climbLift = 0.8f * (0.8f * kMax + 0.8f * kMax * kDt - 0.6f * kDt) / kMass;
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f, kDt, 9.75f},
        {-1.0f, 0.0f, -1.0f, kDt, 9.75f},
        {0.0f, 0.0f, 0.0f, 2.0f * kDt, 9.75f},
        {0.5f, 0.5f, 0.5f, 0.0f, 9.75f},  // neither yaw nor climb: hover
        {-0.5f, 1.0f, 0.5f, 0.0f, climbLift},
        {0.0f, 1.0f, 0.0f, 2.0f * kDt, climbLift + 5000.0f * 0.1f / kMass, 0.1f},  // a sinking climb
        {0.0f, 0.0f, 0.0f, 2.0f * kDt, 9.75f, 0.1f},                               // hovering: no gain
    };
    for (const Case& c : cases) {
        makeHeli();
        heli->CurEngineForce = 0.8f * kMax;
        // Putting the remembered position above the body makes the step see a loss of height
        // without any real fall.
        heli->_lastPos = root->transform().position() + Vector3{0, c.sunk, 0};
        horizontal = c.horizontal;
        vertical = c.vertical;
        rb->setAngularVelocity({0, 0.5f, 0});
        step();
        const float yaw = (0.5f + (c.yawTarget - 0.5f) * c.yawRate) * std::pow(1.0f - kDt, 4.0f);
        EXPECT_NEAR(rb->angularVelocity().y, yaw, 1e-4f) << c.horizontal;
        EXPECT_NEAR(rb->velocity().y, c.lift * kDt, 2e-3f) << c.vertical;
        world.destroy(root);
        step();
    }
}

// The gain drains only for a roll strictly between 80 and 280 degrees. At 85 or 275 it loses 8 per
// second for 0.2 s, from 50 to 48.4; at 80 and 280 it stays at 50.
TEST_F(HeliWorld, SteepBanksDrainTheDriveGainBetweenExclusiveBounds) {
    struct Case {
        float roll;
        float perSecond;
    };
    for (const Case c : {Case{85.0f, -8.0f}, Case{275.0f, -8.0f}, Case{80.0f, 0.0f}, Case{280.0f, 0.0f}}) {
        makeHeli();
        // Keeps the roll where it is set for all ten steps, so that levelling cannot carry it over
        // a bound.
        rb->setFreezeRotation(true);
        root->transform().setRotation(Quaternion::euler(0, 0, c.roll));
        heli->CurEngineForce = 0.8f * kMax;
        step(10);
        EXPECT_NEAR(heli->_curAcceleration, 50.0f + c.perSecond * 10 * kDt, 1e-3f) << c.roll;
        world.destroy(root);
        step();
    }
}

// At 50 m under a 47 m ceiling the excess is 3, so the velocity moves by dt toward (0, -3, 0): x
// from 10 to 9.8, y from 0 to -0.06. The engine force is zero, so no lift mixes in.
TEST_F(HeliWorld, AboveTheCeilingTheWholeVelocityIsPulledTowardTheExcessDownward) {
    makeHeli(false, 47.0f);
    rb->setVelocity({10, 0, 0});
    step();
    const Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 10.0f * (1.0f - kDt), 1e-3f);
    EXPECT_NEAR(v.y, -3.0f * kDt, 1e-3f);
}

// Zero x and z in the quaternion leave a turn about the vertical alone, although the body is also
// pitched and rolled.
TEST_F(HeliWorld, ThePivotKeepsOnlyTheHeading) {
    makeHeli();
    root->transform().setRotation(Quaternion::euler(10, 30, 5));
    step();
    Transform* pivot = root->transform().find("HeliPivot");
    ASSERT_NE(pivot, nullptr);
    EXPECT_TRUE(Vector3::samePosition(pivot->position(), root->transform().position()));
    EXPECT_NEAR(pivot->rotation().x, 0.0f, 1e-5f);
    EXPECT_NEAR(pivot->rotation().z, 0.0f, 1e-5f);
}

// ---- rotor and sound ----

namespace {
// Adds a rotor trigger volume and things to hit. A strike shows in the rotor's own state, in the
// helicopter's flag and engine force, and in the sparks.
struct RotorWorld : HeliWorld {
    HeliPropeller* rotor = nullptr;
    ParticleSystem* sparks = nullptr;
    SceneObject* blades = nullptr;
    SceneObject* panel = nullptr;

    // A kinematic helicopter whose rotor volume, 2 m above it, is clear of its own box; the flight
    // model is off, so the engine force stays where the test puts it.
    void makeRotor(float ratio) {
        makeHeli();
        rb->setKinematic(true);
        heli->setEnabled(false);
        heli->CurEngineForce = ratio * kMax;
        SceneObject* r = world.createObject("MainRotor");
        r->transform().setParent(&root->transform());
        r->transform().setLocalPosition({0, 2, 0});
        auto* vol = r->addComponent<SphereCollider>();
        vol->setRadius(1.0f);
        vol->setIsTrigger(true);
        blades = world.createObject("Blades");
        blades->transform().setParent(&r->transform());
        SceneObject* fx = world.createObject("Sparks");
        sparks = fx->addComponent<ParticleSystem>();
        // Stopped here so that sparks seen playing later were started by the rotor.
        sparks->stop(true);
        panel = world.createObject("PanelFinish");
        panel->setActive(false);
        rotor = r->addComponent<HeliPropeller>();
        rotor->HitParticles = fx;
        rotor->HeliBlades = blades;
        rotor->PanelFinish = panel;
    }
    // A box in the rotor's volume: static when mass is 0.
    SceneObject* struck = nullptr;
    void strike(float mass) {
        SceneObject* o = struck = world.createObject("Struck");
        // The rotor's centre is at 50 + 2 = 52 m. The struck box spans 51.75 to 52.25, inside the
        // 1 m sphere and clear of the helicopter's box, which ends at 50.5.
        o->transform().setPosition({0, 52, 0});
        o->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
        if (mass > 0.0f) {
            auto* b = o->addComponent<Rigidbody>();
            b->setMass(mass);
            b->setUseGravity(false);
        }
    }
};
}  // namespace

// A body of 4 kg gives 4, one of 10 kg gives 0, and a thing without a body gives 10. The engine
// must be above 0.3 of its limit for contact to count at all.
TEST_F(RotorWorld, StrikeSpinFollowsTheStruckBodysMass) {
    struct Case {
        float mass;  // 0: no body
        float ratio;
        float hitForce;
        bool hit;
    };
    const Case cases[] = {
        {4.0f, 0.6f, 4.0f, true},
        {10.0f, 0.6f, 0.0f, true},
        {0.0f, 0.6f, 10.0f, true},
        {4.0f, 0.3f, 0.0f, false},  // exactly 0.3: nothing
    };
    for (const Case& c : cases) {
        makeRotor(c.ratio);
        step();
        strike(c.mass);
        step(2);
        EXPECT_EQ(rotor->_hit, c.hit) << c.mass << " " << c.ratio;
        EXPECT_EQ(heli->HeliBladesHitting, c.hit) << c.mass << " " << c.ratio;
        // The spin set by the last stay, less one step's decay if it was set before that step.
        EXPECT_NEAR(rotor->_hitForce, c.hitForce, 6.0f * kDt + 1e-4f) << c.mass;
        EXPECT_EQ(sparks->isPlaying(), c.hit) << c.mass;
        world.destroy(root);
        world.destroy(struck);
        step();
    }
}

// The engine is braked only while above 0.75 of its limit. The lower bound allows one step's
// overshoot, 0.6 × 2000 × 0.02 = 24, so the force must end between 1476 and 1500.
TEST_F(RotorWorld, AStrikeSpinsTheHelicopterAndBrakesOnlyAStrongEngine) {
    makeRotor(1.0f);
    rb->setKinematic(false);  // free to be spun
    step();
    strike(0.0f);
    step(60);
    // Spun about the world vertical, against the sense of a positive strike force.
    EXPECT_LT(rb->angularVelocity().y, -0.05f);
    EXPECT_LE(heli->CurEngineForce, 0.75f * kMax);
    EXPECT_GT(heli->CurEngineForce, 0.75f * kMax - 0.6f * kMax * kDt);
}

TEST_F(RotorWorld, SparksBelowHalfEngineStopInTheStepTheyStartAndEndWhenTheStruckThingLeaves) {
    makeRotor(0.4f);
    step();
    strike(20.0f);
    step(2);
    EXPECT_TRUE(rotor->_hit);
    EXPECT_FALSE(sparks->isPlaying());
    // The contact has not changed; raising the engine alone lets the sparks keep playing.
    heli->CurEngineForce = 0.9f * kMax;
    step(2);
    EXPECT_TRUE(sparks->isPlaying());
    struck->transform().setPosition({0, -50, 0});
    step(2);
    EXPECT_FALSE(rotor->_hit);
    EXPECT_FALSE(heli->HeliBladesHitting);
    EXPECT_FALSE(sparks->isPlaying());
}

// One step at full force turns the blades 600 × 0.02 = 12 degrees. Blur alpha is the ratio less
// 0.2 and is not clamped, so a stopped engine gives -0.2.
TEST_F(RotorWorld, BladesAndBlurFollowTheEngineAndTheSoundStaysAudibleOnlyWithIt) {
    for (const float ratio : {1.0f, 0.0f}) {
        makeRotor(ratio);
        SceneObject* blur = world.createObject("Blur");
        blur->addComponent<MeshRenderer>()->setSharedMaterial(Material::create("Unlit"));
        rotor->BladesBlur = blur;
        SceneObject* engine = world.createObject("Engine");
        // Kept inactive until the parent and the audio source are in place, so HeliSounds wakes
        // with both there.
        engine->setActive(false);
        engine->transform().setParent(&root->transform());
        auto* source = engine->addComponent<AudioSource>();
        engine->addComponent<HeliSounds>();
        engine->setActive(true);
        step();
        EXPECT_NEAR(blur->getComponent<MeshRenderer>()->material()->color.a, ratio - 0.2f, 1e-5f);
        const float turned = Quaternion::angle(Quaternion::identity(), blades->transform().localRotation());
        EXPECT_NEAR(turned, ratio * 600.0f * kDt, 1e-2f);
        EXPECT_NEAR(source->volume(), ratio, 1e-5f);
        EXPECT_NEAR(source->pitch(), ratio + 0.1f, 1e-5f);
        world.destroy(root);
        step();
    }
}

TEST_F(RotorWorld, AStrikeLongerThanThreeSecondsShowsTheCrashPanelAndLoadsTheMenuFourSecondsLater) {
    world.registerScene("GameMenu", [](World& w) { w.createObject("MenuMarker"); });
    makeRotor(0.6f);
    step();
    // The helicopter is kinematic and the box static, so contact is unbroken, and 0.6 is below the
    // braking level, so the engine stays strong enough for the strike to go on.
    strike(0.0f);
    step(150);  // 3 s of strike
    EXPECT_FALSE(panel->activeSelf());
    step(5);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_NE(world.activeSceneName(), "GameMenu");
    // This makes 350 steps, 7 s since the strike began; the panel appeared after 3 s at the
    // earliest, so its 4 s cannot be over. Ten more steps cover the few by which it may have come
    // later.
    step(195);  // 3.9 s after the first start
    EXPECT_NE(world.activeSceneName(), "GameMenu");
    step(10);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

}  // namespace ak::test
