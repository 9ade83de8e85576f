// The aircraft's undercarriage: wheel brakes while the throttle is pulled back below idle, a nose
// wheel that steers at taxiing speed, and the wheel models placed where the wheels roll.
#pragma once

#include <vector>

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Slider;
class WheelCollider;
template <typename T>
class TypeBuilder;

class AircraftWheels : public Component {
public:
    std::vector<Ref<WheelCollider>> wheels;  // every wheel, braked together
    std::vector<Ref<SceneObject>> models;    // the model of wheels[i], same order
    Ref<WheelCollider> noseWheel;            // steered by "Horizontal"; empty: none steers
    Ref<Slider> throttle;                    // below 0: brakes in proportion
    float maxBrakeTorque = 1200.0f;          // N·m per wheel
    float maxNoseSteer = 25.0f;              // degrees, at a standstill
    float noseSteerFadeSpeed = 25.0f;        // m/s at which the nose wheel no longer steers

    static void reflect(TypeBuilder<AircraftWheels>& t);
    void fixedUpdate() override;
    void lateUpdate() override;

private:
    LogOnce once_;
};

}  // namespace ak
