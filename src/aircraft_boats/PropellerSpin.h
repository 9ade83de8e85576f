// Turns the propeller about its shaft at a speed that follows the engine's thrust.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AviationControl;
template <typename T>
class TypeBuilder;

class PropellerSpin : public Component {
public:
    Ref<AviationControl> engine;
    float idleRpm = 700.0f;
    float fullRpm = 2600.0f;  // at the thrust that holds the aircraft at its top speed
    float spinUpRate = 1.5f;  // 1/s: how fast the rpm follows
    float rpm = 0.0f;

    static void reflect(TypeBuilder<PropellerSpin>& t);
    void update() override;
};

}  // namespace ak
