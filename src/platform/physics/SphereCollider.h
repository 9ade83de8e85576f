// A sphere collider; under a non-uniform scale the sphere takes the largest axis.
#pragma once

#include "platform/physics/Collider.h"

namespace ak {

class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);

    ColliderKind kind() const override { return ColliderKind::Sphere; }
    float volume() const override;
    static void reflect(TypeBuilder<SphereCollider>& t);

protected:
    bool localBounds(Bounds& out) const override;

private:
    btCollisionShape* buildShape(const Vector3& scale) const override;
    Vector3 shapeOrigin() const override { return center_; }
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace ak
