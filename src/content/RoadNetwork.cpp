// Traffic lanes from the road graph, and the segment buckets for nearest-road queries.
#include "content/RoadNetwork.h"

#include <algorithm>

namespace ak::content {

// Derives traffic lanes and a nearest-road index from the road edges. RoadNetwork::finish needs
// nodes and edges filled in first, and must run again after they change, because lanes and index
// hold edge numbers and copies of the points. The index lists each segment in the grid cells its
// bounding box touches, and a query searches rings of cells outward from its point. Lengths and
// distances are measured in the ground plane, ignoring height.
float polylineLength(const std::vector<Vector3>& points) {
    float len = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const float dx = points[i].x - points[i - 1].x, dz = points[i].z - points[i - 1].z;
        len += std::sqrt(dx * dx + dz * dz);
    }
    return len;
}

// Each point moves at right angles to the line joining its neighbours; an end point uses its
// single segment. Heading north, d = (0, 1), so a positive offset lowers x, which is west. Bends
// are not widened: at a right-angled corner between equal segments, an offset of 1.75 leaves the
// point about 1.24 from each segment's line.
std::vector<Vector3> offsetPolyline(const std::vector<Vector3>& points, float offset) {
    std::vector<Vector3> out;
    out.reserve(points.size());
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector3& a = points[i == 0 ? 0 : i - 1];
        const Vector3& b = points[i + 1 < n ? i + 1 : n - 1];
        Vector2 d(b.x - a.x, b.z - a.z);
        d = d.normalized();
        // Left of travel in x-east, z-north ground coordinates.
        out.push_back({points[i].x - d.y * offset, points[i].y, points[i].z + d.x * offset});
    }
    return out;
}

void RoadNetwork::finish(float halfSize) {
    // Starting empty lets finish run again without doubling the lanes.
    lanes.clear();
    for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
        const RoadEdge& edge = edges[e];
        TrafficLane fwd{e, true, edge.from, edge.to, offsetPolyline(edge.points, kLaneOffset), {}};
        // Reversing the points swaps left and right, so the same positive offset puts this lane on
        // the other side of the road. Edge e ends up with lanes 2e and 2e + 1.
        std::vector<Vector3> reversed(edge.points.rbegin(), edge.points.rend());
        TrafficLane back{e, false, edge.to, edge.from, offsetPolyline(reversed, kLaneOffset), {}};
        lanes.push_back(std::move(fwd));
        lanes.push_back(std::move(back));
    }
    // This needs its own pass, since successors are indices into the complete lane list.
    for (TrafficLane& lane : lanes) {
        // With one edge at the node, the lane back along it is the only way on; leaving it out
        // would give the lane no successor.
        const bool deadEnd = nodes[lane.toNode].edges.size() <= 1;
        for (int j = 0; j < static_cast<int>(lanes.size()); ++j) {
            const TrafficLane& other = lanes[j];
            if (other.fromNode != lane.toNode) continue;
            if (other.edge == lane.edge && !deadEnd) continue;  // no U-turns at junctions
            lane.next.push_back(j);
        }
    }
    index.build(edges, halfSize);
}

// With no road in range the result is infinity, the distance a fresh Hit starts with.
float RoadNetwork::distanceToCentre(float x, float z, float maxDistance) const {
    return index.nearest(x, z, maxDistance).distance;
}

float RoadNetwork::totalLength() const {
    float sum = 0;
    // Adds the stored lengths and does not measure the points, so an edge whose length was left at
    // 0 counts for nothing.
    for (const RoadEdge& e : edges) sum += e.length;
    return sum;
}

// Positions beyond the grid fall into its border cells, for segments and queries alike. With
// origin -1200 and 40 m cells, v = 50 gives 1250 / 40, so cell 31.
int SegmentIndex::cellOf(float v) const {
    return std::clamp(static_cast<int>((v - origin_) / cell_), 0, cellsPerSide_ - 1);
}

void SegmentIndex::build(const std::vector<RoadEdge>& edges, float halfSize, float cell) {
    cell_ = cell;
    origin_ = -halfSize;
    // Rounding up covers a last partial cell: a half size of 1200 with 40 m cells gives 60 per
    // side.
    cellsPerSide_ = std::max(1, static_cast<int>(std::ceil(2 * halfSize / cell)));
    segments_.clear();
    cells_.assign(static_cast<size_t>(cellsPerSide_) * cellsPerSide_, {});
    for (int e = 0; e < static_cast<int>(edges.size()); ++e) {
        const auto& pts = edges[e].points;
        for (int i = 0; i + 1 < static_cast<int>(pts.size()); ++i) {
            const int id = static_cast<int>(segments_.size());
            segments_.push_back({{pts[i].x, pts[i].z},
                                 {pts[i + 1].x, pts[i + 1].z},
                                 e,
                                 i,
                                 {std::min(pts[i].x, pts[i + 1].x), std::min(pts[i].z, pts[i + 1].z)},
                                 {std::max(pts[i].x, pts[i + 1].x), std::max(pts[i].z, pts[i + 1].z)}});
            // A slanted segment is also listed in cells its box covers but its line misses. That
            // costs extra tests in nearest but cannot lose a hit.
            const int x0 = cellOf(std::min(pts[i].x, pts[i + 1].x)),
                      x1 = cellOf(std::max(pts[i].x, pts[i + 1].x));
            const int z0 = cellOf(std::min(pts[i].z, pts[i + 1].z)),
                      z1 = cellOf(std::max(pts[i].z, pts[i + 1].z));
            for (int cz = z0; cz <= z1; ++cz)
                for (int cx = x0; cx <= x1; ++cx)
                    cells_[static_cast<size_t>(cz) * cellsPerSide_ + cx].push_back(id);
        }
    }
}

SegmentIndex::Hit SegmentIndex::nearest(float x, float z, float maxDistance, int skipEdge) const {
    Hit hit;
    if (segments_.empty()) return hit;
    const Vector2 p(x, z);
    // Distances are compared squared. Starting at the limit, with a strict test below, means a
    // road at exactly maxDistance is a miss.
    float best = maxDistance * maxDistance;
    // A segment whose box lies this much further than the best so far cannot win: a centimetre
    // beyond it, far more than the rounding of the exact test, so the answer is the same.
    auto farEnough = [](float best2) {
        const float r = std::sqrt(best2) + 0.01f;
        return r * r;
    };
    float skipBeyond = farEnough(best);
    // Grow the searched ring of cells until no closer segment can be outside it.
    const int cx = cellOf(x), cz = cellOf(z);
    // The extra ring allows for the point lying anywhere inside its own cell: 100 m with 40 m
    // cells gives 3 + 1 = 4 rings.
    const int maxRing = std::min(cellsPerSide_, static_cast<int>(std::ceil(maxDistance / cell_)) + 1);
    for (int ring = 0; ring <= maxRing; ++ring) {
        for (int dz = -ring; dz <= ring; ++dz)
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only the rim of the square is new; the cells inside it were searched in earlier
                // rings.
                if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
                const int gx = cx + dx, gz = cz + dz;
                if (gx < 0 || gz < 0 || gx >= cellsPerSide_ || gz >= cellsPerSide_) continue;
                for (int id : cells_[static_cast<size_t>(gz) * cellsPerSide_ + gx]) {
                    const Segment& s = segments_[id];
                    if (s.edge == skipEdge) continue;
                    // Gap between the point and the segment's box along x, 0 when within its span:
                    // x = 4 against a box from 10 to 20 gives 6. In lo and hi, y holds world z.
                    const float ox = std::max({s.lo.x - x, 0.0f, x - s.hi.x});
                    const float oz = std::max({s.lo.y - z, 0.0f, z - s.hi.y});
                    if (ox * ox + oz * oz > skipBeyond) continue;
                    const Vector2 ab = s.b - s.a;
                    const float len2 = ab.sqrMagnitude();
                    // A segment of zero length is treated as its start point, which avoids
                    // dividing by zero.
                    const float t = len2 > 0 ? math::clamp01(Vector2::dot(p - s.a, ab) / len2) : 0.0f;
                    const float d2 = (s.a + ab * t - p).sqrMagnitude();
                    // A segment listed in several cells may be tested again; the strict comparison
                    // then changes nothing.
                    if (d2 < best) {
                        best = d2;
                        skipBeyond = farEnough(best);
                        // The distance is a placeholder until the single square root after the
                        // search.
                        hit = {0, s.edge, s.index, t};
                    }
                }
            }
        // Everything outside this ring is at least ring * cell away from p.
        const float reach = ring * cell_;
        // A hit in the first ring is not final, as a neighbouring cell may hold a nearer road.
        // With one found at 30 m, ring 0 has reach 0 and the search goes on; after ring 1, 40 * 40
        // >= 900 ends it.
        if (hit.edge >= 0 && reach * reach >= best) break;
    }
    if (hit.edge >= 0) hit.distance = std::sqrt(best);
    return hit;
}

}  // namespace ak::content
