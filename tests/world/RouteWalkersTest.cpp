// A built stop's walkers with the world module present: each gets its walk switch, stands in
// "idle1" while it waits, and strides through "walk" on the figure's own clips while it walks.
#include <gtest/gtest.h>

#include <algorithm>

#include "career/RouteBuilders.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/HumanFigure.h"
#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/World.h"
#include "world/CharacterWalk.h"
#include "world/WorldTypes.h"

namespace ak {
namespace {

TEST(RouteWalkers, WaitInIdleAndStrideWhileWalking) {
    registerWorldTypes();
    World world;
    AnimationSystem::install(world);
    RoadsidePlace place;
    place.stopPoint = {0, 0, 0};
    place.position = {-5.25f, 0, 0};
    place.facing = 90.0f;
    log::Capture cap;
    PassengerStopObjects stop = buildPassengerStop(world, place, {.walkers = 2});
    EXPECT_FALSE(cap.contains("is not registered"));

    SceneObject* f = stop.figures[0];
    ASSERT_NE(f->getComponent<CharacterWalk>(), nullptr);
    auto* anim = f->getComponent<Animator>();
    auto* mover = f->getComponent<WaypointMover>();
    world.runFrames(3, 0.05);
    EXPECT_EQ(anim->currentStateInfo(0).name, "idle1");

    Transform* thigh = f->transform().find(human::path(HumanJoint::LeftUpLeg));
    ASSERT_NE(thigh, nullptr);
    const Vector3 start = f->transform().position();
    mover->setEnabled(true);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 20; ++i) {  // one second: a full stride
        world.runFrames(1, 0.05);
        ASSERT_EQ(anim->currentStateInfo(0).name, "walk");
        float x = thigh->localEulerAngles().x;
        if (x > 180.0f) x -= 360.0f;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    EXPECT_GT(hi - lo, 20.0f) << "the thigh swings forward and back";
    EXPECT_NEAR(Vector3::distance(start, f->transform().position()), mover->speed, 0.05f);
    mover->setEnabled(false);
    world.runFrames(1, 0.05);
    EXPECT_EQ(anim->currentStateInfo(0).name, "idle1");
    EXPECT_EQ(stop.figures[1]->getComponent<Animator>()->currentStateInfo(0).name, "idle1")
        << "the other waits";
}

}  // namespace
}  // namespace ak
