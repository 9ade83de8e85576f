// A hinge between this object's rigid body and another body (or the world): both turn about one
// shared axis through the anchor, with optional angle limits and a motor. Removing or disabling
// the component frees the bodies at the next step.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Rigidbody;
template <typename T>
class TypeBuilder;
namespace phys {
struct JointRec;
class PhysicsWorld;
}  // namespace phys

class HingeJoint : public Component {
public:
    HingeJoint() = default;
    ~HingeJoint() override;

    // Settings. Changing the body, anchor or axis rebuilds the joint at the next step; limits and
    // motor are read every step.
    Ref<Rigidbody> connectedBody;  // empty: hinged to the world
    Vector3 anchor;                // in this object's local frame
    Vector3 axis{1, 0, 0};         // in this object's local frame
    bool useLimits = false;
    float minAngle = -45.0f;  // degrees
    float maxAngle = 45.0f;
    bool useMotor = false;
    float motorTargetVelocity = 0.0f;  // degrees per second
    float motorForce = 0.0f;           // largest torque the motor gives, N·m

    // Turn of this body about the axis relative to the other, degrees, positive as the axis
    // turns (left-handed, like every rotation here); 0 where the joint was made.
    float angle() const;
    // degrees per second about the axis.
    float velocity() const;

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<HingeJoint>& t);

private:
    friend class phys::PhysicsWorld;
    NotCopied<phys::JointRec*> rec_;  // the copy makes its own joint when enabled
};

}  // namespace ak
