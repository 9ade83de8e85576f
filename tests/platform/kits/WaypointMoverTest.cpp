// The waypoint follower: pace along the path, bounded turning, standing still for every reason
// it should, following a linked manager's "suspended" field, a moving target, and looping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {
namespace {

// Stands in for the route manager: the mover knows it only by its "suspended" field.
class FakeManager : public Component {
public:
    // Starts true, so merely linking a fresh manager is enough to hold the mover; the "manager
    // suspended" case sets nothing else.
    bool suspended = true;
    static void reflect(TypeBuilder<FakeManager>& t) { t.field("suspended", &FakeManager::suspended); }
};

// Has a field of the right name but the wrong type. If the mover matched by name alone and
// converted the value, 1 would read as true and the walker would stand still.
class NoFlagManager : public Component {
public:
    int suspended = 1;  // not a boolean: must not be mistaken for the flag
    static void reflect(TypeBuilder<NoFlagManager>& t) { t.field("suspended", &NoFlagManager::suspended); }
};

class WaypointMoverTest : public ::testing::Test {
protected:
    // At the default speed of 1.3 m/s one frame covers 0.13 m. The expected positions below are
    // multiples of that: 0.26 after two frames, 0.39 after three.
    static constexpr double kDt = 0.1;
    // Runs before each test, so the component types are known by name before any object receives
    // one.
    void SetUp() override {
        registerComponent<WaypointMover>("WaypointMover");
        registerComponent<FakeManager>("FakeManager");
        registerComponent<NoFlagManager>("NoFlagManager");
    }
    // Returns the parent object; its children, in the order they are created, are the points to
    // walk. An empty list gives a holder without children.
    SceneObject* path(const std::vector<Vector3>& points) {
        SceneObject* holder = world.createObject("Path");
        for (size_t i = 0; i < points.size(); ++i) {
            std::string name = "P";  // spelled out: g++ 12 warns falsely on "P" + std::to_string(i)
            name += std::to_string(i);
            SceneObject* p = world.createObject(name, &holder->transform());
            p->transform().setPosition(points[i]);
        }
        return holder;
    }
    // The path is linked after the component is added but before any frame runs, so the mover's
    // first update already sees it.
    WaypointMover* walker(SceneObject* holder, const Vector3& at = {}) {
        SceneObject* o = world.createObject("Walker");
        o->transform().setPosition(at);
        auto* m = o->addComponent<WaypointMover>();
        m->waypoints = holder;
        return m;
    }
    void frames(int n) { world.runFrames(n, kDt); }
    static float yaw(const Transform& t) { return t.eulerAngles().y; }

    World world;
};

TEST_F(WaypointMoverTest, WalksThePathInOrderAtWalkingPaceAndStopsAtTheEnd) {
    // An L: 2 m north, then 2 m east. Arc length s maps to a point on it.
    WaypointMover* m = walker(path({{0, 0, 2}, {2, 0, 2}}));
    // The second leg is clamped at 2 m, so any arc length beyond 4 m maps to the end of the path.
    // For example, s = 2.6 gives {0.6, 0, 2}.
    auto onPath = [](float s) {
        return s <= 2.0f ? Vector3{0, 0, s} : Vector3{std::min(s - 2.0f, 2.0f), 0, 2};
    };
    EXPECT_FLOAT_EQ(m->speed, 1.3f);
    EXPECT_TRUE(m->isMoving());
    for (int frame = 1; frame <= 40; ++frame) {
        frames(1);
        // Worked out from the frame number rather than summed, so the expectation gathers no
        // error. Frame 16 gives 2.08 m: the step that crosses the corner must spend its last 0.08
        // m on the second leg instead of stopping at the point.
        const float s = 1.3f * float(kDt) * float(frame);
        const Vector3 at = m->transform().position();
        ASSERT_LT(Vector3::distance(at, onPath(s)), 1e-4f) << "frame " << frame;
        // Frame 30 is at 3.9 m and still moving; frame 31 would be at 4.03 m, so the walk ends
        // there, in the same frame that reaches the last point.
        ASSERT_EQ(m->isMoving(), s < 4.0f - 1e-4f) << "frame " << frame;
    }
    EXPECT_TRUE(m->hasArrived());
    // One past the last index: with two points, 2 means that both have been passed.
    EXPECT_EQ(m->currentIndex, 2);
    frames(5);
    EXPECT_TRUE(Vector3::samePosition(m->transform().position(), {2, 0, 2}));
}

TEST_F(WaypointMoverTest, TurnsTowardsThePointAheadAtABoundedRate) {
    // The point is 10 m off and the 13 frames below cover only 1.69 m, so the wanted heading stays
    // at +x, a yaw of 90 degrees, all the while.
    WaypointMover* m = walker(path({{10, 0, 0}}));
    m->turnSpeed = 90.0f;  // 9 degrees a frame
    m->transform().setRotation(Quaternion::identity());
    float last = 0.0f;
    for (int i = 1; i <= 10; ++i) {
        frames(1);
        const float now = yaw(m->transform());
        // Compares with the previous frame, not the start, so one jump followed by slow turning
        // would fail even if the total came out right.
        EXPECT_NEAR(now - last, 9.0f, 1e-3f) << "frame " << i;
        last = now;
    }
    // Without a stop at the wanted heading, three more frames would bring the yaw to 117 degrees.
    frames(3);
    EXPECT_NEAR(yaw(m->transform()), 90.0f, 1e-3f) << "settles facing the point, no further";
    // Points above or below do not tip the figure over.
    m->transform().setPosition({10, 0, 0});
    // From {10, 0, 0} this point is 5 m up and 5 m ahead, so facing it fully would pitch the
    // figure by 45 degrees. It is about 7.1 m away and 20 frames cover 2.6 m, so the walker is
    // still heading for it when checked.
    SceneObject* up = path({{10, 5, 5}});
    m->waypoints = up;
    // The index belongs to the mover, not to the path, so it is set by hand to begin at the new
    // path's first point.
    m->currentIndex = 0;
    frames(20);
    const Vector3 e = m->transform().eulerAngles();
    // Angles may come back just under 360. Shifting by 180 around the remainder turns 359.999 into
    // -0.001, which then counts as near zero.
    EXPECT_NEAR(std::fmod(e.x + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
}

TEST_F(WaypointMoverTest, StandsStillWhenItShould) {
    // Each change is applied to a walker that would otherwise walk, before its first frame. The
    // log text is matched as a part of the line.
    struct Case {
        const char* name;
        std::function<void(WaypointMover&, World&)> set;
        const char* logLine;  // expected once, or null
    };
    const Case cases[] = {
        {"disabled", [](WaypointMover& m, World&) { m.setEnabled(false); }, nullptr},
        {"object inactive", [](WaypointMover& m, World&) { m.object().setActive(false); }, nullptr},
        {"own flag suspended", [](WaypointMover& m, World&) { m.suspended = true; }, nullptr},
        {"manager suspended",
         [](WaypointMover& m, World& w) {
             m.gameManager = w.createObject("Manager")->addComponent<FakeManager>();
         },
         nullptr},
        {"speed zero", [](WaypointMover& m, World&) { m.speed = 0.0f; }, "speed must be a positive number"},
        {"speed not a number", [](WaypointMover& m, World&) { m.speed = std::nanf(""); },
         "speed must be a positive"},
        {"no path", [](WaypointMover& m, World&) { m.waypoints.reset(); }, "no points and no target"},
        {"empty path", [](WaypointMover& m, World& w) { m.waypoints = w.createObject("Empty"); },
         "no points and no target"},
    };
    for (const Case& c : cases) {
        // The start is neither the point nor the origin, so a step towards the path and a reset to
        // zero would both show.
        WaypointMover* m = walker(path({{0, 0, 5}}), {1, 0, 1});
        c.set(*m, world);
        // Opened after the change and before the frames, so it counts what five updates log; a
        // warning repeated in each update would give 5.
        log::Capture cap;
        frames(5);
        EXPECT_TRUE(Vector3::samePosition(m->transform().position(), {1, 0, 1})) << c.name;
        EXPECT_FALSE(m->isMoving()) << c.name;
        // Standing still is not arriving: even with no path at all the mover must not claim to be
        // at the end.
        EXPECT_FALSE(m->hasArrived()) << c.name;
        if (c.logLine)
            EXPECT_EQ(cap.countContaining(c.logLine), 1) << c.name << ": one line, not one a frame";
        else
            EXPECT_EQ(cap.count(log::Level::Warning), 0) << c.name;
        // Removed before the next case, as a walker left over could log into the next capture and
        // spoil its count.
        world.destroy(&m->object());
        frames(1);
    }
}

TEST_F(WaypointMoverTest, FollowsTheLinkedManagersFlagFrameByFrame) {
    WaypointMover* m = walker(path({{0, 0, 100}}));
    auto* manager = world.createObject("Manager")->addComponent<FakeManager>();
    m->gameManager = manager;
    // The two flags disagree on purpose: if the mover used its own, it would walk in the frames
    // below.
    m->suspended = false;  // the manager's flag wins over the mover's own
    frames(3);
    EXPECT_FLOAT_EQ(m->transform().position().z, 0.0f);
    EXPECT_TRUE(m->suspended) << "the mover shows the manager's flag";
    manager->suspended = false;
    EXPECT_TRUE(m->isMoving()) << "read at once, not at the mover's next update";
    frames(2);
    // Only the two frames since the release count. The three suspended ones are not made up for,
    // which would give 0.65.
    EXPECT_NEAR(m->transform().position().z, 0.26f, 1e-4f);
    manager->suspended = true;
    EXPECT_FALSE(m->isMoving());
    frames(2);
    EXPECT_NEAR(m->transform().position().z, 0.26f, 1e-4f);
    // A manager that went away leaves the mover's own flag, as last copied.
    world.destroy(&manager->object());
    frames(1);
    // The last value copied was true, so losing the manager does not by itself set the walker
    // going.
    EXPECT_TRUE(m->suspended);
    m->suspended = false;
    frames(1);
    // Three walking frames in all, two before and one after the manager: 3 × 0.13 m. Clearing the
    // mover's own flag works now because no manager overrides it.
    EXPECT_NEAR(m->transform().position().z, 0.39f, 1e-4f);
}

TEST_F(WaypointMoverTest, AManagerWithoutABooleanFlagIsReportedOnceAndTheOwnFlagHolds) {
    WaypointMover* m = walker(path({{0, 0, 100}}));
    m->gameManager = world.createObject("Manager")->addComponent<NoFlagManager>();
    log::Capture cap;
    frames(3);
    EXPECT_EQ(cap.countContaining("no boolean field \"suspended\""), 1);
    // The mover's own flag was left at its default, so all three frames are walked despite the
    // manager's 1.
    EXPECT_NEAR(m->transform().position().z, 0.39f, 1e-4f);
}

TEST_F(WaypointMoverTest, WalksOnToAMovingTargetAndArrivesOnlyWhenThere) {
    SceneObject* door = world.createObject("Door");
    door->transform().setPosition({0, 0, 3});
    WaypointMover* m = walker(path({{0, 0, 1}}));
    m->target = door;
    frames(10);  // 1.3 m: past the point, on the way to the door
    // The path's only point is passed, yet that is not arrival: with a target set, the target is
    // the real end.
    EXPECT_EQ(m->currentIndex, 1);
    EXPECT_FALSE(m->hasArrived());
    door->transform().setPosition({1, 0, 2});  // the door moved: the walker heads for where it is
    // From z = 1.3 the door is about 1.22 m away, well within the 2.6 m these frames allow.
    frames(20);
    EXPECT_TRUE(m->hasArrived());
    EXPECT_FALSE(m->isMoving());
    EXPECT_TRUE(Vector3::samePosition(m->transform().position(), {1, 0, 2}))
        << "walks right up when the step allows";
    // The target moves by 0.04 m only, which the mover still treats as having arrived.
    door->transform().setPosition({1, 0, 2.04f});
    frames(1);
    EXPECT_TRUE(Vector3::samePosition(m->transform().position(), {1, 0, 2}))
        << "a drift within reach is no reason to walk";
    door->transform().setPosition({1, 0, 4});
    // Asked with no frame in between, so the answer must come from where the target is now, not
    // from a stored result.
    EXPECT_FALSE(m->hasArrived());
    EXPECT_TRUE(m->isMoving()) << "follows the target when it moves off again";
    frames(20);
    // Fifteen steps cover 1.95 m of the 2 m, leaving about 0.05 m, so the walker may rightly stop
    // just short. The check therefore allows the arrival distance plus a little rounding.
    EXPECT_LE(Vector3::distance(m->transform().position(), {1, 0, 4}), m->arriveDistance + 1e-5f);
    EXPECT_TRUE(m->hasArrived());
}

TEST_F(WaypointMoverTest, ALoopingPathNeverEnds) {
    WaypointMover* m = walker(path({{0, 0, 1}, {0, 0, 0}}));
    m->loop = true;
    for (int i = 0; i < 50; ++i) {
        frames(1);
        const Vector3 p = m->transform().position();
        // The points lie at z = 1 and z = 0, so a step that passes one must turn back with what is
        // left of it, never run on beyond.
        ASSERT_GE(p.z, -1e-4f);
        ASSERT_LE(p.z, 1.0f + 1e-4f);
        ASSERT_TRUE(m->isMoving());
    }
    EXPECT_FALSE(m->hasArrived());
    // 50 frames of 0.13 m is 6.5 m: three laps of 2 m and half a metre out again.
    EXPECT_NEAR(m->transform().position().z, 0.5f, 1e-3f);
    // Points on top of each other cannot hang the loop.
    WaypointMover* stuck = walker(path({{0, 0, 0}, {0, 0, 0}}));
    // Legs of no length use up none of a frame's distance, so a mover that keeps going until the
    // distance is spent would never return. That the frames below finish at all is the main check.
    stuck->loop = true;
    frames(3);
    EXPECT_TRUE(Vector3::samePosition(stuck->transform().position(), {0, 0, 0}));
}

}  // namespace
}  // namespace ak
