// Drives a virtual axis ("Horizontal") from the device's tilt while enabled: rolling the device
// clockwise (right edge down) by fullTiltAngle degrees reads 1, the other way -1.
#pragma once

#include <string>

#include "platform/core/NotCopied.h"
#include "platform/input/VirtualAxes.h"
#include "platform/scene/Reflect.h"

namespace ak {

class InputSystem;

class TiltInput : public Component {
public:
    std::string axisName = "Horizontal";
    float fullTiltAngle = 25.0f;     // degrees of roll for a full 1
    float centreAngleOffset = 0.0f;  // degrees of roll that read 0
    float deadZone = 0.0f;           // degrees around the centre that read 0

    TiltInput() = default;
    static void reflect(TypeBuilder<TiltInput>& t);

    void onEnable() override;
    void onDisable() override;
    // The roll now, in degrees, clockwise positive.
    float rollAngle() const;
    float value() const;

private:
    // Bound when enabled: a copy drives its own axis.
    NotCopied<InputSystem*> input_;
    NotCopied<AxisDriver> driver_;
};

}  // namespace ak
