// A general blinker: flips its object every 0.5 s (warning signs, roadworks lamps).
#pragma once

#include "career/Blinker.h"

namespace ak {

class Blinking : public Blinker {
public:
    Blinking() : Blinker(0.5f) {}
};

}  // namespace ak
