// Turns the steering-wheel model with the steered wheels.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
class VehiclePhysics;

class VehicleVisuals : public Component {
public:
    Ref<SceneObject> steeringWheel;
    float degreesOfRotation = 420.0f;  // the model's turn from lock to lock
    Ref<VehiclePhysics> m_vehicle;

    void onEnable() override;
    void update() override;
};

}  // namespace ak
