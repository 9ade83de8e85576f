// The walking motor on flat ground, ramps, kerbs and against walls, and the gait it shows.
#include <cmath>

#include "CharacterTestSupport.h"
#include "platform/animation/Animator.h"

namespace ak::test {
namespace {

using CharacterMotorTest = CharacterWorld;

// Degrees from +z towards +x, from -180 to 180: x goes in as atan2's first argument, so {0, 0, 1}
// gives 0 and {1, 0, 0} gives 90. The ends of the range are the same direction, which is why
// headings are compared through math::deltaAngle and not subtracted.
float heading(const Quaternion& q) {
    Vector3 f = q * Vector3::forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

TEST_F(CharacterMotorTest, WalksAndRunsAtTheirSpeedsWithTheFeetOnTheGroundFacingTheWay) {
    struct Case {
        bool run;
        float speed;
        Vector3 direction;
    } cases[] = {{false, 1.5f, {1, 0, 0}}, {true, 4.5f, {0, 0, -1}}, {false, 1.5f, {0.6f, 0, 0.8f}}};
    ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run ? "running" : "walking");
        SceneObject* w = walker({0, 0, 0});
        CharacterMotor& m = motorOf(w);
        m.move(c.direction, c.run);
        frames(50);  // up to speed and turned round
        const Vector3 from = bodyOf(w).position();
        frames(100);
        const Vector3 to = bodyOf(w).position();
        // Height is left out so that only level travel counts towards the speed and the direction.
        const Vector3 moved{to.x - from.x, 0, to.z - from.z};
        // 100 frames of 0.02 s are 2 s, so half the distance is metres per second. For the walk
        // the 3% leaves 1.455 to 1.545.
        EXPECT_NEAR(moved.magnitude() / 2.0f, c.speed, c.speed * 0.03f);
        EXPECT_GT(Vector3::dot(moved.normalized(), c.direction), 0.999f);
        EXPECT_NEAR(to.y, 0.0f, 0.01f) << "feet on the ground";
        EXPECT_TRUE(m.isGrounded());
        EXPECT_NEAR(math::deltaAngle(heading(bodyOf(w).rotation()),
                                     std::atan2(c.direction.x, c.direction.z) * kRad2Deg),
                    0.0f, 0.5f);
        const Vector3 up = bodyOf(w).rotation() * Vector3::up();
        EXPECT_GT(up.y, 0.9999f) << "stays upright";
        world.destroy(w);
        // A frame runs after the destroy so that the old walker is gone before the next one is put
        // on the same spot.
        frames(1);
    }
}

TEST_F(CharacterMotorTest, TurnsNoFasterThanItsTurnSpeed) {
    ground();
    SceneObject* w = walker({0, 0, 0}, 0.0f);
    CharacterMotor& m = motorOf(w);
    m.move({0, 0, -1}, false);  // straight behind
    float last = heading(bodyOf(w).rotation());
    float turned = 0.0f;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        float now = heading(bodyOf(w).rotation());
        float step = std::fabs(math::deltaAngle(last, now));
        // The most one frame may turn is turnSpeed times 0.02 s, plus half a degree of slack.
        EXPECT_LE(step, m.turnSpeed * kStep + 0.5f) << "frame " << i;
        // Steps are summed without their sign, so swinging 5 degrees too far and back would total
        // 190 and fail the last check, although the final heading is right.
        turned += step;
        last = now;
    }
    EXPECT_NEAR(std::fabs(math::deltaAngle(heading(bodyOf(w).rotation()), 180.0f)), 0.0f, 0.5f);
    EXPECT_NEAR(turned, 180.0f, 1.0f) << "one turn, no overshoot and back";
}

TEST_F(CharacterMotorTest, WalksUpAndDownRampsItCanClimbButNotUpSteepGround) {
    struct Case {
        // Rise over run: 0.08 is about 5 degrees, 0.5 about 27 and 1.8 about 61.
        float grade;
        bool climbs;
    } cases[] = {{0.08f, true}, {0.5f, true}, {1.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        SceneObject* r = ramp(c.grade);
        // The ramp's surface is y = grade * z, so with grade 0.5 the feet start at y = -1.5 for z
        // = -3. A start above or below it would mix a fall or an overlap into the result.
        const Vector3 start{0, c.grade * -3.0f, -3.0f};  // standing on the surface
        SceneObject* w = walker(start);
        CharacterMotor& m = motorOf(w);
        m.move({0, 0, 1}, false);
        frames(150);
        const Vector3 p = bodyOf(w).position();
        if (c.climbs) {
            // 150 frames are 3 s, in which a walk at 1.5 m/s covers 4.5 m on the level; 85% of
            // that is 3.825 m along z.
            EXPECT_GT(p.z - start.z, 0.85f * 1.5f * 3.0f) << "kept most of its pace";
            EXPECT_NEAR(p.y, c.grade * p.z, 0.03f) << "feet on the ramp";
            EXPECT_TRUE(m.isGrounded());
            // And back down without leaving the surface.
            m.move({0, 0, -1}, true);
            // Grounding is sampled after each frame, because a short hop on the way down would not
            // show in the final position.
            bool airborne = false;
            for (int i = 0; i < 60; ++i) {
                frames(1);
                airborne = airborne || !m.isGrounded();
            }
            EXPECT_FALSE(airborne);
            EXPECT_NEAR(bodyOf(w).position().y, c.grade * bodyOf(w).position().z, 0.03f);
        } else {
            EXPECT_LT(p.y - start.y, 0.5f) << "did not walk up the steep ground";
            EXPECT_FALSE(m.isGrounded());
        }
        world.destroy(w);
        world.destroy(r);
        frames(1);
    }
}

TEST_F(CharacterMotorTest, StepsOverKerbsAndIsStoppedByWallsAndParkedVehicles) {
    struct Case {
        const char* name;
        float bottom, height;  // of the obstacle, above the ground
        bool kinematicBody;
        bool passes;
    } cases[] = {
        {"kerb", 0.0f, 0.15f, false, true},
        {"wall", 0.0f, 3.0f, false, false},
        {"parked bus", 0.6f, 2.6f, true, false},
        {"low block", 0.0f, 0.6f, false, false},
    };
    ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From z = 2 on, 30 m deep.
        SceneObject* o = box(c.name, {0, c.bottom + c.height * 0.5f, 17.0f}, {6, c.height, 30});
        if (c.kinematicBody) o->addComponent<Rigidbody>()->setKinematic(true);
        SceneObject* w = walker({0, 0, 0});
        CharacterMotor& m = motorOf(w);
        m.move({0, 0, 1}, true);
        frames(150);
        const Vector3 p = bodyOf(w).position();
        if (c.passes) {
            // The kerb begins at z = 2, so 5 is well onto its top and the height check below is
            // not made at the edge.
            EXPECT_GT(p.z, 5.0f);
            EXPECT_NEAR(p.y, c.height, 0.02f) << "feet on top";
        } else {
            // The walker's origin has to stay 0.3 m short of the face at z = 2; with 3 cm of slack
            // the limit is 1.73.
            EXPECT_LT(p.z, 2.0f - 0.3f + 0.03f) << "the capsule stops at the face";
            EXPECT_GT(p.z, 1.0f) << "it did walk up to it";
            EXPECT_LT(m.groundSpeed(), 0.2f);
            EXPECT_NEAR(p.y, 0.0f, 0.02f);
        }
        if (c.kinematicBody) {
            EXPECT_TRUE(
                Vector3::samePosition(o->transform().position(), {0, c.bottom + c.height * 0.5f, 17.0f}))
                << "a parked vehicle is not pushed";
        }
        world.destroy(w);
        world.destroy(o);
        frames(1);
    }
}

TEST_F(CharacterMotorTest, FallsWhenWalkingOffAnEdgeAndLandsStanding) {
    box("Ledge", {0, 1.5f, 0}, {4, 1, 4});  // top at y = 2
    ground();
    SceneObject* w = walker({0, 2.0f, 0});
    CharacterMotor& m = motorOf(w);
    frames(10);
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(bodyOf(w).position().y, 2.0f, 0.02f);
    // The ledge ends at z = 2. Three seconds at 1.5 m/s are about 4.5 m, enough to go over the
    // edge, land and still pass z = 3.
    m.move({0, 0, 1}, false);
    bool fell = false;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        fell = fell || !m.isGrounded();
    }
    EXPECT_TRUE(fell);
    EXPECT_TRUE(m.isGrounded());
    EXPECT_NEAR(bodyOf(w).position().y, 0.0f, 0.02f);
    EXPECT_GT(bodyOf(w).position().z, 3.0f);
}

TEST_F(CharacterMotorTest, DisablingStopsTheFigureAndShowsItStanding) {
    ground();
    // The other tests give the walker no controller; this one needs it for the state names and the
    // Forward parameter read below.
    SceneObject* w = walker({0, 0, 0}, 0.0f, characterController());
    CharacterMotor& m = motorOf(w);
    auto* anim = w->getComponent<Animator>();
    m.move({0, 0, 1}, false);
    frames(60);
    // Forward is the speed as a share of the running speed: 1.5 / 4.5 is about 0.33 for the walk,
    // and 1 for the run.
    EXPECT_NEAR(anim->getFloat("Forward"), 1.5f / 4.5f, 0.02f);
    EXPECT_TRUE(anim->currentStateInfo(0).isName("walk"));
    m.move({0, 0, 1}, true);
    frames(60);
    EXPECT_NEAR(anim->getFloat("Forward"), 1.0f, 0.02f);
    EXPECT_TRUE(anim->currentStateInfo(0).isName("run"));

    m.setEnabled(false);
    // Read before another frame runs, so setEnabled itself has to clear the parameter and the
    // direction.
    EXPECT_EQ(anim->getFloat("Forward"), 0.0f);
    EXPECT_EQ(m.moveDirection().sqrMagnitude(), 0.0f) << "no stale input for when it comes back";
    frames(1);
    EXPECT_LT(motorOf(w).groundSpeed(), 0.01f);
    frames(30);
    EXPECT_TRUE(anim->currentStateInfo(0).isName("idle1"));
    m.setEnabled(true);
    const Vector3 at = bodyOf(w).position();
    frames(30);
    const Vector3 now = bodyOf(w).position();
    // Only level distance is compared here; height has its own check on the next line.
    EXPECT_LT(Vector3::distance({at.x, 0, at.z}, {now.x, 0, now.z}), 0.01f) << "stands until told to move";
    EXPECT_NEAR(now.y, 0.0f, 0.01f) << "the feet back on the ground";
}

TEST_F(CharacterMotorTest, BadDirectionStandsStillWithALogLine) {
    ground();
    SceneObject* w = walker({0, 0, 0});
    CharacterMotor& m = motorOf(w);
    // The capture has to exist before move is called, since the log line is expected from the call
    // itself.
    log::Capture cap;
    m.move({NAN, 0, 1}, false);
    EXPECT_TRUE(cap.contains("not a number"));
    frames(20);
    // In these 0.4 s a walk at full speed would cover 0.6 m, so 1 cm tells standing from walking.
    EXPECT_LT(Vector3::distance(bodyOf(w).position(), {0, 0, 0}), 0.01f);
}

}  // namespace
}  // namespace ak::test
