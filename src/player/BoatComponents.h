// A boat's boarding record, on the root object of its hierarchy, beside its boat controller.
#pragma once

#include "player/DoorRecord.h"

namespace ak {

class BoatComponents : public DoorRecord {};

}  // namespace ak
