// The low-fuel warning lamp: flips its object once a second.
#pragma once

#include "career/Blinker.h"

namespace ak {

class WarningBBM : public Blinker {
public:
    WarningBBM() : Blinker(1.0f) {}
};

}  // namespace ak
