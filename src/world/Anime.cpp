// The jump always starts over: a second press mid-jump jumps again from the crouch.
#include "world/Anime.h"

#include "platform/animation/Animator.h"
#include "platform/scene/Reflect.h"
#include "world/FigureStates.h"

namespace ak {

void Anime::reflect(TypeBuilder<Anime>& t) {
    t.field("m_Animator", &Anime::m_Animator).op("Melompat", &Anime::Melompat);
}

void Anime::onEnable() {
    if (taken_) return;
    taken_ = true;
    figure::takeAnimator(*this, m_Animator);
}

void Anime::Melompat() {
    figure::play(*this, m_Animator, "Lompat", warnings_, 0.0f);
}

}  // namespace ak
