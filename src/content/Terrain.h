// The terrain as a regular height grid: what the physics height field and the terrain meshes are
// built from, sampled bilinearly so that everyone reads the same ground.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace ak::content {

struct HeightGrid {
    int countX = 0;       // vertices along x
    int countZ = 0;       // vertices along z
    float cellSize = 10;  // metres between vertices
    float originX = 0;    // world x of vertex column 0
    float originZ = 0;    // world z of vertex row 0
    // Row-major, row = z index: heights[iz * countX + ix] is at (originX + ix * cellSize,
    // originZ + iz * cellSize).
    std::vector<float> heights;

    float at(int ix, int iz) const;
    float& at(int ix, int iz) { return heights[static_cast<size_t>(iz) * countX + ix]; }
    float worldX(int ix) const { return originX + ix * cellSize; }
    float worldZ(int iz) const { return originZ + iz * cellSize; }
    float height(float x, float z) const;
    // Up-facing unit normal of the bilinear surface.
    Vector3 normal(float x, float z) const;
    float minHeight() const;
    float maxHeight() const;
};

}  // namespace ak::content
