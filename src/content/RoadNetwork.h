// The road graph: nodes joined by polyline edges (8 m wide, one lane each way), the traffic lanes
// derived from it, and a spatial index for "how far is the nearest road" questions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace ak::content {

constexpr float kRoadWidth = 8.0f;
constexpr float kLaneWidth = 3.5f;
// Lane centres sit this far from the centre line, on the left of their direction of travel.
constexpr float kLaneOffset = 1.75f;

enum class NodeKind : uint8_t { Depot, Junction, TownCentre, DeadEnd };

struct RoadNode {
    Vector3 position;  // on the centre line, at road height
    NodeKind kind = NodeKind::Junction;
    int town = -1;           // the town a street node belongs to
    std::vector<int> edges;  // every edge that starts or ends here
};

struct RoadEdge {
    int from = -1;
    int to = -1;
    std::vector<Vector3> points;  // centre line, from `from` to `to`, about every 5 m
    float length = 0;
    int town = -1;  // a town's own street, or -1 for a road between places
};

// One direction of one edge, offset to the left of travel: what traffic cars follow.
struct TrafficLane {
    int edge = -1;
    bool forward = true;  // along the edge's point order
    int fromNode = -1;
    int toNode = -1;
    std::vector<Vector3> points;
    // Lanes a car can take on at toNode; at a dead end that is the way back.
    std::vector<int> next;
};

// Buckets of centre-line segments for nearest-road queries.
class SegmentIndex {
public:
    struct Hit {
        float distance = INFINITY;
        int edge = -1;
        int segment = -1;  // points[segment] .. points[segment + 1]
        float t = 0;       // along that segment, 0..1
    };
    void build(const std::vector<RoadEdge>& edges, float halfSize, float cell = 40.0f);
    // Nearest centre line within maxDistance (ground plane); a miss has edge -1.
    Hit nearest(float x, float z, float maxDistance, int skipEdge = -1) const;
    bool empty() const { return segments_.empty(); }

private:
    struct Segment {
        Vector2 a, b;
        int edge, index;
        Vector2 lo, hi;  // its box, to pass over the ones that cannot be nearer
    };
    int cellOf(float v) const;
    std::vector<Segment> segments_;
    std::vector<std::vector<int>> cells_;
    int cellsPerSide_ = 0;
    float cell_ = 40, origin_ = 0;
};

struct RoadNetwork {
    std::vector<RoadNode> nodes;
    std::vector<RoadEdge> edges;
    std::vector<TrafficLane> lanes;
    SegmentIndex index;

    // Builds both lanes of every edge with their successors, and the index.
    void finish(float halfSize);
    float distanceToCentre(float x, float z, float maxDistance = 4000.0f) const;
    float totalLength() const;
    int degree(int node) const { return static_cast<int>(nodes[node].edges.size()); }
};

// Points of a centre line moved sideways by `offset` (positive = left of travel).
std::vector<Vector3> offsetPolyline(const std::vector<Vector3>& points, float offset);
float polylineLength(const std::vector<Vector3>& points);

}  // namespace ak::content
