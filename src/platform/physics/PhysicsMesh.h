// Triangle data for mesh colliders: a plain vertex and index list, independent of the renderer's
// mesh so that any code that can list triangles can give a collider its shape.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

struct PhysicsMesh {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Empty when the mesh can be used; otherwise what is wrong with it, for the log.
    std::string problem() const;
    Bounds bounds() const;
    // Enclosed volume of a closed mesh; for an open one, the volume of its bounds.
    float volume() const;
};

}  // namespace ak
