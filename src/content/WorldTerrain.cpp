// Terrain and road heights. Hills are pressed down near roads so that roads run in valleys; each
// road's height follows the smoothed ground with its gradient capped, and then the ground is cut
// or filled to the road across a flat band and banked back into the hills.
#include <algorithm>
#include <cmath>

#include "content/WorldBuild.h"

namespace ak::content::build {

namespace {

// With centre-line points 5 m apart, this allows 0.3 m of climb from one point to the next.
constexpr float kMaxGradient = 0.06f;  // the rule is 8 %: a margin for the bilinear ground
constexpr float kFlatBand = 18.0f;     // from the centre line: covers every grid cell under the road
constexpr float kBankEnd = 60.0f;
constexpr float kTownFlat = 45.0f;
constexpr float kTownBlend = 100.0f;
constexpr float kPinAfterFork = 90.0f;  // siblings of a fork overlap here: keep them level
constexpr float kPinBeforeNode = 40.0f;
constexpr float kMinRoadHeight = 2.0f;

struct Seeds {
    uint32_t low, hills, detail;
};

// At sea the bed drops 7 cm per metre from the coast and stops at -16 m, reached about 229 m out,
// before the ripple is added. On land, roadDist holds back hills and detail near roads, which is
// what makes the valleys.
float naturalHeight(float x, float z, float roadDist, const plan::Coast& coast, const Seeds& s) {
    const float c = coast.inland(x, z);
    if (c < 0) {
        const float ripple = 0.8f * (2 * valueNoise(x / 60.0f, z / 60.0f, s.detail) - 1);
        return std::max(-16.0f, c * 0.07f) + ripple * smoothstep(0.0f, -40.0f, c);
    }
    const float rise = 24.0f * smoothstep(0.0f, 1700.0f, c);
    const float low =
        10.0f * (2 * fbm(x / 1300.0f + 3.1f, z / 1300.0f - 7.7f, s.low, 2) - 1) * smoothstep(100, 500, c);
    // The clamp matters because a negative base raised to 1.5 is not a number. Noise of 0.5 gives
    // hn 0.5, and 0.5 to the power 1.5 is about 0.354, so a hill of about 20.5 m far from roads
    // and coast.
    const float hn = math::clamp01((fbm(x / 480.0f, z / 480.0f, s.hills, 5) - 0.30f) / 0.40f);
    const float hills =
        58.0f * std::pow(hn, 1.5f) * smoothstep(25.0f, 260.0f, roadDist) * smoothstep(120, 420, c);
    const float detail = 3.0f * (2 * fbm(x / 70.0f, z / 70.0f, s.detail, 3) - 1) *
                         (0.25f + 0.75f * smoothstep(20.0f, 120.0f, roadDist));
    const float land = 3.0f + rise + low + hills + detail;
    // Both this ramp and the sea bed are 0 at the coastline, so they meet without a step; the full
    // land height takes over by 240 m inland.
    const float beach = c * 0.012f;
    return beach + (land - beach) * smoothstep(0.0f, 240.0f, c);
}

// Distance from p to a rectangle centred at c with half sizes along its own axes.
float rectDistance(Vector2 p, Vector2 c, Vector2 axisZ, float halfLength, float halfWidth) {
    // The result is signed: negative inside, positive outside. axisZ must be a unit vector. With
    // half sizes 50 and 30, a point 53 along and 34 across has u = 3 and v = 4, so distance 5; the
    // centre itself gives -30.
    const Vector2 d = p - c;
    const Vector2 axisX(axisZ.y, -axisZ.x);
    const float u = std::fabs(Vector2::dot(d, axisZ)) - halfLength;
    const float v = std::fabs(Vector2::dot(d, axisX)) - halfWidth;
    const float ou = std::max(u, 0.0f), ov = std::max(v, 0.0f);
    return std::sqrt(ou * ou + ov * ov) + std::min(std::max(u, v), 0.0f);
}

// The town is measured as a cross of two streets, not a disc, so the level ground built from this
// distance follows the streets.
float townDistance(Vector2 p, const plan::TownPlan& t) {
    const Vector2 d = plan::dirOf(t.heading), l = plan::leftOfDir(d);
    const float dm =
        segmentDistance(p, t.centre - d * (plan::kMainStreetBack + 5), t.centre + d * plan::kMainStreetAhead);
    const float dc = segmentDistance(p, t.centre - l * plan::kCrossArm, t.centre + l * plan::kCrossArm);
    return std::min(dm, dc);
}

// Caps the step-to-step change at maxStep, leaving pinned samples alone; forward then backward
// keeps every sample reachable from both ends.
void limitGradient(std::vector<float>& h, const std::vector<bool>& pinned, float maxStep) {
    for (size_t i = 1; i < h.size(); ++i)
        if (!pinned[i]) h[i] = std::clamp(h[i], h[i - 1] - maxStep, h[i - 1] + maxStep);
    // Starts at the last sample but one, so h must hold at least one sample. Afterwards each
    // unpinned sample lies within maxStep of the one after it.
    for (size_t i = h.size() - 1; i-- > 0;)
        if (!pinned[i]) h[i] = std::clamp(h[i], h[i + 1] - maxStep, h[i + 1] + maxStep);
}

void smooth(std::vector<float>& h, const std::vector<bool>& pinned, int radius) {
    // Averages read this copy, so samples already smoothed do not feed into later ones. Pinned
    // samples keep their value but still pull on their neighbours, and the window is cut short at
    // both ends.
    const std::vector<float> src = h;
    const int n = static_cast<int>(h.size());
    for (int i = 0; i < n; ++i) {
        if (pinned[i]) continue;
        float sum = 0;
        int count = 0;
        for (int j = std::max(0, i - radius); j <= std::min(n - 1, i + radius); ++j) {
            sum += src[j];
            ++count;
        }
        h[i] = sum / count;
    }
}

// Arc length at each point of a flat polyline.
std::vector<float> arcLengths(const std::vector<Vector2>& pts) {
    std::vector<float> s(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i) s[i] = s[i - 1] + (pts[i] - pts[i - 1]).magnitude();
    return s;
}

float pinAtStart(NodeKind k) {
    return k == NodeKind::Junction ? kPinAfterFork : (k == NodeKind::Depot ? kPinBeforeNode : 0.0f);
}
// The town stretch, 175 m, matches the back part of the main street in townDistance, so the road
// is level where the town's ground is.
float pinAtEnd(NodeKind k) {
    return k == NodeKind::Junction ? kPinBeforeNode
                                   : (k == NodeKind::TownCentre ? plan::kMainStreetBack + 5 : 0.0f);
}

}  // namespace

// The projection is clamped to the segment, so beyond an end the distance is to that end: from
// (13, 4) to the segment (0, 0)-(10, 0) it is 5. A zero-length segment counts as the point a,
// which avoids dividing by zero.
float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    const float t = len2 > 0 ? math::clamp01(Vector2::dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).magnitude();
}

// Each stage reads what the one before left in the grid: natural ground, node heights, level towns
// and yard, road profiles, then cut and fill. The depot's length and width must already be set in
// `out`.
void terrainAndRoads(const plan::Plan& plan, const plan::Coast& coast, uint64_t seed, WorldLayout& out) {
    const Seeds seeds{static_cast<uint32_t>(mix64(seed + 11)), static_cast<uint32_t>(mix64(seed + 12)),
                      static_cast<uint32_t>(mix64(seed + 13))};
    const Vector2 yardAxis = plan::dirOf(plan.depotHeading);
    const float yardHalfLength = out.depot.length * 0.5f, yardHalfWidth = out.depot.width * 0.5f;

    // Flat index of the planned centre lines, for the valley mask.
    std::vector<RoadEdge> flatEdges;
    for (const plan::Edge& e : plan.edges) {
        RoadEdge re;
        for (const Vector2& p : e.pts) re.points.push_back({p.x, 0, p.y});
        flatEdges.push_back(std::move(re));
    }
    SegmentIndex flatIndex;
    flatIndex.build(flatEdges, kWorldHalfSize);

    HeightGrid& g = out.terrain;
    g.cellSize = kTerrainCellSize;
    // One more sample than cells, because both borders carry samples: a 100 m side with 10 m cells
    // needs 11.
    g.countX = g.countZ = static_cast<int>(std::round(2 * kWorldHalfSize / g.cellSize)) + 1;
    g.originX = g.originZ = -kWorldHalfSize;
    g.heights.assign(static_cast<size_t>(g.countX) * g.countZ, 0.0f);
    for (int iz = 0; iz < g.countZ; ++iz)
        for (int ix = 0; ix < g.countX; ++ix) {
            const float x = g.worldX(ix), z = g.worldZ(iz);
            // The search reaches past the 260 m at which a road stops lowering the hills. The yard
            // rectangle then counts as road too, so hills keep away from it.
            float road = flatIndex.nearest(x, z, 300.0f).distance;
            road = std::min(road,
                            rectDistance({x, z}, plan.yardCentre, yardAxis, yardHalfLength, yardHalfWidth));
            g.at(ix, iz) = naturalHeight(x, z, road, coast, seeds);
        }

    // Node heights, parents before children (the plan's edges run away from the depot).
    auto groundNear = [&](Vector2 p) {
        // Averages the point and eight more on a 40 m circle, so that one bump does not set a
        // node's height.
        float sum = 0;
        for (int k = 0; k < 9; ++k) {
            const float a = k * 0.6981f, r = k == 0 ? 0.0f : 40.0f;
            sum += g.height(p.x + r * std::sin(a), p.y + r * std::cos(a));
        }
        return sum / 9.0f;
    };
    std::vector<float> nodeHeight(plan.nodes.size(), 0.0f);
    nodeHeight[plan.gateNode] = std::max(3.0f, groundNear(plan.yardCentre));
    // An edge reads the height of its `from` node, so that must be set by an earlier edge or be
    // the gate. Since the gate and every wanted height are at least 3 m, the clamp never brings a
    // node below that.
    for (const plan::Edge& e : plan.edges) {
        const NodeKind toKind = plan.nodes[e.to].kind;
        if (toKind == NodeKind::DeadEnd) {
            nodeHeight[e.to] = nodeHeight[e.from];
            continue;
        }
        const float len = plan::polylineLength(e.pts);
        // Pinned stretches cannot climb, so only the rest counts. A 1000 m road from a junction to
        // a town loses 90 + 175 m, leaving 735 m and a budget of about 33 m; the factor 0.75
        // leaves the profile some slack.
        const float free = std::max(0.0f, len - pinAtStart(plan.nodes[e.from].kind) - pinAtEnd(toKind));
        const float budget = 0.75f * kMaxGradient * free;
        const float want = std::max(3.0f, groundNear(plan.nodes[e.to].pos));
        nodeHeight[e.to] = std::clamp(want, nodeHeight[e.from] - budget, nodeHeight[e.from] + budget);
    }

    // Towns and the yard sit on level ground, blended into the hills around them.
    for (int iz = 0; iz < g.countZ; ++iz)
        for (int ix = 0; ix < g.countX; ++ix) {
            const Vector2 p(g.worldX(ix), g.worldZ(iz));
            float& h = g.at(ix, iz);
            for (const plan::TownPlan& t : plan.towns) {
                const float d = townDistance(p, t);
                // Halfway through the blend, at 72.5 m, ground at 20 m around a town at 10 m
                // becomes 15 m.
                if (d < kTownBlend)
                    h = nodeHeight[t.node] + (h - nodeHeight[t.node]) * smoothstep(kTownFlat, kTownBlend, d);
            }
            const float dy =
                rectDistance(p, plan.yardCentre, yardAxis, yardHalfLength + 10, yardHalfWidth + 10);
            const float hy = nodeHeight[plan.gateNode];
            // Applied after the towns, so the yard's level wins where the two overlap. Inside the
            // enlarged rectangle dy is not positive and the ground is exactly at gate height.
            if (dy < 45.0f) h = hy + (h - hy) * smoothstep(0.0f, 45.0f, dy);
        }

    // Road profiles: follow the smoothed ground, level at the nodes, gradient capped.
    RoadNetwork& net = out.roads;
    net.nodes.clear();
    net.edges.clear();
    // Nodes and edges are added in plan order, so the plan's indices stay valid in the network.
    for (size_t n = 0; n < plan.nodes.size(); ++n) {
        RoadNode node;
        node.position = {plan.nodes[n].pos.x, nodeHeight[n], plan.nodes[n].pos.y};
        node.kind = plan.nodes[n].kind;
        node.town = plan.nodes[n].town;
        net.nodes.push_back(node);
    }
    for (size_t ei = 0; ei < plan.edges.size(); ++ei) {
        const plan::Edge& e = plan.edges[ei];
        const std::vector<float> s = arcLengths(e.pts);
        const float len = s.back();
        const size_t n = e.pts.size();
        std::vector<float> h(n);
        std::vector<bool> pinned(n, false);
        for (size_t i = 0; i < n; ++i) h[i] = g.height(e.pts[i].x, e.pts[i].y);
        if (e.town >= 0) {
            // Town streets are wholly level; a dead end was given the height of its `from` node,
            // so both ends agree.
            std::fill(h.begin(), h.end(), nodeHeight[e.from]);
            std::fill(pinned.begin(), pinned.end(), true);
        } else {
            const std::vector<bool> none(n, false);
            smooth(h, none, 16);
            const float p0 = pinAtStart(plan.nodes[e.from].kind), p1 = pinAtEnd(plan.nodes[e.to].kind);
            for (size_t i = 0; i < n; ++i) {
                // The first and last points are pinned even where the pin length is 0, so edges
                // meet at their node's height. If the two stretches overlap on a short road, its
                // climb budget was 0 and both heights are equal, so no step appears.
                if (s[i] <= p0 || i == 0) {
                    h[i] = nodeHeight[e.from];
                    pinned[i] = true;
                } else if (len - s[i] <= p1 || i + 1 == n) {
                    h[i] = nodeHeight[e.to];
                    pinned[i] = true;
                } else {
                    h[i] = std::max(h[i], kMinRoadHeight);
                }
            }
            const float step = kMaxGradient * plan::kStep;
            limitGradient(h, pinned, step);
            // Rounds off the kinks left by the cap. Averaging can pull a sample too far from a
            // pinned neighbour, hence the second capping.
            smooth(h, pinned, 3);
            limitGradient(h, pinned, step);
        }
        RoadEdge re;
        re.from = e.from;
        re.to = e.to;
        re.town = e.town;
        for (size_t i = 0; i < n; ++i) re.points.push_back({e.pts[i].x, h[i], e.pts[i].y});
        re.length = len;
        net.nodes[e.from].edges.push_back(static_cast<int>(ei));
        net.nodes[e.to].edges.push_back(static_cast<int>(ei));
        net.edges.push_back(std::move(re));
    }
    // Must precede the cut and fill, which looks roads up in net.index.
    net.finish(kWorldHalfSize);

    // Cut and fill: level under the road, banked back to the ground beyond.
    for (int iz = 0; iz < g.countZ; ++iz)
        for (int ix = 0; ix < g.countX; ++ix) {
            const SegmentIndex::Hit hit = net.index.nearest(g.worldX(ix), g.worldZ(iz), kBankEnd);
            if (hit.edge < 0) continue;
            const auto& pts = net.edges[hit.edge].points;
            // The road height is interpolated along the segment: between 10 and 10.3 m, t = 0.5
            // gives 10.15 m.
            const float road = pts[hit.segment].y + (pts[hit.segment + 1].y - pts[hit.segment].y) * hit.t;
            float& h = g.at(ix, iz);
            // Up to 18 m out the ground takes the road's height. At 39 m, halfway along the bank,
            // a road at 10 m and ground at 16 m give 13 m; beyond 60 m nothing changes.
            h = road + (h - road) * smoothstep(kFlatBand, kBankEnd, hit.distance);
        }
}

}  // namespace ak::content::build
