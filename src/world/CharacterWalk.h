// On a walking figure: "walk" while its waypoint follower moves, "idle1" while it stands.
#pragma once

#include "world/FigureAnimation.h"

namespace ak {

class CharacterWalk : public FigureAnimation {
public:
    CharacterWalk() : FigureAnimation("walk") {}
};

}  // namespace ak
