// A box collider: centre and size in the object's local frame.
#pragma once

#include "platform/physics/Collider.h"

namespace ak {

// Describes a box to the physics system: its kind, volume, local bounds and a Bullet shape built
// for a given scale.
class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);

    ColliderKind kind() const override { return ColliderKind::Box; }
    float volume() const override;
    static void reflect(TypeBuilder<BoxCollider>& t);

protected:
    bool localBounds(Bounds& out) const override;

private:
    btCollisionShape* buildShape(const Vector3& scale) const override;
    // The centre is handed over separately from the shape, as the place of its origin.
    Vector3 shapeOrigin() const override { return center_; }
    Vector3 center_;
    // One unit along each axis until set.
    Vector3 size_{1, 1, 1};
};

}  // namespace ak
