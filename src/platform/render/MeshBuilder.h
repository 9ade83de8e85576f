// Meshes made in code: the shapes that buses, buildings, trees, lamps and debris are built from,
// and merging many meshes into one so they draw in a single call.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace ak {

class MeshBuilder {
public:
    // Centred on the origin; UVs 0..1 per face.
    static MeshPtr box(const Vector3& size = {1, 1, 1});
    // On the xz plane facing +y, centred; subdivisions along x and z (at least 1).
    static MeshPtr plane(float width = 10, float depth = 10, int subdivisionsX = 1, int subdivisionsZ = 1);
    // Along y, centred, capped.
    static MeshPtr cylinder(float radius = 0.5f, float height = 2, int segments = 16);
    static MeshPtr cone(float radius = 0.5f, float height = 1, int segments = 12);
    static MeshPtr sphere(float radius = 0.5f, int segments = 16, int rings = 12);
    // Along y; height is the total length, caps included (at least 2 * radius).
    static MeshPtr capsule(float radius = 0.5f, float height = 2, int segments = 16);
    // A wheel turning about x: tyre tread and side walls, with a darker hub disc in colours.
    static MeshPtr wheel(float radius = 0.5f, float width = 0.3f, int segments = 20);

    struct Part {
        MeshPtr mesh;
        Matrix4x4 transform;          // placed into the merged mesh's space
        Color tint = Color::white();  // multiplies the part's vertex colours
    };
    // One mesh from many. keepSubMeshes: one sub-mesh per part (one material each); otherwise a
    // single sub-mesh. Normals turn with the parts (non-uniform scale handled).
    static MeshPtr merge(const std::vector<Part>& parts, bool keepSubMeshes = false);
};

}  // namespace ak
