// Hinge joints: settings and the angle read back from the two bodies.
#include "platform/physics/HingeJoint.h"

#include <cmath>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"

namespace ak {

HingeJoint::~HingeJoint() = default;

// Here the joint is just recorded; the Bullet constraint is made later by
// PhysicsWorld::syncJoints, once the bodies are in the world.
void HingeJoint::onEnable() {
    physicsOf(world()).internal().addJoint(*this);
}

void HingeJoint::onDisable() {
    if (rec_) physicsOf(world()).internal().removeJoint(*this);
}

// A missing body stands for the world, which does not turn, hence the identity.
static Quaternion bodyRotation(const phys::BodyRec* b) {
    return b && b->bt ? phys::toAk(b->bt->getWorldTransform().getRotation()) : Quaternion::identity();
}

float HingeJoint::angle() const {
    if (!rec_ || !rec_->constraint) return 0.0f;
    // rel is this body's rotation seen from the other one; removing rel0, the same value taken
    // when the joint was built, leaves the turn since then.
    Quaternion rel = (bodyRotation(rec_->b).inverse() * bodyRotation(rec_->a)).normalized();
    Quaternion d = (rel * rec_->rel0.inverse()).normalized();
    // The twist of the change about the hinge axis (in the other body's frame).
    float along = d.x * rec_->axisInB.x + d.y * rec_->axisInB.y + d.z * rec_->axisInB.z;
    // A quaternion holds half angles, so a 30 degree turn has along = sin 15 and w = cos 15. Its
    // negated form is the same rotation but comes out as -330, which the wrap below brings back to
    // 30.
    float deg = 2.0f * std::atan2(along, d.w) * kRad2Deg;
    if (deg > 180.0f) deg -= 360.0f;
    if (deg <= -180.0f) deg += 360.0f;
    return deg;
}

float HingeJoint::velocity() const {
    if (!rec_ || !rec_->constraint) return 0.0f;
    // The axis is kept in the other body's frame, so it is turned into world space before the
    // difference of the spins is projected on it.
    Vector3 axisW = bodyRotation(rec_->b) * rec_->axisInB;
    Vector3 wa = phys::toAk(rec_->a->bt->getAngularVelocity());
    Vector3 wb = rec_->b ? phys::toAk(rec_->b->bt->getAngularVelocity()) : Vector3{};
    return Vector3::dot(wa - wb, axisW) * kRad2Deg;
}

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    t.field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle)
        .field("useMotor", &HingeJoint::useMotor)
        .field("motorTargetVelocity", &HingeJoint::motorTargetVelocity)
        .field("motorForce", &HingeJoint::motorForce);
}

}  // namespace ak
