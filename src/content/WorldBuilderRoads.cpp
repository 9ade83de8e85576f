// Roads as ribbons a few centimetres above the ground the bus drives on (the height field), with
// UVs along the road for the lane paint; plain asphalt over crossings and forks where two roads'
// paint would cross; raised pavements along town streets. Pieces are gathered per terrain chunk so
// each draws only when its part of the world is in view.
#include <algorithm>
#include <cmath>
#include <map>

#include "content/DistanceLod.h"
#include "content/WorldBuilderInternal.h"
#include "content/WorldPlan.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"

namespace ak::content::detail {

namespace {

constexpr float kStep = 2.5f;  // metres between the stations of a fork's patch
constexpr float kPaintRepeat = 8.0f;
constexpr float kPavementRepeat = 4.0f;
enum RoadSlot { kPainted, kPlain, kPavement, kRoadSlots };

struct Station {
    Vector3 p;
    Vector3 tangent;  // ground plane, unit
    float s = 0;      // along the polyline
};

// Stations every `spacing` metres along the polyline (and at its end), each with the direction of
// the piece it lies on.
std::vector<Station> resample(const std::vector<Vector3>& pts, float spacing) {
    std::vector<Station> out;
    float s = 0, next = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vector3 a = pts[i], b = pts[i + 1];
        const float len = std::hypot(b.x - a.x, b.z - a.z);
        if (len < 1e-3f) continue;
        const Vector3 dir = Vector3(b.x - a.x, 0, b.z - a.z) / len;
        while (next <= s + len) {
            out.push_back({Vector3::lerp(a, b, (next - s) / len), dir, next});
            next += spacing;
        }
        s += len;
    }
    // The ribbon ends on the polyline's end: a last station close to it moves there.
    if (!out.empty() && s - out.back().s > 0.5f)
        out.push_back({pts.back(), out.back().tangent, s});
    else if (out.size() >= 2)
        out.back() = {pts.back(), out.back().tangent, s};
    // Where a station falls on a bend, the mean of the pieces either side reads better.
    for (size_t i = 1; i + 1 < out.size(); ++i)
        out[i].tangent = (out[i - 1].tangent + out[i + 1].tangent).normalized();
    return out;
}

// What each level of detail keeps: station spacing, pavements, kerbs.
struct RoadLevel {
    float spacing;
    bool pavements, kerbs;
};
constexpr RoadLevel kRoadLevels[3] = {{5.0f, true, true}, {10.0f, true, false}, {20.0f, false, false}};

struct RoadBuilder {
    BuildContext& ctx;
    int level = 0;
    std::map<std::pair<int, int>, MeshParts> buckets[3];

    MeshParts& bucketAt(const Vector3& p) {
        const HeightGrid& g = ctx.layout.terrain;
        const float size = g.cellSize * ctx.options.chunkCells;
        const int cx = static_cast<int>(std::floor((p.x - g.originX) / size));
        const int cz = static_cast<int>(std::floor((p.z - g.originZ) / size));
        auto& map = buckets[level];
        auto it = map.find({cx, cz});
        if (it == map.end()) it = map.emplace(std::make_pair(cx, cz), MeshParts(kRoadSlots)).first;
        return it->second;
    }

    float ground(const Vector3& p) const { return terrainSurfaceHeight(ctx.layout.terrain, p.x, p.z); }
    // On the road's own height or the ground, whichever is higher, plus the lift.
    Vector3 onRoad(const Station& st, float lateral, float lift) const {
        Vector3 p = st.p + leftOfTangent(st.tangent) * lateral;
        p.y = std::max(st.p.y, ground(p)) + lift;
        return p;
    }

    void strip(Geometry& geo, const Station& a, const Station& b, float latL, float latR, float lift,
               float uL, float uR, float repeat) {
        const Vector3 p[4] = {onRoad(a, latL, lift), onRoad(b, latL, lift), onRoad(b, latR, lift),
                              onRoad(a, latR, lift)};
        const Vector2 uv[4] = {
            {uL, a.s / repeat}, {uL, b.s / repeat}, {uR, b.s / repeat}, {uR, a.s / repeat}};
        geo.quad(p, uv, Vector3::up());
    }

    // A kerb's vertical face at `lateral`, from the road up to the pavement, facing `toward`.
    void kerb(Geometry& geo, const Station& a, const Station& b, float lateral, float bottomLift,
              const Vector3& toward) {
        const Vector3 top0 = onRoad(a, lateral, kPavementLift), top1 = onRoad(b, lateral, kPavementLift);
        const Vector3 bot0 = onRoad(a, lateral, bottomLift), bot1 = onRoad(b, lateral, bottomLift);
        const Vector3 p[4] = {bot0, top0, top1, bot1};
        const Vector2 uv[4] = {{a.s / kPavementRepeat, 0},
                               {a.s / kPavementRepeat, 0.05f},
                               {b.s / kPavementRepeat, 0.05f},
                               {b.s / kPavementRepeat, 0}};
        geo.quad(p, uv, toward);
    }

    // Which of a town's streets a point is on: 1 main, 2 cross, 0 none; (a, c) along and across
    // the main street from the crossing.
    int townStreet(const Vector3& m, float& a, float& c) const {
        for (const Town& t : ctx.layout.towns) {
            const Vector3 d(m.x - t.centre.x, 0, m.z - t.centre.z);
            if (d.magnitude() > plan::kMainStreetBack + 5.0f) continue;
            a = Vector3::dot(d, directionOf(t.heading));
            c = Vector3::dot(d, leftOf(t.heading));
            if (std::fabs(c) < 2.0f && a > -plan::kMainStreetBack && a < plan::kMainStreetAhead) return 1;
            if (std::fabs(a) < 2.0f && std::fabs(c) < plan::kCrossArm) return 2;
        }
        return 0;
    }

    void edge(const RoadEdge& e, float lift) {
        const RoadLevel& lv = kRoadLevels[level];
        // A dead end's asphalt runs on a metre past its node, so the road never stops short of
        // where traffic turns.
        std::vector<Vector3> pts = e.points;
        auto deadEnd = [&](int node) {
            return node >= 0 && static_cast<size_t>(node) < ctx.layout.roads.nodes.size() &&
                   ctx.layout.roads.nodes[node].kind == NodeKind::DeadEnd;
        };
        if (deadEnd(e.to)) pts.push_back(pts.back() + (pts.back() - pts[pts.size() - 2]).normalized() * 1.0f);
        if (deadEnd(e.from))
            pts.insert(pts.begin(), pts.front() + (pts.front() - pts[1]).normalized() * 1.0f);
        const std::vector<Station> st = resample(pts, lv.spacing);
        for (size_t i = 0; i + 1 < st.size(); ++i) {
            const Station &a = st[i], &b = st[i + 1];
            MeshParts& parts = bucketAt((a.p + b.p) * 0.5f);
            // u = 0 on the left edge of travel along the point order, as the paint is laid out.
            strip(parts[kPainted], a, b, kRoadWidth * 0.5f, -kRoadWidth * 0.5f, lift, 0.0f, 1.0f,
                  kPaintRepeat);
            float along = 0, across = 0;
            const int street = townStreet((a.p + b.p) * 0.5f, along, across);
            if (street == 0 || !lv.pavements) continue;
            // Pavements stop short of the other street: the main street's at the cross street's
            // roadway, the cross street's at the main street's pavement.
            if (street == 1 && std::fabs(along) < kPavementInner) continue;
            if (street == 2 && std::fabs(across) < kPavementOuter) continue;
            Geometry& pave = parts[kPavement];
            const Vector3 left = leftOfTangent(a.tangent);
            for (float side : {1.0f, -1.0f}) {
                const float inner = side * kPavementInner, outer = side * kPavementOuter;
                strip(pave, a, b, inner, outer, kPavementLift, inner / kPavementRepeat,
                      outer / kPavementRepeat, kPavementRepeat);
                if (!lv.kerbs) continue;
                kerb(pave, a, b, inner, lift - 0.03f, left * -side);
                kerb(pave, a, b, outer, -0.15f, left * side);
            }
        }
    }

    // Plain asphalt over a town's crossing, hiding the paint of the four arms where they meet.
    void crossing(const Town& t) {
        const Vector3 d = directionOf(t.heading), l = leftOf(t.heading);
        const float h = kRoadWidth * 0.5f + 0.3f;
        Vector3 p[4] = {t.centre + (-d - l) * h, t.centre + (d - l) * h, t.centre + (d + l) * h,
                        t.centre + (-d + l) * h};
        Vector2 uv[4];
        for (int k = 0; k < 4; ++k) {
            p[k].y = std::max(t.centre.y, ground(p[k])) + kPatchLift;
            uv[k] = {p[k].x / kPaintRepeat, p[k].z / kPaintRepeat};
        }
        bucketAt(t.centre)[kPlain].quad(p, uv, Vector3::up());
    }

    // Plain asphalt over the stretch where a fork's two branches still overlap.
    void fork(const RoadEdge& b, const RoadEdge& c) {
        const std::vector<Station> sb = resample(b.points, kStep), sc = resample(c.points, kStep);
        const size_t n = std::min(sb.size(), sc.size());
        auto section = [&](size_t i, Vector3& mid, Vector3& left, float& half, float& y) {
            mid = (sb[i].p + sc[i].p) * 0.5f;
            left = leftOfTangent((sb[i].tangent + sc[i].tangent) * 0.5f);
            half = std::hypot(sb[i].p.x - sc[i].p.x, sb[i].p.z - sc[i].p.z) * 0.5f + kRoadWidth * 0.5f + 0.3f;
            y = std::max(sb[i].p.y, sc[i].p.y);
        };
        // Once the centre lines are a road's width and a bit apart, the ribbons no longer touch.
        const float apart = kRoadWidth + 0.4f;
        for (size_t i = 0; i + 1 < n; ++i) {
            Vector3 m0, l0, m1, l1;
            float h0, h1, y0, y1;
            section(i, m0, l0, h0, y0);
            section(i + 1, m1, l1, h1, y1);
            if (h0 - kRoadWidth * 0.5f - 0.3f > apart * 0.5f || sb[i].s > 90.0f) break;
            Vector3 p[4] = {m0 + l0 * h0, m1 + l1 * h1, m1 - l1 * h1, m0 - l0 * h0};
            const float ys[4] = {y0, y1, y1, y0};
            Vector2 uv[4];
            for (int k = 0; k < 4; ++k) {
                p[k].y = std::max(ys[k], ground(p[k])) + kPatchLift;
                uv[k] = {p[k].x / kPaintRepeat, p[k].z / kPaintRepeat};
            }
            bucketAt((m0 + m1) * 0.5f)[kPlain].quad(p, uv, Vector3::up());
        }
    }
};

// The second branch of a fork lies a little higher, so where the two overlap one of them is drawn
// cleanly instead of both flickering.
float edgeLift(const RoadNetwork& net, size_t i) {
    const RoadEdge& e = net.edges[i];
    if (e.from < 0 || static_cast<size_t>(e.from) >= net.nodes.size()) return kRoadLift;
    int outgoing = 0;
    for (int other : net.nodes[e.from].edges) {
        if (other < 0 || static_cast<size_t>(other) >= net.edges.size() || net.edges[other].from != e.from)
            continue;
        if (other == static_cast<int>(i)) break;
        ++outgoing;
    }
    return outgoing % 2 == 1 ? kForkLift : kRoadLift;
}

}  // namespace

void buildRoads(BuildContext& ctx) {
    SceneObject* roads = ctx.object("Roads");
    ctx.out.roads = roads;
    const RoadNetwork& net = ctx.layout.roads;
    RoadBuilder rb{ctx};
    for (rb.level = 0; rb.level < 3; ++rb.level) {
        for (size_t i = 0; i < net.edges.size(); ++i) {
            const RoadEdge& e = net.edges[i];
            if (e.points.size() < 2) {
                if (rb.level == 0)
                    log::warning("World builder: road {} has {} points; left out", i, e.points.size());
                continue;
            }
            rb.edge(e, edgeLift(net, i));
        }
        for (size_t n = 0; n < net.nodes.size(); ++n) {
            if (net.nodes[n].kind != NodeKind::Junction) continue;
            std::vector<const RoadEdge*> out;
            for (int e : net.nodes[n].edges)
                if (e >= 0 && static_cast<size_t>(e) < net.edges.size() &&
                    net.edges[e].from == static_cast<int>(n) && net.edges[e].points.size() >= 2)
                    out.push_back(&net.edges[e]);
            if (out.size() == 2) rb.fork(*out[0], *out[1]);
        }
        for (const Town& t : ctx.layout.towns) rb.crossing(t);
    }

    const std::vector<MaterialPtr> bySlot = {ctx.mats.road, ctx.mats.asphalt, ctx.mats.concrete};
    const float reach[3] = {ctx.options.roadDetailDistance, ctx.options.roadMidDistance, 0.0f};
    for (auto& [key, parts] : rb.buckets[0]) {
        const std::string name = "Road " + std::to_string(key.first) + "," + std::to_string(key.second);
        std::vector<DistanceLod::Level> levels;
        for (int k = 0; k < 3; ++k) {
            auto it = rb.buckets[k].find(key);
            if (it == rb.buckets[k].end()) break;
            std::vector<int> used;
            MeshPtr mesh = it->second.build(name + " lod" + std::to_string(k), &used);
            if (!mesh) break;
            levels.push_back({mesh, materialsFor(used, bySlot), reach[k]});
        }
        if (levels.empty()) continue;
        SceneObject* o = ctx.object(name, &roads->transform());
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = levels[0].mesh;
        r->sharedMaterials = levels[0].materials;
        r->castShadows = false;
        // A bucket that only a coarse level misses keeps its finer one beyond.
        levels.back().maxDistance = 0.0f;
        o->addComponent<DistanceLod>()->levels = std::move(levels);
    }
}

}  // namespace ak::content::detail
