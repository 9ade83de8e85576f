// A capsule collider: height end to end (caps included) along one local axis.
#pragma once

#include "platform/physics/Collider.h"

namespace ak {

class CapsuleCollider : public Collider {
public:
    enum Direction : int { X = 0, Y = 1, Z = 2 };

    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);

    ColliderKind kind() const override { return ColliderKind::Capsule; }
    float volume() const override;
    static void reflect(TypeBuilder<CapsuleCollider>& t);

protected:
    bool localBounds(Bounds& out) const override;

private:
    btCollisionShape* buildShape(const Vector3& scale) const override;
    Vector3 shapeOrigin() const override { return center_; }
    // Radius and full height at this scale.
    void scaledSize(const Vector3& scale, float& radius, float& height) const;
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = Y;
};

}  // namespace ak
