// The tilt reader.
#include "platform/input/TiltInput.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace ak {

void TiltInput::reflect(TypeBuilder<TiltInput>& t) {
    t.field("axisName", &TiltInput::axisName)
        .field("fullTiltAngle", &TiltInput::fullTiltAngle)
        .field("centreAngleOffset", &TiltInput::centreAngleOffset)
        .field("deadZone", &TiltInput::deadZone);
}

void TiltInput::onEnable() {
    input_ = world().system<InputSystem>();
    if (!input_) {
        log::warning("TiltInput on '{}': the world has no input system; tilt drives nothing", name());
        return;
    }
    if (!(fullTiltAngle > 0.0f)) {
        log::warning("TiltInput on '{}': fullTiltAngle {} is not positive; 25 degrees are used", name(),
                     fullTiltAngle);
        fullTiltAngle = 25.0f;
    }
    driver_ = input_->driveAxis(axisName, [this] { return value(); });
}

void TiltInput::onDisable() {
    driver_.reset();
}

float TiltInput::rollAngle() const {
    if (!input_) return 0.0f;
    const Vector3 a = input_->acceleration();
    // Measured against the whole of the rest of gravity, so leaning the device back to look at
    // it does not change how far it reads rolled.
    return std::atan2(a.x, std::sqrt(a.y * a.y + a.z * a.z)) * kRad2Deg;
}

float TiltInput::value() const {
    if (!input_) return 0.0f;
    const float roll = rollAngle() - centreAngleOffset;
    if (std::fabs(roll) <= deadZone) return 0.0f;
    return std::clamp(roll / fullTiltAngle, -1.0f, 1.0f);
}

}  // namespace ak
