// The animation module's registrations.
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/Animator.h"

namespace ak {

void registerAnimationTypes() {
    registerComponent<Animator>("Animator");
    registerComponent<ClipPlayer>("ClipPlayer");
}

}  // namespace ak
