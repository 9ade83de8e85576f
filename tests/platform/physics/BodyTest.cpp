// Rigid bodies: the drag rule, gravity, force modes, kinematic against dynamic, mass from
// density, centre of mass, spin limits, interpolation and sleep.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"

namespace ak::test {
namespace {

class BodyTest : public PhysicsTest {};

// The object must already carry a Rigidbody, as the result is used unchecked. With gravity off,
// only what a test applies changes the velocity.
Rigidbody* floating(SceneObject* o) {
    auto* rb = o->getComponent<Rigidbody>();
    rb->setUseGravity(false);
    return rb;
}

TEST_F(BodyTest, DragMultipliesVelocityEachStep) {
    struct Case {
        float drag;
        float v0;
        int steps;
        float expected;
    };
    // max(0, 1 - drag × 0.02) per step: drag 2 at 10 m/s gives 9.6 after one step.
    const Case cases[] = {{2.0f, 10.0f, 1, 9.6f},  {2.0f, 10.0f, 3, 10.0f * 0.96f * 0.96f * 0.96f},
                          {0.0f, 10.0f, 5, 10.0f}, {1.0f, -5.0f, 2, -5.0f * 0.98f * 0.98f},
                          {50.0f, 10.0f, 1, 0.0f}, {80.0f, 10.0f, 1, 0.0f}};
    int i = 0;
    // Drag 50 makes the factor exactly 0. Drag 80 would make it -0.6 and throw the ball back at -6
    // m/s, so the last case shows that the factor is held at zero.
    for (const Case& c : cases) {
        auto* rb = floating(ball(indexed("b", i), {i * 10.0f, 10, 0}, 0.5f, 1.0f));
        rb->setDrag(c.drag);
        rb->setVelocity({c.v0, 0, 0});
        step(c.steps);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << "drag " << c.drag << " steps " << c.steps;
        // Each ball is removed, and a step run, before the next case starts.
        world.destroy(&rb->object());
        step();
        ++i;
    }
}

TEST_F(BodyTest, AngularDragFollowsTheSameRule) {
    auto* rb = floating(ball("spin", {0, 5, 0}, 0.5f, 1.0f));
    rb->setAngularDrag(2.0f);
    rb->setAngularVelocity({0, 5, 0});
    // One step multiplies by 1 - 2 × 0.02 = 0.96, which takes 5 to 4.8.
    step();
    EXPECT_NEAR(rb->angularVelocity().y, 4.8f, 1e-4f);
}

TEST_F(BodyTest, FallsUnderGravityAndGravityChangesAtRunTime) {
    auto* rb = ball("falling", {0, 10, 0}, 0.5f, 1.0f)->getComponent<Rigidbody>();
    rb->setAngularDrag(0);
    // Fifty steps make one second. The order within a step shows in the position: velocity first
    // falls 5.003 m, while position first would fall 4.807 m, far outside the tolerance.
    step(50);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    // Velocity first, then position, each step: 10 - 9.81 × 0.02² × (1 + 2 + ... + 50).
    EXPECT_NEAR(rb->transform().position().y, 10.0f - 9.81f * 0.0004f * 1275.0f, 1e-3f);
    physics.setGravity({0, 0, 0});
    // With gravity gone and no drag, the falling speed must stay as it was, neither growing nor
    // fading.
    step(10);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    physics.setGravity({2, 0, 0});
    // Gravity may point any way: 2 m/s² along x for one second gives 2 m/s.
    step(50);
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-3f);
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;  // x velocity after one step, mass 2, push 10
    };
    // Mass 2 keeps the four results apart: 0.1, 0.2, 5 and 10. With mass 1, Force could not be
    // told from Acceleration, nor Impulse from VelocityChange.
    const Case cases[] = {{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                          {ForceMode::Acceleration, 10.0f * 0.02f},
                          {ForceMode::Impulse, 10.0f / 2.0f},
                          {ForceMode::VelocityChange, 10.0f}};
    int i = 0;
    for (const Case& c : cases) {
        // The bodies stay in the world, so they are set 20 m apart; at these speeds they drift
        // less than a metre and never meet.
        auto* rb = floating(ball(indexed("f", i), {i * 20.0f, 10, 0}, 0.5f, 2.0f));
        rb->addForce({10, 0, 0}, c.mode);
        // Forces act in the step, not at the call.
        EXPECT_FLOAT_EQ(rb->velocity().x, 0.0f);
        step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << int(c.mode);
        // No new push before this step, so a force that was kept and applied again would show as a
        // further gain.
        step();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "a push lasts one step";
        ++i;
    }
}

TEST_F(BodyTest, RelativeForcesAndTorquesUseTheBodyAxes) {
    SceneObject* o = ball("turned", {0, 10, 0}, 0.5f, 1.0f);
    o->transform().setRotation(Quaternion::euler(0, 90, 0));  // forward is now +x
    auto* rb = floating(o);
    // Drag would take a little off the spin in the step and blur the expected 1 rad/s.
    rb->setAngularDrag(0);
    rb->addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    rb->addRelativeTorque({0, 0, 1}, ForceMode::VelocityChange);  // about its forward, i.e. world +x
    step();
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 0.0f, 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-3f);
}

TEST_F(BodyTest, ForceAtAPositionAlsoTurns) {
    auto* rb = floating(box("plank", {0, 10, 0}, {4, 0.2f, 0.2f}, 1.0f));
    rb->setAngularDrag(0);
    // Pushing the right end forward turns forward toward left: a negative turn about up.
    rb->addForceAtPosition({0, 0, 1}, {2, 10, 0}, ForceMode::Impulse);
    step();
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    // The sign is checked first, on its own, so a turn the wrong way is reported plainly. The size
    // checked next is about -1.5 rad/s.
    EXPECT_LT(rb->angularVelocity().y, -0.1f);
    // A box of 4 × 0.2 × 0.2 and 1 kg: I about y = (16 + 0.04) / 12; ω = r × J / I.
    EXPECT_NEAR(rb->angularVelocity().y, -2.0f / ((16.0f + 0.04f) / 12.0f), 0.02f);
}

TEST_F(BodyTest, AngularSpeedIsCappedByMaxAngularVelocity) {
    auto* rb = floating(ball("spinner", {0, 10, 0}, 0.5f, 1.0f));
    rb->setAngularDrag(0);
    rb->setAngularVelocity({0, 20, 0});
    // The limit has not been set, so this shows the default of 7 rad/s cutting 20 down within one
    // step.
    step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.0f, 1e-3f);
    // The same spin passes whole under the higher limit, so the cut above came from the limit and
    // not from the step.
    rb->setMaxAngularVelocity(50);
    rb->setAngularVelocity({0, 20, 0});
    step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 20.0f, 1e-3f);
}

TEST_F(BodyTest, DynamicBodyDrivesItsTransformAndWritingTheTransformMovesIt) {
    ground();
    auto* rb = box("crate", {0, 3, 0}, {1, 1, 1}, 10.0f)->getComponent<Rigidbody>();
    step(150);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
    // After a step the body and the object it drives must agree on the pose.
    EXPECT_NEAR(rb->position().y, rb->transform().position().y, 1e-5f);
    // Game code moves it: the body goes there and falls again from there.
    rb->transform().setPosition({5, 4, 0});
    // A body that ignored the written pose would put the crate back at x = 0 in this step.
    step();
    EXPECT_NEAR(rb->position().x, 5.0f, 1e-4f);
    // The crate was at rest, so one step of falling costs only about 0.004 m. A much lower value
    // would mean that the old pose or speed had leaked in.
    EXPECT_GT(rb->position().y, 3.9f);
    step(150);
    EXPECT_NEAR(rb->transform().position().x, 5.0f, 0.01f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndParentAndPushesDynamicOnes) {
    ground();
    SceneObject* carrier = world.createObject("Carrier");
    // Hung under the carrier, so that moving the parent alone changes the pusher's world position.
    SceneObject* pusher = box("Pusher", {0, 0.5f, 0}, {1, 1, 1}, 5.0f, &carrier->transform());
    auto* kin = pusher->getComponent<Rigidbody>();
    kin->setKinematic(true);
    auto* crate = box("Crate", {2, 0.5f, 0}, {1, 1, 1}, 1.0f)->getComponent<Rigidbody>();
    step(20);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f) << "no gravity for a kinematic body";
    // Move the parent, 2 cm a step, toward the crate: the kinematic body follows and pushes.
    for (int i = 0; i < 100; ++i) {
        // Positions are absolute, not added up, so the hundredth step puts the carrier at exactly
        // x = 2.
        carrier->transform().setPosition({0.02f * float(i + 1), 0, 0});
        step();
    }
    EXPECT_NEAR(kin->position().x, 2.0f, 1e-4f);
    // The pusher's front face ends at x = 2.5 and the crate is half a metre deep from its centre,
    // so the crate must be near 3 or beyond; 2.9 leaves room for slight overlap.
    EXPECT_GT(crate->position().x, 2.9f) << "the crate was pushed ahead";
    // 0.02 m in a step of 0.02 s is 1 m/s, though no velocity was ever set.
    EXPECT_NEAR(kin->velocity().x, 1.0f, 0.05f) << "a kinematic body's velocity comes from its motion";
    // Free it: now it falls off its support like any body.
    pusher->transform().setPosition({20, 5, 0});
    // Set free only after being moved well away from the crate, so nothing but the ground stops
    // its fall. Two seconds are ample for 4.5 m.
    kin->setKinematic(false);
    step(100);
    EXPECT_NEAR(kin->position().y, 0.5f, 0.03f);
}

TEST_F(BodyTest, DensitySetsMassFromColliderVolume) {
    SceneObject* o = box("block", {0, 10, 0}, {2, 1, 1}, 1.0f);
    auto* rb = o->getComponent<Rigidbody>();
    // The box holds 2 m³, so 500 kg/m³ gives 1000 kg.
    rb->setDensity(500.0f);
    EXPECT_NEAR(rb->mass(), 1000.0f, 1e-2f);
    // A child collider adds its volume; the object's scale counts.
    SceneObject* child = world.createObject("ball", &o->transform());
    child->transform().setLocalPosition({0, 1, 0});
    child->addComponent<SphereCollider>()->setRadius(0.5f);
    o->transform().setLocalScale({2, 2, 2});
    step();
    // The density is given again after every change to the shapes, so each mass checked comes from
    // the colliders as they are then. Scale 2 makes the box 2 × 8 = 16 m³ and the ball about 4.19
    // m³, some 202 kg at density 10.
    rb->setDensity(10.0f);
    const float sphere = 4.0f / 3.0f * kPi * 1.0f;  // radius 0.5 × 2
    EXPECT_NEAR(rb->mass(), 10.0f * (2.0f * 8.0f + sphere), 0.05f);
    // Triggers weigh nothing.
    child->getComponent<SphereCollider>()->setIsTrigger(true);
    rb->setDensity(10.0f);
    EXPECT_NEAR(rb->mass(), 160.0f, 0.05f);
}

TEST_F(BodyTest, DensityWithoutVolumeKeepsTheMassAndSaysWhy) {
    SceneObject* o = world.createObject("bare");
    auto* rb = o->addComponent<Rigidbody>();
    rb->setMass(3.0f);
    log::Capture cap;
    rb->setDensity(100.0f);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_TRUE(cap.contains("no collider with a volume"));
    // A negative mass is refused, and the last good value stays.
    rb->setMass(-1.0f);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    // One bad component must not reach the solver, where it would spread to the velocity and then
    // to the pose.
    rb->addForce({NAN, 0, 0});
    step();
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
    // One warning for each refused call: the density, the mass and the force. The capture was
    // opened after the valid mass was set.
    EXPECT_EQ(cap.count(log::Level::Warning), 3);
}

TEST_F(BodyTest, CentreOfMassIsWeightedByVolumeUnlessSet) {
    SceneObject* o = box("dumbbell", {0, 10, 0}, {1, 1, 1}, 1.0f);
    SceneObject* other = box("far end", {3, 10, 0}, {2, 2, 2}, 0.0f, &o->transform());
    (void)other;
    auto* rb = floating(o);
    step();
    // Volumes 1 and 8 at x = 0 and 3.
    EXPECT_NEAR(rb->centerOfMass().x, 3.0f * 8.0f / 9.0f, 1e-4f);
    // The object stands unturned at x = 0, so the local and the world value of x are the same
    // here.
    EXPECT_NEAR(rb->worldCenterOfMass().x, 3.0f * 8.0f / 9.0f, 1e-4f);
    // A centre set by hand replaces the weighted one of about 2.67 instead of being averaged with
    // it.
    rb->setCenterOfMass({1, 0, 0});
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-4f);
    // A push through the centre of mass does not turn the body.
    rb->addForceAtPosition({0, 0, 5}, rb->worldCenterOfMass(), ForceMode::Impulse);
    step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, 0.0f, 1e-4f) << "the object's origin stays where it was";
}

TEST_F(BodyTest, FrozenRotationDoesNotTurn) {
    auto* rb = floating(box("stiff", {0, 10, 0}, {4, 0.2f, 0.2f}, 1.0f));
    rb->setFreezeRotation(true);
    // The same push on the same plank turns a free body at about -1.5 rad/s in the test above.
    // Here only the straight motion may remain.
    rb->addForceAtPosition({0, 0, 1}, {2, 10, 0}, ForceMode::Impulse);
    step(5);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-6f);
    EXPECT_TRUE(Quaternion::sameRotation(rb->rotation(), Quaternion::identity()));
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
}

TEST_F(BodyTest, InterpolatedBodyShowsAPoseBetweenSteps) {
    auto* rb = floating(ball("smooth", {0, 10, 0}, 0.5f, 1.0f));
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);
    rb->setVelocity({1, 0, 0});
    world.runFrames(4, 0.02);  // poses at x = 0.06 and 0.08 after four steps
    world.frame(0.01);         // half a step on, no new step
    // The body itself holds the newest step's pose; only the transform is blended, halfway from
    // 0.06 to 0.08.
    EXPECT_NEAR(rb->position().x, 0.08f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().x, 0.07f, 1e-4f);
    world.frame(0.01);  // a step: the shown pose is the newest one
    // With no time left over the blend is at its start, 0.08, one step behind the body's own 0.10.
    EXPECT_NEAR(rb->transform().position().x, 0.08f, 1e-4f);
    EXPECT_NEAR(rb->position().x, 0.10f, 1e-4f);
}

TEST_F(BodyTest, RestingBodySleepsAndAForceWakesIt) {
    ground();
    // Starts 0.1 m above its resting height, so it must land and settle before it can sleep; 300
    // steps give it six seconds.
    auto* rb = box("sleeper", {0, 0.6f, 0}, {1, 1, 1}, 1.0f)->getComponent<Rigidbody>();
    step(300);
    EXPECT_TRUE(rb->isSleeping());
    Vector3 p = rb->position();
    step(10);
    EXPECT_TRUE(Vector3::samePosition(rb->position(), p));
    // 500 N on 1 kg for one step adds 10 m/s, less about 0.2 for gravity, so the upward speed
    // clears the limit by far.
    rb->addForce({0, 500, 0});
    step();
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_GT(rb->velocity().y, 1.0f);
}

TEST_F(BodyTest, DisablingABodyLeavesItsCollidersStaticAndKeepsItsMotion) {
    auto* rb = floating(box("paused", {0, 10, 0}, {1, 1, 1}, 1.0f));
    rb->setVelocity({2, 0, 0});
    step(5);
    rb->setEnabled(false);
    Vector3 p = rb->transform().position();
    step(5);
    EXPECT_TRUE(Vector3::samePosition(rb->transform().position(), p));
    RaycastHit hit;
    // The ray comes straight down from above the box, so the box is the first thing it meets: its
    // collider still counts although the body is off.
    ASSERT_TRUE(physics.raycast({p.x, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody, nullptr) << "its collider is a static one now";
    rb->setEnabled(true);
    // Read before any step, so the speed was kept through the pause and not built up again.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
    step();
    // One step at 2 m/s is 0.04 m from where the body was paused; the five disabled steps are not
    // caught up.
    EXPECT_NEAR(rb->transform().position().x, p.x + 0.04f, 1e-4f);
}

}  // namespace
}  // namespace ak::test
