// A rigid body: the colliders on its object and below it move as one under forces, gravity and
// contacts. A dynamic body drives its transform; a kinematic one follows it.
#pragma once

#include <cstdint>

#include "platform/core/NotCopied.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
namespace phys {
struct BodyRec;
class PhysicsWorld;
}  // namespace phys

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // kg, above zero.
    float mass() const { return mass_; }
    void setMass(float kg);
    // Sets the mass from the attached colliders' volume at this density (kg/m³).
    void setDensity(float density);
    // Each step the velocity is multiplied by max(0, 1 - drag × step).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool k);
    RigidbodyInterpolation interpolation() const { return interpolation_; }
    void setInterpolation(RigidbodyInterpolation i);
    // rad/s; the angular speed is clamped to it after every step.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);
    // freeze:: bits, world axes.
    uint32_t constraints() const { return constraints_; }
    void setConstraints(uint32_t bits);
    bool freezeRotation() const { return (constraints_ & freeze::kRotation) == freeze::kRotation; }
    void setFreezeRotation(bool f);

    // Centre of mass in the object's local frame; computed from the colliders until set.
    Vector3 centerOfMass() const;
    void setCenterOfMass(const Vector3& local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Principal moments in the body's local axes (kg·m²).
    Vector3 inertiaTensor() const;

    // World velocities; angular in rad/s.
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    Vector3 getPointVelocity(const Vector3& worldPoint) const;

    // The body's pose as simulated (the transform may show an interpolated one).
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body and its transform.
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);

    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(const Vector3& force, const Vector3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend class phys::PhysicsWorld;
    // False (with a log line) for NaN or infinite input.
    bool finiteOrLog(const Vector3& v, const char* what) const;

    NotCopied<phys::BodyRec*> rec_;  // the copy gets its own body when it is enabled
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    float maxAngularVelocity_ = 7.0f;
    uint32_t constraints_ = 0;
    bool customCenterOfMass_ = false;
    Vector3 centerOfMass_;
    // Kept while the body is out of the world, so that disabling and enabling keeps its motion;
    // a copy starts at rest.
    NotCopied<Vector3> velocity_, angularVelocity_;
};

}  // namespace ak
