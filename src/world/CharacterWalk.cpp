// Each frame the follower's moving flag picks the state; the animator carries a state on that is
// current already, so only a change of flag restarts a clip.
#include "world/CharacterWalk.h"

#include "platform/animation/Animator.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"
#include "world/FigureStates.h"

namespace ak {

void CharacterWalk::reflect(TypeBuilder<CharacterWalk>& t) {
    t.field("waypointMover", &CharacterWalk::waypointMover)
        .field("anim", &CharacterWalk::anim)
        .op("Move", &CharacterWalk::Move)
        .op("Idle", &CharacterWalk::Idle)
        .op("Run", &CharacterWalk::Run);
}

void CharacterWalk::onEnable() {
    if (taken_) return;
    taken_ = true;
    figure::takeFollower(*this, waypointMover);
    figure::takeAnimator(*this, anim);
}

void CharacterWalk::update() {
    if (figure::followerMoving(*this, waypointMover, warnedMover_))
        Move();
    else
        Idle();
}

void CharacterWalk::playState(std::string_view state) {
    figure::play(*this, anim, state, warnedAnimator_);
}

void CharacterWalk::Move() {
    playState("walk");
}
void CharacterWalk::Idle() {
    playState("idle1");
}
void CharacterWalk::Run() {
    playState("run");
}

}  // namespace ak
