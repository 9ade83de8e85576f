// Shared by CharacterWalk, BicycleRun and Anime.
#include "world/FigureStates.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/SceneObject.h"

namespace ak::figure {

void takeFollower(Component& self, Ref<WaypointMover>& mover) {
    if (!mover) mover = self.getComponent<WaypointMover>();
}

void takeAnimator(Component& self, Ref<Animator>& anim) {
    if (Animator* a = self.getComponent<Animator>()) anim = a;
}

void play(Component& self, const Ref<Animator>& anim, std::string_view state, bool& warned,
          float normalizedTime) {
    Animator* a = anim.get();
    if (!a) {
        if (!warned)
            log::warning("{} on \"{}\": no animator to play \"{}\" on", self.typeName(), self.name(), state);
        warned = true;
        return;
    }
    if (normalizedTime >= 0.0f)
        a->play(state, -1, normalizedTime);
    else
        a->play(state);
}

bool followerMoving(Component& self, const Ref<WaypointMover>& mover, bool& warned) {
    if (WaypointMover* m = mover.get()) return m->isMoving();
    if (!warned)
        log::warning("{} on \"{}\": no waypoint follower; the figure stands", self.typeName(), self.name());
    warned = true;
    return false;
}

}  // namespace ak::figure
