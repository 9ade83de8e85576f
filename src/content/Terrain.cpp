// Bilinear sampling of the height grid.
#include "content/Terrain.h"

#include <algorithm>

namespace ak::content {

// Reads the height grid as a continuous surface. Height and normal queries both use locate to find
// a cell and the fractions within it, then blend the cell's four corner vertices, so the two
// always describe the same patch. Points beyond the grid are pulled to its border. The clamping
// lookup needs a grid with at least one vertex on each axis.
float HeightGrid::at(int ix, int iz) const {
    ix = std::clamp(ix, 0, countX - 1);
    iz = std::clamp(iz, 0, countZ - 1);
    return heights[static_cast<size_t>(iz) * countX + ix];
}

namespace {
// Cell and fraction of a coordinate, clamped to the grid.
void locate(float v, float origin, float cell, int count, int& i, float& f) {
    float g = (v - origin) / cell;
    g = std::clamp(g, 0.0f, static_cast<float>(count - 1));
    // The last vertex counts as the end of the last cell, so i + 1 stays a valid index: with 5
    // vertices, g = 4 gives i = 3 and f = 1.
    i = std::min(static_cast<int>(g), count - 2);
    f = g - i;
}
}  // namespace

float HeightGrid::height(float x, float z) const {
    // Fewer than two vertices on an axis make no cell, and locate would return a negative index.
    if (countX < 2 || countZ < 2) return heights.empty() ? 0.0f : heights[0];
    int ix, iz;
    float fx, fz;
    locate(x, originX, cellSize, countX, ix, fx);
    locate(z, originZ, cellSize, countZ, iz, fz);
    const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // Blends along x on both rows of the cell, then between the rows along z.
    const float a = h00 + (h10 - h00) * fx;
    const float b = h01 + (h11 - h01) * fx;
    return a + (b - a) * fz;
}

Vector3 HeightGrid::normal(float x, float z) const {
    if (countX < 2 || countZ < 2) return Vector3::up();
    int ix, iz;
    float fx, fz;
    locate(x, originX, cellSize, countX, ix, fx);
    locate(z, originZ, cellSize, countZ, iz, fz);
    const float h00 = at(ix, iz), h10 = at(ix + 1, iz), h01 = at(ix, iz + 1), h11 = at(ix + 1, iz + 1);
    // Slope along x, taken on both rows and weighted by how near the point is to each.
    const float dx = ((h10 - h00) * (1 - fz) + (h11 - h01) * fz) / cellSize;
    const float dz = ((h01 - h00) * (1 - fx) + (h11 - h10) * fx) / cellSize;
    // A rise of 5 over a 10 m cell gives dx = 0.5 and the direction (-0.5, 1, 0) before scaling:
    // the normal leans downhill.
    return Vector3(-dx, 1.0f, -dz).normalized();
}

float HeightGrid::minHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}
float HeightGrid::maxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

}  // namespace ak::content
