// A ray-cast wheel on the nearest rigid body above it: a spring-damper suspension along the
// wheel's down axis, a tyre that grips along and across its rolling direction up to a friction
// limit, and a spinning wheel with motor and brake torque. The physics system steps every wheel
// right before the body it carries.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
namespace phys {
class PhysicsWorld;
struct WheelSolver;
}  // namespace phys

// Grip against sliding speed: full grip (extremumValue) up to extremumSlip m/s of slide, then
// falling to asymptoteValue at asymptoteSlip m/s and beyond; all scaled by stiffness. The values
// are friction coefficients (force per unit of load).
struct WheelFriction {
    float extremumSlip = 0.5f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 3.0f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;
    float evaluate(float slipSpeed) const;
};

struct WheelHit {
    Vector3 point;
    Vector3 normal;
    Vector3 forwardDir;
    Vector3 sidewaysDir;
    float force = 0.0f;         // suspension load, N
    float forwardSlip = 0.0f;   // tyre surface speed minus ground speed, m/s
    float sidewaysSlip = 0.0f;  // sliding speed across the tyre, m/s
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
public:
    // Settings, read every step.
    Vector3 center;                   // top of the suspension travel, object's local frame
    float radius = 0.5f;              // m
    float mass = 20.0f;               // kg, for the wheel's own spin
    float suspensionDistance = 0.3f;  // m of travel below center
    float spring = 35000.0f;          // N/m
    float damper = 4500.0f;           // N·s/m
    // Rest point in the travel under the body's weight: 0 fully extended, 1 fully compressed.
    float targetPosition = 0.5f;
    float rollingResistance = 0.008f;  // share of the load
    // Sideways force per unit of load per radian of slip angle, below the grip limit: tyres
    // give way a little in a bend instead of holding like rails.
    float corneringStiffness = 8.0f;
    float wheelDampingRate = 0.25f;  // N·m·s of spin loss in the air
    WheelFriction forwardFriction;
    WheelFriction sidewaysFriction{0.3f, 1.0f, 2.0f, 0.8f, 1.0f};
    // Inputs, usually written every step by a vehicle.
    float motorTorque = 0.0f;  // N·m, positive drives forward
    float brakeTorque = 0.0f;  // N·m, at least 0
    float steerAngle = 0.0f;   // degrees about the wheel's up axis, positive to the right

    bool isGrounded() const { return grounded_; }
    bool getGroundHit(WheelHit& out) const;
    // Spin in revolutions per minute, positive rolling forward.
    float rpm() const;
    // Compression of the suspension, 0 (extended) .. suspensionDistance.
    float compression() const { return compression_; }
    // Body mass carried by this wheel (the body's mass shared among its wheels).
    float sprungMass() const { return sprungMass_; }
    // Where the wheel's centre is and how it is turned (steer and spin), for the visual model.
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    Rigidbody* attachedRigidbody() const;
    // Stops the wheel's spin and forgets its slip (a vehicle put back on its wheels).
    void resetMotion();

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<WheelCollider>& t);

private:
    friend class phys::PhysicsWorld;
    friend struct phys::WheelSolver;
    // The wheel's registration and motion: a copy starts unregistered and at rest.
    NotCopied<bool> registered_;
    NotCopied<bool> grounded_;
    NotCopied<float> compression_;
    NotCopied<float> sprungMass_;
    NotCopied<float> angularVelocity_;  // rad/s
    NotCopied<float> spinAngle_;        // degrees, for the visual pose
    NotCopied<WheelHit> hit_;
    NotCopied<Vector3> poseCenter_;  // wheel centre after the last step
    NotCopied<bool> havePose_;
};

}  // namespace ak
