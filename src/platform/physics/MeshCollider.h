// A mesh collider from a triangle list: convex (the hull of the vertices, can move with a dynamic
// body) or concave (the triangles themselves, for static and kinematic geometry).
#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsMesh.h"

namespace ak {

class MeshCollider : public Collider {
public:
    const std::shared_ptr<const PhysicsMesh>& mesh() const { return mesh_; }
    // The mesh is shared, not copied; change it by setting a new one.
    void setMesh(std::shared_ptr<const PhysicsMesh> mesh);
    bool convex() const { return convex_; }
    void setConvex(bool c);

    ColliderKind kind() const override { return ColliderKind::Mesh; }
    float volume() const override;
    static void reflect(TypeBuilder<MeshCollider>& t);

protected:
    bool localBounds(Bounds& out) const override;

private:
    btCollisionShape* buildShape(const Vector3& scale) const override;
    Vector3 shapeOrigin() const override { return {}; }
    bool concave() const override { return !convex_; }
    std::shared_ptr<const PhysicsMesh> mesh_;
    bool convex_ = false;
};

}  // namespace ak
