// The base of every collider: trigger flag, surface material, the body it belongs to and its
// world bounds. The physics system turns each enabled collider into one Bullet shape; colliders
// under a rigid body join that body, the others stand still in the world.
#pragma once

#include <cstdint>

#include "platform/core/NotCopied.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

class btCollisionShape;

namespace ak {

class Rigidbody;
template <typename T>
class TypeBuilder;
namespace phys {
struct ColliderRec;
class PhysicsWorld;
}  // namespace phys

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh, Terrain };

class Collider : public Component {
public:
    Collider() = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Friction and bounciness of the surface; a pair uses the average of its two sides.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The nearest enabled rigid body on this object or up its parents; null when static.
    Rigidbody* attachedRigidbody() const;
    // Box around the shape in world axes (empty at the object's position while the settings give
    // no shape, e.g. a mesh collider without a mesh).
    Bounds bounds() const;

    virtual ColliderKind kind() const = 0;
    // Volume at the object's present scale, in m³: what a density turns into mass.
    virtual float volume() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // A setting changed while the collider is in the world: its shape is rebuilt before the next
    // physics step or query.
    void shapeChanged();
    template <typename T>
    static void reflectCommon(TypeBuilder<T>& t) {
        t.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("friction", static_cast<float T::*>(&Collider::friction_))
            .field("bounciness", static_cast<float T::*>(&Collider::bounciness_));
    }
    // The shape's box in the object's local frame (before the object's scale and rotation).
    virtual bool localBounds(Bounds& out) const = 0;

private:
    friend class phys::PhysicsWorld;
    // A new Bullet shape for this absolute scale; the caller owns it. Null when the settings give
    // no usable shape (reported to the log by the collider).
    virtual btCollisionShape* buildShape(const Vector3& scale) const = 0;
    // Where the shape's own origin sits in the object's local frame.
    virtual Vector3 shapeOrigin() const = 0;
    // Height fields and triangle meshes cannot be the moving part of a dynamic body.
    virtual bool concave() const { return false; }

    NotCopied<phys::ColliderRec*> rec_;  // the copy gets its own shape when it is enabled
    bool isTrigger_ = false;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
};

}  // namespace ak
