// Recast's pipeline, one tile at a time: rasterize, filter, carve the solids, erode by the agent's
// radius, regions, contours, polygons and their detail, then the tile goes into Detour's mesh.
#include "platform/navigation/NavMeshData.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace ak {

namespace {

// Detour's default query filter passes only polygons with at least one flag set, so walkable ones
// need this bit and those left at 0 are never found.
constexpr unsigned short kWalkFlag = 1;

// Owns the intermediate results of one tile, so that each early return in buildTile() frees them.
// Recast's free functions accept null, which covers the stages not reached.
struct TileWork {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~TileWork() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Inside the convex footprint (corners in order, either way round), in the ground plane.
bool insideFootprint(const Vector3* c, float x, float z) {
    // The cross product tells which side of each edge the point is on, and inside the side never
    // changes. For the unit square, (0.5, 0.5) gives 0.5 at every edge, while (2, 0.5) gives 0.5
    // and then -1 and is rejected. A point on an edge gives 0 and does not count against it.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = c[i];
        const Vector3& b = c[(i + 1) % 4];
        const float cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        if (s == 0) continue;
        if (sign == 0) sign = s;
        if (s != sign) return false;
    }
    return true;
}

// Fills the box as one span per cell instead of drawing its faces. With triangles alone the inside
// would be hollow, and a floor within a building could come out walkable.
void rasterizeSolid(rcContext& ctx, rcHeightfield& hf, const NavGeometry::Solid& s, int mergeThr) {
    float lo[2] = {s.corners[0].x, s.corners[0].z}, hi[2] = {lo[0], lo[1]};
    for (const Vector3& c : s.corners) {
        lo[0] = std::min(lo[0], c.x), lo[1] = std::min(lo[1], c.z);
        hi[0] = std::max(hi[0], c.x), hi[1] = std::max(hi[1], c.z);
    }
    // The footprint's cell range is cut to the height field. A solid beside the tile ends with an
    // empty range and returns, which lets buildTile() pass every solid to every tile.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo[0] - hf.bmin[0]) / hf.cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((hi[0] - hf.bmin[0]) / hf.cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo[1] - hf.bmin[2]) / hf.cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((hi[1] - hf.bmin[2]) / hf.cs)));
    if (x0 > x1 || z0 > z1) return;
    // Heights are cut to the field and then measured from its floor, as spans are.
    const float top = std::min(s.top, hf.bmax[1]) - hf.bmin[1],
                bottom = std::max(s.bottom, hf.bmin[1]) - hf.bmin[1];
    if (top <= 0 || bottom >= top) return;
    // Rounded outwards to whole steps: with 0.2 m cells, 0.5 to 1.7 m becomes steps 2 to 9. The
    // top is at least one step above the bottom, so a span is never empty, and 8191 is the highest
    // step Recast's span fields hold.
    const auto smin = static_cast<unsigned short>(std::clamp(std::floor(bottom / hf.ch), 0.0f, 8190.0f));
    const auto smax = static_cast<unsigned short>(std::clamp(std::ceil(top / hf.ch), smin + 1.0f, 8191.0f));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float wx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs;
            const float wz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs;
            // A cell belongs to the solid when its centre does. Only the top of the span can be
            // walked on, and spans whose tops lie within mergeThr share their walkable mark.
            if (insideFootprint(s.corners, wx, wz))
                rcAddSpan(&ctx, hf, x, z, smin, smax, RC_WALKABLE_AREA, mergeThr);
        }
}

// One tile's data for Detour, or null when it has nothing walkable. The caller frees it.
unsigned char* buildTile(rcContext& ctx, const NavGeometry& g, const rcConfig& base, int tx, int tz,
                         const float* origin, float tileWidth, int& dataSize, int& polys) {
    // A copy, because the bounds differ for each tile while the rest of the settings are common to
    // all.
    rcConfig cfg = base;
    cfg.bmin[0] = origin[0] + static_cast<float>(tx) * tileWidth;
    cfg.bmin[1] = origin[1];
    cfg.bmin[2] = origin[2] + static_cast<float>(tz) * tileWidth;
    cfg.bmax[0] = cfg.bmin[0] + tileWidth;
    cfg.bmax[1] = base.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileWidth;
    // The tile is built with a margin so that walls just outside it still affect erosion and
    // regions, and neighbouring tiles meet at their shared edge. The padding comes after bmax is
    // worked out, which needs the bare corner.
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] -= pad, cfg.bmin[2] -= pad, cfg.bmax[0] += pad, cfg.bmax[2] += pad;

    TileWork w;
    w.solid = rcAllocHeightfield();
    if (!w.solid ||
        !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    const int nt = g.triangleCount();
    // Solids alone can make a tile, so a scene without triangles skips this step and goes on.
    if (nt > 0) {
        std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
        const int nv = static_cast<int>(g.vertices.size() / 3);
        // Triangles steeper than the limit keep area 0. They are still rasterized, so they block
        // the way without being walkable.
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(), nt,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *w.solid,
                                  cfg.walkableClimb))
            return nullptr;
    }
    for (const NavGeometry::Solid& s : g.solids) rasterizeSolid(ctx, *w.solid, s, cfg.walkableClimb);

    // The order matters. This pass makes low steps and kerbs walkable when they are within
    // climbing height; run after the ledge filter, it could bring back spans that one had just
    // ruled out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);

    w.chf = rcAllocCompactHeightfield();
    if (!w.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.chf))
        return nullptr;
    // Pulls the walkable area back from walls and drops by the agent's radius, so that a path can
    // treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf)) return nullptr;
    // The region step reads these distances, so they must be built first.
    if (!rcBuildDistanceField(&ctx, *w.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *w.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;
    w.cset = rcAllocContourSet();
    if (!w.cset || !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset))
        return nullptr;
    // No contours means nothing to walk on here. That is an ordinary result, and the caller passes
    // over the tile.
    if (w.cset->nconts == 0) return nullptr;
    w.pmesh = rcAllocPolyMesh();
    if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh)) return nullptr;
    w.dmesh = rcAllocPolyMeshDetail();
    if (!w.dmesh || !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *w.dmesh))
        return nullptr;
    if (w.pmesh->npolys == 0) return nullptr;
    // Recast leaves the flags at zero, so without this loop queries would find no polygon.
    for (int i = 0; i < w.pmesh->npolys; ++i)
        w.pmesh->flags[i] = w.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Zeroing leaves the optional inputs, such as off-mesh links, empty.
    std::memset(&p, 0, sizeof p);
    p.verts = w.pmesh->verts;
    p.vertCount = w.pmesh->nverts;
    p.polys = w.pmesh->polys;
    p.polyAreas = w.pmesh->areas;
    p.polyFlags = w.pmesh->flags;
    p.polyCount = w.pmesh->npolys;
    p.nvp = w.pmesh->nvp;
    p.detailMeshes = w.dmesh->meshes;
    p.detailVerts = w.dmesh->verts;
    p.detailVertsCount = w.dmesh->nverts;
    p.detailTris = w.dmesh->tris;
    p.detailTriCount = w.dmesh->ntris;
    // Converted back from whole cells, so these are the rounded sizes the tile was really built
    // with.
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.tileX = tx;
    // Detour calls the second grid axis y; here it runs along world z.
    p.tileY = tz;
    p.tileLayer = 0;
    // Recast has already taken the border off these bounds, so they are the bare tile's and not
    // the padded ones in cfg.
    rcVcopy(p.bmin, w.pmesh->bmin);
    rcVcopy(p.bmax, w.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    // Detour allocates the buffer, which passes to the caller and has to be released with dtFree
    // or handed to a mesh.
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return nullptr;
    polys = w.pmesh->npolys;
    return data;
}

// The smallest number of bits that can number n things: 5 gives 3, since 4 < 5 <= 8, and 1 gives
// 0.
int bitsFor(int n) {
    int bits = 0;
    while ((1 << bits) < n) ++bits;
    return bits;
}

}  // namespace

NavMeshData::~NavMeshData() {
    // The query holds a pointer to the mesh, so it goes first. Either may be null.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

// Looks only inside the box of halfExtents around p. Detour reports success even when it finds
// nothing, so the reference is checked too. On false, `out` is unchanged.
bool NavMeshData::nearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out) const {
    if (!query_) return false;
    const float c[3] = {p.x, p.y, p.z}, e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float n[3];
    dtPolyRef ref = 0;
    dtQueryFilter filter;
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, n)) || !ref) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

// Returns null when there is nothing to build from, when no area lies over the geometry, when the
// mesh cannot be set up, or when no tile is walkable. statsOut is written once the tiles have been
// tried, so the earlier returns leave it untouched.
std::shared_ptr<NavMeshData> NavMeshData::build(const NavGeometry& g, const std::vector<Bounds>& areas,
                                                const NavBuildSettings& s, NavBuildStats* statsOut) {
    const auto t0 = std::chrono::steady_clock::now();
    const Bounds all = g.bounds();
    if ((g.triangleCount() == 0 && g.solids.empty()) || areas.empty()) {
        log::warning("Navigation: nothing to build a mesh from ({} triangles, {} areas)", g.triangleCount(),
                     areas.size());
        return nullptr;
    }
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more room than
    // the agent has. With 0.2 m cells, a height of 1.7 m becomes 9 steps, a climb of 0.5 m becomes
    // 2, and a radius of 0.3 m becomes 2 cells.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells: at 0.2 m, separate regions under 64 cells (2.56 m²) are dropped, and those
    // under 400 (16 m²) are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileCells;
    // Erosion also eats in from the edge of the height field, so the border must be wider than the
    // radius to keep that out of the tile. A radius of 2 gives a border of 5, and 64 tile cells a
    // width of 74.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;
    const Vector3 lo = all.min(), hi = all.max();
    // A metre is added below and above, so even perfectly flat ground has a height range to be
    // rasterized in.
    const float origin[3] = {lo.x, lo.y - 1.0f, lo.z};
    cfg.bmax[1] = hi.y + 1.0f;
    const float tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;

    // The tiles the areas touch, each once.
    std::vector<std::pair<int, int>> tiles;
    const int maxTx = static_cast<int>(std::floor((hi.x - origin[0]) / tileWidth));
    const int maxTz = static_cast<int>(std::floor((hi.z - origin[2]) / tileWidth));
    for (const Bounds& a : areas) {
        // Clamped to the grid over the geometry. An area wholly outside ends with its first index
        // above its last and adds no tile.
        const int ax0 = std::max(0, static_cast<int>(std::floor((a.min().x - origin[0]) / tileWidth)));
        const int ax1 = std::min(maxTx, static_cast<int>(std::floor((a.max().x - origin[0]) / tileWidth)));
        const int az0 = std::max(0, static_cast<int>(std::floor((a.min().z - origin[2]) / tileWidth)));
        const int az1 = std::min(maxTz, static_cast<int>(std::floor((a.max().z - origin[2]) / tileWidth)));
        for (int z = az0; z <= az1; ++z)
            for (int x = ax0; x <= ax1; ++x)
                if (std::find(tiles.begin(), tiles.end(), std::make_pair(x, z)) == tiles.end())
                    tiles.push_back({x, z});
    }
    if (tiles.empty()) {
        log::warning("Navigation: no area lies over the geometry; no mesh is built");
        return nullptr;
    }

    auto out = std::shared_ptr<NavMeshData>(new NavMeshData());
    out->settings_ = s;
    out->mesh_ = dtAllocNavMesh();
    // Tile and polygon numbers share 22 bits of Detour's 32-bit reference, leaving 10 for its
    // salt. 5 tiles take 3 bits, and the 19 left are capped at 16, or 65536 polygons a tile; 100
    // tiles take 7 and leave 15, or 32768.
    const int tileBits = std::max(1, bitsFor(static_cast<int>(tiles.size())));
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof params);
    // This must be the origin buildTile() counts from, or positions would be looked up in the
    // wrong tile.
    rcVcopy(params.orig, origin);
    params.tileWidth = tileWidth;
    params.tileHeight = tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << std::min(22 - tileBits, 16);
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(&params))) {
        log::error("Navigation: the mesh could not be set up for {} tiles", tiles.size());
        return nullptr;
    }

    rcContext ctx(false);
    for (const auto& [tx, tz] : tiles) {
        int size = 0, polys = 0;
        unsigned char* data = buildTile(ctx, g, cfg, tx, tz, origin, tileWidth, size, polys);
        // A tile that is empty or failed is left out, and the others are still built.
        if (!data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the buffer once it is added. When adding fails it
        // is still ours, hence the dtFree.
        if (dtStatusFailed(out->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            continue;
        }
        ++out->stats_.tiles;
        out->stats_.polygons += polys;
    }
    out->stats_.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (statsOut) *statsOut = out->stats_;
    if (out->stats_.tiles == 0) {
        log::warning("Navigation: none of {} tiles has anywhere to walk", tiles.size());
        return nullptr;
    }
    out->query_ = dtAllocNavMeshQuery();
    // The query may use up to 512 search nodes. If it cannot be set up the mesh is still returned,
    // and nearestPoint() answers false.
    if (out->query_ && dtStatusFailed(out->query_->init(out->mesh_, 512))) {
        dtFreeNavMeshQuery(out->query_);
        out->query_ = nullptr;
    }
    return out;
}

}  // namespace ak
