// What a navigation mesh is built from: loose triangles (height fields, meshes, tilted boxes)
// and solid upright boxes (buildings, walls, posts), gathered from a scene's static colliders.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace ak {

class SceneObject;

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // three vertex indices each
    // A box standing upright (turned only about y): solid from bottom to top over its footprint,
    // so nothing is walkable inside it, only on its top (a floor; a roof no one reaches).
    struct Solid {
        Vector3 corners[4];  // footprint in the ground plane, in order round it
        float bottom = 0, top = 0;
    };
    std::vector<Solid> solids;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
    void addTriangle(const Vector3& a, const Vector3& b, const Vector3& c);
    // A box given by its eight corners (local centre and size, through toWorld).
    void addBox(const Matrix4x4& toWorld, const Vector3& center, const Vector3& size);
    // Every enabled, solid collider that stands still (no rigid body) in the active part of the
    // tree under root, as far as it reaches into region.
    void addColliders(const SceneObject& root, const Bounds& region);
    Bounds bounds() const;
};

}  // namespace ak
