// Each frame the follower's moving flag picks the state; the animator carries a state on that is
// current already, so only a change of flag restarts a clip.
#include "world/FigureAnimation.h"

#include "platform/animation/Animator.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"
#include "world/FigureStates.h"

namespace ak {

void FigureAnimation::reflectFields(TypeInfo& info) {
    TypeBuilder<FigureAnimation>(info)
        .field("waypointMover", &FigureAnimation::waypointMover)
        .field("anim", &FigureAnimation::anim)
        .op("Move", &FigureAnimation::Move)
        .op("Idle", &FigureAnimation::Idle)
        .op("Run", &FigureAnimation::Run);
}

void FigureAnimation::onEnable() {
    if (taken_) return;
    taken_ = true;
    figure::takeFollower(*this, waypointMover);
    figure::takeAnimator(*this, anim);
}

void FigureAnimation::update() {
    if (figure::followerMoving(*this, waypointMover, warnings_))
        Move();
    else
        Idle();
}

void FigureAnimation::playState(std::string_view state) {
    figure::play(*this, anim, state, warnings_);
}

void FigureAnimation::Move() {
    playState(movingState);
}
void FigureAnimation::Idle() {
    playState("idle1");
}
void FigureAnimation::Run() {
    playState("run");
}

}  // namespace ak
