// A helicopter's boarding record, on the root object of its hierarchy, beside its flight controller.
#pragma once

#include "player/DoorRecord.h"

namespace ak {

class HelicopterComponents : public DoorRecord {};

}  // namespace ak
