// The figures' animation switches: the moving and standing states follow the waypoint follower in
// the same frame, a current state goes on rather than restarting, the jump always restarts, and
// the operations reach the animator by name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/World.h"
#include "world/Anime.h"
#include "world/BicycleRun.h"
#include "world/CharacterWalk.h"
#include "world/WorldTypes.h"

namespace ak {
namespace {

// States only keep time here; which clip they would show does not matter to the switches.
constexpr const char* kController = R"({
  "version": 1, "name": "figure", "parameters": [],
  "layers": [{"name": "Base", "defaultState": "idle1", "states": [
    {"name": "idle1", "length": 5, "loop": true},
    {"name": "walk", "length": 1, "loop": true},
    {"name": "run", "length": 0.7, "loop": true},
    {"name": "Take 001", "length": 1.2, "loop": true},
    {"name": "Lompat", "length": 1, "loop": false}]}]
})";

// Drives small figures through hand-stepped frames and checks which animator state each lands in
// and how far it has played. SetUp builds one route and one controller that every test shares;
// figure() assembles an object with animator, follower and switch, while state() and time() read
// layer 0 back. Some tests step frames, so the switch reacts to the follower, and others call
// operations directly and read the result with no frame between. Expected times rest on the fixed
// step and the state lengths in the controller text.
class FigureAnimationTest : public ::testing::Test {
protected:
    static constexpr double kDt = 0.1;
    // Types are registered and the animation system installed before a test adds components. A
    // controller that parses with faults fails the fatal assertion, which keeps the test body from
    // running on a half-built fixture.
    void SetUp() override {
        registerWorldTypes();
        AnimationSystem::install(world);
        ControllerLoad load = parseAnimatorController(kController, "figure.json");
        ASSERT_TRUE(load.faults.empty());
        controller = load.controller;
        path = world.createObject("Path");
        // 0.6 m ahead: reached in the fifth frame of 0.13 m.
        world.createObject("P0", &path->transform())->transform().setPosition({0, 0, 0.6f});
    }
    // Animator, follower, then the switch: the switch reads the follower after it has moved.
    template <typename Switch>
    SceneObject* figure() {
        SceneObject* o = world.createObject("Figure");
        o->addComponent<Animator>()->controller = controller;
        o->addComponent<WaypointMover>()->waypoints = path;
        o->addComponent<Switch>();
        return o;
    }
    std::string state(SceneObject* o) { return o->getComponent<Animator>()->currentStateInfo(0).name; }
    // Counts lengths of the state, not seconds: 0.3 s into the 1.2 s "Take 001" reads 0.25.
    float time(SceneObject* o) { return o->getComponent<Animator>()->currentStateInfo(0).normalizedTime; }
    void frames(int n) { world.runFrames(n, kDt); }

    World world;
    std::shared_ptr<AnimatorController> controller;
    SceneObject* path = nullptr;
};

TEST_F(FigureAnimationTest, MovingStateFollowsTheFollowerInTheSameFrame) {
    struct Case {
        const char* name;
        std::function<SceneObject*()> make;
        const char* moving;
    };
    // The lambdas delay creation, so the second figure is made only after the first one's turn has
    // ended.
    const Case cases[] = {
        {"CharacterWalk", [this] { return figure<CharacterWalk>(); }, "walk"},
        {"BicycleRun", [this] { return figure<BicycleRun>(); }, "Take 001"},
    };
    for (const Case& c : cases) {
        SceneObject* o = c.make();
        WaypointMover* mover = o->getComponent<WaypointMover>();
        frames(1);
        EXPECT_EQ(state(o), c.moving) << c.name;
        frames(2);
        // Three frames make 0.3 s, so "walk" should read 0.3 and "Take 001" 0.25. A restart on
        // each frame would hold the time at one step or less.
        EXPECT_NEAR(time(o), 3 * kDt / o->getComponent<Animator>()->currentStateInfo(0).length, 1e-4)
            << c.name << ": a state already playing goes on, it is not restarted every frame";
        // Fourth frame: 4 x 0.13 = 0.52 m of the 0.6 m, so the follower is still under way.
        frames(1);
        EXPECT_EQ(state(o), c.moving) << c.name << ": one step short of the end";
        frames(1);
        EXPECT_TRUE(mover->hasArrived()) << c.name;
        EXPECT_EQ(state(o), "idle1") << c.name << ": the frame the follower stops";

        // Off again with somewhere to go: moving in that very frame, standing the frame it is held.
        SceneObject* further = world.createObject("P1", &path->transform());
        // A new last point 4.4 m beyond the reached one gives the arrived follower a route again,
        // far too long to finish in the frames below.
        further->transform().setPosition({0, 0, 5});
        frames(1);
        EXPECT_EQ(state(o), c.moving) << c.name;
        mover->setEnabled(false);
        frames(1);
        EXPECT_EQ(state(o), "idle1") << c.name;
        // Enabled again before suspending, so suspension alone is what holds the figure in the
        // next frame.
        mover->setEnabled(true);
        mover->suspended = true;
        frames(1);
        EXPECT_EQ(state(o), "idle1") << c.name << ": suspended is standing too";

        world.destroy(o);
        // The route must be back to its single point, or the next case would not arrive in its
        // fifth frame.
        world.destroy(further);
        frames(1);
    }
}

TEST_F(FigureAnimationTest, OperationsByNamePlayTheirStates) {
    SceneObject* walker = figure<CharacterWalk>();
    SceneObject* rider = figure<BicycleRun>();
    // With the followers held, the switches settle on "idle1" in the frame below. Each call in the
    // table then asks for a state other than the current one, so a call that did nothing would
    // show.
    for (SceneObject* o : {walker, rider}) o->getComponent<WaypointMover>()->setEnabled(false);
    frames(1);
    Component* walk = walker->getComponent<CharacterWalk>();
    Component* ride = rider->getComponent<BicycleRun>();
    const struct {
        Component* who;
        const char* op;
        const char* state;
    } calls[] = {{walk, "Run", "run"}, {walk, "Move", "walk"},     {walk, "Idle", "idle1"},
                 {ride, "Run", "run"}, {ride, "Move", "Take 001"}, {ride, "Idle", "idle1"}};
    // No frame runs between the calls, so the state read back comes from the operation and not
    // from the per-frame switch.
    for (const auto& c : calls) {
        ASSERT_TRUE(c.who->call(c.op)) << c.op;
        EXPECT_EQ(state(&c.who->object()), c.state) << c.who->typeName() << "." << c.op;
    }
}

TEST_F(FigureAnimationTest, MelompatRestartsTheJumpEveryTime) {
    SceneObject* o = world.createObject("Jumper");
    o->addComponent<Animator>()->controller = controller;
    Anime* jump = o->addComponent<Anime>();
    jump->Melompat();
    EXPECT_EQ(state(o), "Lompat");
    EXPECT_FLOAT_EQ(time(o), 0.0f);
    // "Lompat" is 1 s long, so four frames of 0.1 s read as 0.4.
    frames(4);
    EXPECT_NEAR(time(o), 0.4f, 1e-4f);
    jump->Melompat();
    EXPECT_FLOAT_EQ(time(o), 0.0f) << "a second jump starts over, though the first is current";
    // Counted from the restart: 0.2, where a jump that had merely gone on would read 0.6.
    frames(2);
    EXPECT_NEAR(time(o), 0.2f, 1e-4f);
    // The time stands at 0.2 here, so the zero below proves that the call by name restarts as
    // well.
    ASSERT_TRUE(jump->call("Melompat"));
    EXPECT_FLOAT_EQ(time(o), 0.0f);
}

TEST_F(FigureAnimationTest, MissingPartsAreReportedOnceAndNothingBreaks) {
    // Capturing starts before the incomplete objects exist, so a report made while components are
    // added is counted too.
    log::Capture cap;
    SceneObject* bare = world.createObject("NoAnimator");
    bare->addComponent<WaypointMover>()->waypoints = path;
    bare->addComponent<CharacterWalk>();
    SceneObject* lone = world.createObject("NoFollower");
    lone->addComponent<Animator>()->controller = controller;
    lone->addComponent<BicycleRun>();
    // "idle1" is the default state, so the figure is first put in "walk"; otherwise the standing
    // check below would pass even if the switch did nothing.
    lone->getComponent<Animator>()->play("walk");
    Anime* jump = world.createObject("NoAnimatorToJump")->addComponent<Anime>();
    // Several frames, and then two jumps, give each missing part repeated chances to be reported;
    // the counts of 1 show that it is not.
    frames(5);
    jump->Melompat();
    jump->Melompat();
    EXPECT_EQ(cap.countContaining("CharacterWalk on \"NoAnimator\": no animator"), 1);
    EXPECT_EQ(cap.countContaining("BicycleRun on \"NoFollower\": no waypoint follower"), 1);
    EXPECT_EQ(cap.countContaining("Anime on \"NoAnimatorToJump\": no animator"), 1);
    EXPECT_EQ(state(lone), "idle1") << "with no follower the figure stands";
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(FigureAnimationTest, AFollowerSetInTheSceneIsKept) {
    auto* leader = world.createObject("Leader")->addComponent<WaypointMover>();
    leader->waypoints = path;
    SceneObject* o = nullptr;
    CharacterWalk* walk = nullptr;
    {
        World::Batch batch(world);  // the scene's value is in place before the switch is enabled
        o = world.createObject("Follower");
        o->addComponent<Animator>()->controller = controller;
        // The figure's own follower is disabled, so a switch that had picked it would leave the
        // figure in "idle1".
        o->addComponent<WaypointMover>()->setEnabled(false);
        walk = o->addComponent<CharacterWalk>();
        walk->waypointMover = leader;
    }
    // Checked after the batch has closed, when the switch has been enabled and could have replaced
    // the value with the follower on its own object.
    EXPECT_EQ(walk->waypointMover.get(), leader);
    frames(1);
    EXPECT_EQ(state(o), "walk") << "follows the leader, not its own idle follower";
}

}  // namespace
}  // namespace ak
