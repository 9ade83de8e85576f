// A car or bus's boarding record; the car sequence reads it and moves the "Player" tag to its object.
#pragma once

#include "player/DoorRecord.h"

namespace ak {

class CarComponents : public DoorRecord {};

}  // namespace ak
