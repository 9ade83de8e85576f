// Brakes, nose-wheel steering and wheel models.
#include "aircraft_boats/AircraftWheels.h"

#include <algorithm>
#include <cmath>

#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"

namespace ak {

// Turns the throttle slider and the "Horizontal" axis into wheel torque and nose-wheel angle on
// each physics step, then moves the visible wheels to match once a frame. Both halves meet only in
// the wheel colliders, which hold the state between them.
void AircraftWheels::reflect(TypeBuilder<AircraftWheels>& t) {
    t.field("wheels", &AircraftWheels::wheels)
        .field("models", &AircraftWheels::models)
        .field("noseWheel", &AircraftWheels::noseWheel)
        .field("throttle", &AircraftWheels::throttle)
        .field("maxBrakeTorque", &AircraftWheels::maxBrakeTorque)
        .field("maxNoseSteer", &AircraftWheels::maxNoseSteer)
        .field("noseSteerFadeSpeed", &AircraftWheels::noseSteerFadeSpeed);
}

void AircraftWheels::fixedUpdate() {
    if (!throttle)
        once_.warning("throttle", "AircraftWheels on \"{}\": throttle is not set; no brakes", name());
    // Only the part below zero brakes: at -0.5 with the default torque each wheel gets 600. A
    // missing slider gives 0, which also releases the brakes.
    const float brake = throttle ? std::clamp(-throttle->value, 0.0f, 1.0f) * maxBrakeTorque : 0.0f;
    for (const Ref<WheelCollider>& w : wheels)
        if (w) w->brakeTorque = brake;
    if (!noseWheel) return;
    auto* input = world().system<InputSystem>();
    Rigidbody* rb = object().getComponent<Rigidbody>();
    const float speed = rb ? rb->velocity().magnitude() : 0.0f;
    // At 10 m/s with the default 25 the fade is 0.6, so full deflection steers 15 degrees. The 0.1
    // floor avoids dividing by zero.
    const float fade = std::clamp(1.0f - speed / std::max(noseSteerFadeSpeed, 0.1f), 0.0f, 1.0f);
    const float steer = input ? std::clamp(input->getAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
    noseWheel->steerAngle = steer * maxNoseSteer * fade;
}

void AircraftWheels::lateUpdate() {
    // Pairs go by index, so the shorter list ends the loop.
    for (size_t i = 0; i < wheels.size() && i < models.size(); ++i) {
        if (!wheels[i] || !models[i]) continue;
        Vector3 p;
        Quaternion q;
        wheels[i]->getWorldPose(p, q);
        models[i]->transform().setPositionAndRotation(p, q);
    }
}

}  // namespace ak
