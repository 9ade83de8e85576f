// Drives a free wheel body with torque from the forward axis, easing up and dropping at once.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Rigidbody;

class Drive_Wheel : public Component {
public:
    bool Drive_Flag = true;
    float Max_Torque = 800.0f;
    float Accelerate_Rate = 200.0f;  // torque per second
    float Brake_Drag = 5.0f;
    float Idle_Drag = 0.1f;
    Ref<Rigidbody> This_RigidBody;
    float Target_Torque = 0.0f;
    float Current_Torque = 0.0f;

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    // One frame's rule for an axis value (the engine's own "Vertical" in update).
    void applyAxis(float axis, float dt);

private:
    bool firstEnable_ = true;
};

}  // namespace ak
