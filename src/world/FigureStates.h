// What the figure animation and the jump share: taking the follower and animator from their own
// object, and playing a state with one log line when there is nothing to play it on.
#pragma once

#include <string_view>

#include "platform/core/LogOnce.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class Component;
class WaypointMover;

namespace figure {

// The follower only when none was set; the animator of the object whenever it has one.
void takeFollower(Component& self, Ref<WaypointMover>& mover);
void takeAnimator(Component& self, Ref<Animator>& anim);
// Plays the state on the first layer that has it, going on with it when it is current already
// (or from `normalizedTime` when one is given). No animator: logged once in `warnings`.
void play(Component& self, const Ref<Animator>& anim, std::string_view state, const LogOnce& warnings,
          float normalizedTime = -1.0f);
// The follower's moving flag; no follower counts as standing (logged once in `warnings`).
bool followerMoving(Component& self, const Ref<WaypointMover>& mover, const LogOnce& warnings);

}  // namespace figure
}  // namespace ak
