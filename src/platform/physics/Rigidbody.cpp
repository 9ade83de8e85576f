// Rigid body settings, forces and the reads of its simulated state.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

// Holds a rigid body's settings and passes them, with forces and motion, to the physics world's
// record of it, rec_. Setters reject bad numbers with a log line, store the value in the
// component, and then tell the physics world where it has to react. Forces and torques only add up
// in the record, while velocities and teleports act at once. Reads prefer the live Bullet body and
// fall back to the stored fields or the transform when there is none, so most calls also work
// before the component is enabled.
template <>
struct EnumNames<RigidbodyInterpolation> {
    static const std::vector<std::string>& names() {
        // Listed in the order of the enumerators, None as 0 and Interpolate as 1; keep the two in
        // step.
        static const std::vector<std::string> n{"None", "Interpolate"};
        return n;
    }
};

Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() {
    physicsOf(world()).internal().addBody(*this);
}

void Rigidbody::onDisable() {
    if (rec_) physicsOf(world()).internal().removeBody(*this);
}

bool Rigidbody::finiteOrLog(const Vector3& v, const char* what) const {
    if (phys::finite(v)) return true;
    log::warning("Rigidbody on \"{}\": {} is not a number; ignored", name(), what);
    return false;
}

void Rigidbody::setMass(float kg) {
    // Written as !(kg > 0) rather than kg <= 0 so that NaN, which fails every ordered comparison,
    // is rejected too.
    if (!(kg > 0.0f) || !std::isfinite(kg)) {
        log::warning("Rigidbody on \"{}\": mass {} must be above zero; kept {}", name(), kg, mass_);
        return;
    }
    mass_ = kg;
    if (rec_) physicsOf(world()).internal().bodyMassChanged(*this);
}

void Rigidbody::setDensity(float density) {
    if (!(density > 0.0f) || !std::isfinite(density)) {
        log::warning("Rigidbody on \"{}\": density {} must be above zero; mass kept", name(), density);
        return;
    }
    if (!rec_) {
        log::warning("Rigidbody on \"{}\" is not in the world; its density cannot be measured yet", name());
        return;
    }
    auto& pw = physicsOf(world()).internal();
    // Flushed before measuring, so that the volume is read from an up-to-date record.
    pw.flush();
    float v = pw.totalVolume(*rec_);
    if (!(v > 0.0f)) {
        log::warning("Rigidbody on \"{}\" has no collider with a volume; mass kept", name());
        return;
    }
    // Density 1000 over 0.5 m³ gives 500 kg. Going through setMass also catches a product that
    // overflowed to infinity and tells the physics world of the new mass.
    setMass(density * v);
}

void Rigidbody::setDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        log::warning("Rigidbody on \"{}\": drag {} must be 0 or more; kept {}", name(), d, drag_);
        return;
    }
    drag_ = d;
}

void Rigidbody::setAngularDrag(float d) {
    if (!std::isfinite(d) || d < 0.0f) {
        log::warning("Rigidbody on \"{}\": angular drag {} must be 0 or more; kept {}", name(), d,
                     angularDrag_);
        return;
    }
    angularDrag_ = d;
}

void Rigidbody::setUseGravity(bool g) {
    useGravity_ = g;
    // A sleeping body would not start to fall by itself, so switching gravity on wakes it;
    // switching it off does not.
    if (rec_ && rec_->bt && g) rec_->bt->activate(true);
}

void Rigidbody::setKinematic(bool k) {
    if (k == isKinematic_) return;
    isKinematic_ = k;
    if (rec_) physicsOf(world()).internal().bodyModeChanged(*this);
}

void Rigidbody::setInterpolation(RigidbodyInterpolation i) {
    interpolation_ = i;
}

void Rigidbody::setMaxAngularVelocity(float w) {
    if (!std::isfinite(w) || w < 0.0f) {
        log::warning("Rigidbody on \"{}\": maximum angular velocity {} must be 0 or more; kept {}", name(), w,
                     maxAngularVelocity_);
        return;
    }
    maxAngularVelocity_ = w;
}

void Rigidbody::setConstraints(uint32_t bits) {
    // Bits outside the six freeze flags are dropped: 0xFF is stored as 0x3F.
    constraints_ = bits & (freeze::kPosition | freeze::kRotation);
    if (rec_) physicsOf(world()).internal().bodyModeChanged(*this);
}

void Rigidbody::setFreezeRotation(bool f) {
    // Acts on all three rotation bits together. kPositionX | kRotationX (9) becomes 57 when frozen
    // and 1 when released, so an earlier single-axis rotation lock is not restored.
    setConstraints(f ? (constraints_ | freeze::kRotation) : (constraints_ & ~freeze::kRotation));
}

Vector3 Rigidbody::centerOfMass() const {
    // A centre set by hand is returned as it stands. Without one, a body that has no record yet
    // gives the zero vector, since nothing has been computed from colliders.
    if (customCenterOfMass_ || !rec_) return centerOfMass_;
    physicsOf(world()).internal().flush();
    return rec_->com;
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (!finiteOrLog(local, "centre of mass")) return;
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (rec_) physicsOf(world()).internal().bodyModeChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    centerOfMass_ = {};
    if (rec_) physicsOf(world()).internal().bodyModeChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (rec_ && rec_->bt) {
        physicsOf(world()).internal().flush();
        // Bullet places a body's origin at its centre of mass, so no offset is needed here.
        return phys::toAk(rec_->bt->getWorldTransform().getOrigin());
    }
    return transform().transformPoint(centerOfMass_);
}

Vector3 Rigidbody::inertiaTensor() const {
    if (!rec_) return {};
    physicsOf(world()).internal().flush();
    // The record keeps inertia per kilogram: a stored 0.4 at 5 kg reads as 2 kg·m².
    return rec_->inertia * mass_;
}

Vector3 Rigidbody::velocity() const {
    if (rec_ && rec_->bt) return phys::toAk(rec_->bt->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (!finiteOrLog(v, "velocity")) return;
    // Stored even when there is no live body to take it; velocity() returns this copy until there
    // is one.
    velocity_ = v;
    if (rec_ && rec_->bt && !isKinematic_) {
        rec_->bt->setLinearVelocity(phys::toBt(v));
        rec_->bt->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (rec_ && rec_->bt) return phys::toAk(rec_->bt->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (!finiteOrLog(w, "angular velocity")) return;
    angularVelocity_ = w;
    if (rec_ && rec_->bt && !isKinematic_) {
        rec_->bt->setAngularVelocity(phys::toBt(w));
        rec_->bt->activate(true);
    }
}

Vector3 Rigidbody::getPointVelocity(const Vector3& worldPoint) const {
    // Linear velocity plus spin × arm. Spinning at (0, 2, 0), a point 1 m along +x from the centre
    // of mass gains (0, 0, -2).
    return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::position() const {
    if (!rec_ || !rec_->bt) return transform().position();
    const btTransform& x = rec_->bt->getWorldTransform();
    Quaternion q = phys::toAk(x.getRotation());
    // Steps back from the centre of mass to the object's origin. With the centre at (0, 3, 0), an
    // offset of (0, 1, 0) and no rotation, the result is (0, 2, 0).
    return phys::toAk(x.getOrigin()) - q * rec_->comScaled;
}

Quaternion Rigidbody::rotation() const {
    if (!rec_ || !rec_->bt) return transform().rotation();
    return phys::toAk(rec_->bt->getWorldTransform().getRotation()).normalized();
}

void Rigidbody::setPosition(const Vector3& p) {
    if (!finiteOrLog(p, "position")) return;
    // The transform is written first because teleportBody is handed only the record, not the new
    // pose.
    transform().setPosition(p);
    if (rec_ && rec_->bt) physicsOf(world()).internal().teleportBody(*rec_);
}

void Rigidbody::setRotation(const Quaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
        log::warning("Rigidbody on \"{}\": rotation is not a number; ignored", name());
        return;
    }
    transform().setRotation(q);
    if (rec_ && rec_->bt) physicsOf(world()).internal().teleportBody(*rec_);
}

void Rigidbody::addForce(const Vector3& f, ForceMode mode) {
    // Without a record, or while kinematic, the force is dropped, not kept for later.
    if (!finiteOrLog(f, "force") || !rec_ || isKinematic_) return;
    // Each mode has its own sum, so several calls add up. Even Impulse and VelocityChange only
    // wait here: velocity() read straight after this call does not show them yet.
    switch (mode) {
        case ForceMode::Force:
            rec_->force += f;
            break;
        case ForceMode::Acceleration:
            rec_->acceleration += f;
            break;
        case ForceMode::Impulse:
            rec_->impulse += f;
            break;
        case ForceMode::VelocityChange:
            rec_->velocityChange += f;
            break;
    }
    rec_->wake = true;
}

void Rigidbody::addRelativeForce(const Vector3& f, ForceMode mode) {
    addForce(rotation() * f, mode);
}

void Rigidbody::addTorque(const Vector3& t, ForceMode mode) {
    if (!finiteOrLog(t, "torque") || !rec_ || isKinematic_) return;
    switch (mode) {
        case ForceMode::Force:
            rec_->torque += t;
            break;
        case ForceMode::Acceleration:
            rec_->angularAcceleration += t;
            break;
        case ForceMode::Impulse:
            rec_->angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            rec_->angularVelocityChange += t;
            break;
    }
    rec_->wake = true;
}

void Rigidbody::addRelativeTorque(const Vector3& t, ForceMode mode) {
    addTorque(rotation() * t, mode);
}

void Rigidbody::addForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    // Both vectors are checked before either part is applied; otherwise a bad position would let
    // the force through and lose only its torque.
    if (!finiteOrLog(f, "force") || !finiteOrLog(worldPoint, "force position") || !rec_ || isKinematic_)
        return;
    addForce(f, mode);
    // The torque is arm × force: (0, 10, 0) applied 2 m along +x from the centre of mass gives (0,
    // 0, 20).
    addTorque(Vector3::cross(worldPoint - worldCenterOfMass(), f), mode);
}

bool Rigidbody::isSleeping() const {
    return rec_ && rec_->bt && !rec_->bt->isActive();
}

void Rigidbody::sleep() {
    if (!rec_ || !rec_->bt || isKinematic_) return;
    // Motion is cleared before the state changes, so the body does not wake with its old velocity.
    rec_->bt->setLinearVelocity(btVector3(0, 0, 0));
    rec_->bt->setAngularVelocity(btVector3(0, 0, 0));
    rec_->bt->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::wakeUp() {
    if (rec_ && rec_->bt) rec_->bt->activate(true);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    // Velocities are not among the fields. customCenterOfMass must go along with centerOfMass,
    // because without the flag centerOfMass() prefers the computed centre once a record exists.
    t.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("interpolation", &Rigidbody::interpolation_)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_)
        .field("constraints", &Rigidbody::constraints_)
        .field("customCenterOfMass", &Rigidbody::customCenterOfMass_)
        .field("centerOfMass", &Rigidbody::centerOfMass_);
}

}  // namespace ak
