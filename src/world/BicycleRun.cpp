// Each frame the follower's moving flag picks the state; the animator carries a state on that is
// current already, so only a change of flag restarts a clip.
#include "world/BicycleRun.h"

#include "platform/animation/Animator.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"
#include "world/FigureStates.h"

namespace ak {

void BicycleRun::reflect(TypeBuilder<BicycleRun>& t) {
    t.field("waypointMover", &BicycleRun::waypointMover)
        .field("anim", &BicycleRun::anim)
        .op("Move", &BicycleRun::Move)
        .op("Idle", &BicycleRun::Idle)
        .op("Run", &BicycleRun::Run);
}

void BicycleRun::onEnable() {
    if (taken_) return;
    taken_ = true;
    figure::takeFollower(*this, waypointMover);
    figure::takeAnimator(*this, anim);
}

void BicycleRun::update() {
    if (figure::followerMoving(*this, waypointMover, warnedMover_))
        Move();
    else
        Idle();
}

void BicycleRun::playState(std::string_view state) {
    figure::play(*this, anim, state, warnedAnimator_);
}

void BicycleRun::Move() {
    playState("Take 001");
}
void BicycleRun::Idle() {
    playState("idle1");
}
void BicycleRun::Run() {
    playState("run");
}

}  // namespace ak
