// The low-fuel warning lamp: flips its object once a second.
#pragma once

#include "career/Blinker.h"

namespace ak {

class WarningBBM : public Blinker {
public:
    static constexpr float kPeriod = 1.0f;
    WarningBBM() : Blinker(kPeriod) {}
};

}  // namespace ak
