// A tiled navigation mesh, built once from gathered geometry and then only read. Tiles are
// built only where asked (around the places agents live), so a large world costs little.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavGeometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace ak {

struct NavBuildSettings {
    float cellSize = 0.3f;       // m, across
    float cellHeight = 0.2f;     // m, up
    float agentHeight = 1.8f;    // m of headroom an agent needs
    float agentRadius = 0.3f;    // m kept clear of walls
    float agentMaxClimb = 0.4f;  // m, a kerb
    float agentMaxSlope = 45;    // degrees
    int tileCells = 96;          // cells along a tile's side
};

struct NavBuildStats {
    int tiles = 0;     // tiles that got polygons
    int polygons = 0;  // over all tiles
    double milliseconds = 0;
};

class NavMeshData {
public:
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Tiles on a grid from the geometry's corner, each built when it touches one of the areas.
    // Null (and logged) when nothing walkable comes out.
    static std::shared_ptr<NavMeshData> build(const NavGeometry& geometry, const std::vector<Bounds>& areas,
                                              const NavBuildSettings& settings = {},
                                              NavBuildStats* stats = nullptr);

    // Nearest point of the mesh within the box of these half extents around p.
    bool nearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out) const;

    dtNavMesh* detour() const { return mesh_; }
    const NavBuildSettings& settings() const { return settings_; }
    const NavBuildStats& stats() const { return stats_; }

private:
    NavMeshData() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;  // for look-ups while the scene is put together
    NavBuildSettings settings_;
    NavBuildStats stats_;
};

}  // namespace ak
