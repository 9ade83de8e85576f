// A train's boarding record, on the root object of its hierarchy, beside its slider input.
#pragma once

#include "player/DoorRecord.h"

namespace ak {

class TrainComponents : public DoorRecord {};

}  // namespace ak
