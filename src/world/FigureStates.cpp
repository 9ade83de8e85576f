// Shared by FigureAnimation and Anime.
#include "world/FigureStates.h"

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/SceneObject.h"

namespace ak::figure {

// Finds a figure's parts on its own object and turns a state name or a moving flag into calls on
// them. Callers take the references when first enabled and pass them to play and followerMoving,
// which test them on each call because either may be empty.
void takeFollower(Component& self, Ref<WaypointMover>& mover) {
    if (!mover) mover = self.getComponent<WaypointMover>();
}

void takeAnimator(Component& self, Ref<Animator>& anim) {
    if (Animator* a = self.getComponent<Animator>()) anim = a;
}

void play(Component& self, const Ref<Animator>& anim, std::string_view state, const LogOnce& warnings,
          float normalizedTime) {
    Animator* a = anim.get();
    if (!a) {
        warnings.warning("animator", "{} on \"{}\": no animator to play \"{}\" on", self.typeName(),
                         self.name(), state);
        return;
    }
    // The default of -1 selects the plain call; zero counts as a given time, which is how
    // Anime::Melompat restarts its clip.
    if (normalizedTime >= 0.0f)
        a->play(state, -1, normalizedTime);
    else
        a->play(state);
}

bool followerMoving(Component& self, const Ref<WaypointMover>& mover, const LogOnce& warnings) {
    if (WaypointMover* m = mover.get()) return m->isMoving();
    warnings.warning("follower", "{} on \"{}\": no waypoint follower; the figure stands", self.typeName(),
                     self.name());
    return false;
}

}  // namespace ak::figure
