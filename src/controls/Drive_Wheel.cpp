/*
 * Drives a wheel body from the "Vertical" axis. Each frame update passes the axis to applyAxis,
 * which sets the angular drag and moves Current_Torque; each physics step fixedUpdate applies that
 * torque about the body's own x axis.
 */
#include "controls/Drive_Wheel.h"

#include "platform/core/Math.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace ak {

void Drive_Wheel::onEnable() {
    if (!firstEnable_) return;
    firstEnable_ = false;
    This_RigidBody = getComponent<Rigidbody>();
    if (This_RigidBody) {
        This_RigidBody->setMaxAngularVelocity(50.0f);
        This_RigidBody->setAngularDrag(Idle_Drag);
    }
    object().setLayer(8);
    PhysicsSystem& physics = physicsOf(world());
    // Layer 8 passes through layer 0 but still collides with itself; these rules belong to the
    // world's physics, not to this one wheel.
    physics.ignoreLayerCollision(0, 8, true);
    physics.ignoreLayerCollision(8, 8, false);
}

void Drive_Wheel::update() {
    auto* input = world().system<InputSystem>();
    applyAxis(input ? input->getEngineAxis("Vertical") : 0.0f, world().clock().deltaTime());
}

void Drive_Wheel::applyAxis(float axis, float dt) {
    if (Drive_Flag && axis > 0.0f) {
        Target_Torque = math::lerp(0.0f, Max_Torque, axis);
    } else if (axis < 0.0f) {
        Target_Torque = 0.0f;
        // Braking is extra drag in proportion to the axis: -0.5 with Brake_Drag 5 gives 2.5.
        if (This_RigidBody) This_RigidBody->setAngularDrag(-axis * Brake_Drag);
    } else if (axis == 0.0f) {
        Target_Torque = 0.0f;
        if (This_RigidBody) This_RigidBody->setAngularDrag(Idle_Drag);
    }
    // Only a rise is limited: at 200 per second, full torque of 800 takes 4 seconds.
    if (Target_Torque > Current_Torque)
        Current_Torque = math::moveTowards(Current_Torque, Target_Torque, Accelerate_Rate * dt);
    else
        Current_Torque = Target_Torque;
}

void Drive_Wheel::fixedUpdate() {
    if (This_RigidBody) This_RigidBody->addRelativeTorque({Current_Torque, 0, 0});
}

}  // namespace ak
