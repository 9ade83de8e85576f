// On a cycling figure: its riding state "Take 001" while its waypoint follower moves, "idle1"
// while it stands.
#pragma once

#include "world/FigureAnimation.h"

namespace ak {

class BicycleRun : public FigureAnimation {
public:
    BicycleRun() : FigureAnimation("Take 001") {}
};

}  // namespace ak
