// Plans depot, towns and roads in the ground plane. Roads are grown by a steering walker whose
// turn per step is capped (so no curve is tighter than kMinRadius) and whose turn rate changes
// gradually; a fork starts both branches with the trunk's heading, so a drive through a junction
// never kinks. A layout that breaks a rule is thrown away and the next one is tried.
#include "content/WorldPlan.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ak::content::plan {

namespace {

// Grows a road tree from the depot gate to all towns and checks it against spacing rules. Each try
// scatters town targets, then a walker lays the trunk, and at every fork the remaining towns are
// split into two groups, each with its own copy of the walker, until one town is left. Paths and
// lengths are read back from the finished tree, and validation comes last. Tries share one random
// stream, so each continues where the last one stopped. If none passes, the last plan that reached
// every town is returned with an attempt count of 0.
constexpr float kHalf = 1200.0f;
constexpr int kTownCount = 7;
constexpr float kMaxTurn = kStep / kMinRadius;  // radians per step

// Brings an angle into -pi to pi, so that differences between headings take the short way round.
float wrapPi(float a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}
float bearing(Vector2 from, Vector2 to) {
    return std::atan2(to.x - from.x, to.y - from.y);
}
// Turns from a towards b the short way: from 3.0 to -3.0 the difference is 0.28, not -6. t is
// clamped, so callers may pass raw ratios. The result itself is not wrapped.
float blendAngle(float a, float b, float t) {
    return a + wrapPi(b - a) * math::clamp01(t);
}

float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.sqrMagnitude();
    // A segment of zero length is treated as the point a, which avoids dividing by zero.
    const float t = len2 > 0 ? math::clamp01(Vector2::dot(p - a, ab) / len2) : 0.0f;
    return (a + ab * t - p).magnitude();
}

struct Walker {
    Vector2 pos;
    float heading = 0;
    // Radians per step, kept between steps so that curvature changes gradually.
    float turn = 0;
    // Metres since the gate. It is not reset at forks, so the wiggle noise runs on without a jump
    // from trunk to branch.
    float travelled = 0;
};

enum class Stop { Reached, Travelled, Failed };

class Planner {
public:
    Planner(const Coast& coast, Rng& rng, Plan& plan) : coast_(coast), rng_(rng), plan_(plan) {}

    bool run(std::string& why);
    // Every town has its road, whether or not the layout kept every rule.
    bool complete() const { return complete_; }

private:
    Stop steer(Walker& w, Vector2 target, float stopDist, float maxTravel, float wiggle,
               std::vector<Vector2>& out);
    bool grow(int node, Walker w, std::vector<int> group, std::string& why);
    // Returns an index, not a reference, because later additions can move the nodes in memory.
    int addNode(Vector2 p, NodeKind kind, int town = -1) {
        plan_.nodes.push_back({p, kind, town});
        return static_cast<int>(plan_.nodes.size()) - 1;
    }
    int addEdge(int from, int to, std::vector<Vector2> pts, int town = -1) {
        Edge e;
        e.from = from;
        e.to = to;
        e.pts = std::move(pts);
        e.town = town;
        plan_.edges.push_back(std::move(e));
        return static_cast<int>(plan_.edges.size()) - 1;
    }
    bool placeTowns(std::string& why);
    bool validate(std::string& why) const;

    const Coast& coast_;
    Rng& rng_;
    Plan& plan_;
    // Set once all paths exist and before validation, so a plan that only breaks a rule can still
    // serve as the fallback.
    bool complete_ = false;
    float wiggle_ = 0.4f;
    uint32_t wiggleSeed_ = 0;
};

Stop Planner::steer(Walker& w, Vector2 target, float stopDist, float maxTravel, float wiggle,
                    std::vector<Vector2>& out) {
    const float startDist = (target - w.pos).magnitude();
    // Ends a walker that circles its target. From 400 m away it may lay 400 * 2.5 + 600 = 1600 m
    // of road before failing.
    const int maxSteps = static_cast<int>((startDist * 2.5f + 600.0f) / kStep);
    const float startTravel = w.travelled;
    for (int k = 0; k < maxSteps; ++k) {
        const float d = (target - w.pos).magnitude();
        if (d <= stopDist) return Stop::Reached;
        if (w.travelled - startTravel >= maxTravel) return Stop::Travelled;
        float desired = bearing(w.pos, target);
        const float wig = 2.0f * valueNoise1(w.travelled / 260.0f, wiggleSeed_) - 1.0f;
        // The wiggle has full strength beyond 650 m and none within 250 m, so the final approach
        // heads straight for the target.
        desired += wiggle * wig * smoothstep(250.0f, 650.0f, d);
        // Look ahead and lean away from the sea and from the edge of the world.
        for (float ahead : {60.0f, 150.0f}) {
            const Vector2 q = w.pos + dirOf(w.heading) * ahead;
            const float c = coast_.inland(q.x, q.y);
            // Heading 0 points north, away from the sea. The pull starts 230 m inland: at 150 m it
            // is 80 / 160, half way to north, and from 70 m down it is complete.
            if (c < 230.0f) desired = blendAngle(desired, 0.0f, (230.0f - c) / 160.0f);
            // y is taken with its sign, so only the west, east and north edges count here; the
            // south is left to the coast test.
            const float over = std::max(std::fabs(q.x), q.y) - 1060.0f;
            if (over > 0) desired = blendAngle(desired, bearing(q, Vector2(0, 0)), over / 80.0f);
        }
        const float err = wrapPi(desired - w.heading);
        const float want = math::clamp(err * 0.3f, -kMaxTurn, kMaxTurn);
        // The turn rate moves by at most a quarter of its limit per step, so going from straight
        // to the tightest curve takes four steps.
        w.turn = math::moveTowards(w.turn, want, kMaxTurn * 0.25f);
        w.heading = wrapPi(w.heading + w.turn);
        w.pos += dirOf(w.heading) * kStep;
        w.travelled += kStep;
        // Only new positions are added. The caller has to put the starting point in the list
        // first.
        out.push_back(w.pos);
    }
    return Stop::Failed;
}

// Gives both end points and evenly spaced ones between them. The length must round to at least one
// step, as n is a divisor.
std::vector<Vector2> straight(Vector2 from, Vector2 dir, float length) {
    std::vector<Vector2> pts;
    const int n = static_cast<int>(std::round(length / kStep));
    for (int i = 0; i <= n; ++i) pts.push_back(from + dir * (length * i / n));
    return pts;
}

// Lays one road from the node, then either finishes a town or forks and calls itself. The walker
// is passed by value so that branches do not disturb each other. The group must not be empty; both
// sides of a split hold at least one town, so the recursion ends.
bool Planner::grow(int node, Walker w, std::vector<int> group, std::string& why) {
    std::vector<Vector2> pts{plan_.nodes[node].pos};
    if (group.size() == 1) {
        // This reference stays valid through the calls below because they add nodes and edges,
        // never towns.
        TownPlan& town = plan_.towns[group[0]];
        if (steer(w, town.target, kMainStreetBack, 1e9f, wiggle_, pts) != Stop::Reached) {
            why = "a road did not reach its town";
            return false;
        }
        // The last stretch runs straight: it is the town's main street.
        const Vector2 d = dirOf(w.heading);
        const Vector2 lockPoint = w.pos;
        // The centre is set from where the walker stopped and the way it was heading, so it can
        // lie somewhat off the target. This keeps the main street in line with the arriving road.
        town.centre = lockPoint + d * kMainStreetBack;
        town.heading = w.heading;
        auto run = straight(lockPoint, d, kMainStreetBack);
        // Skips the first point of the straight, which steer() already added as its last.
        pts.insert(pts.end(), run.begin() + 1, run.end());
        const int townIndex = group[0];
        town.node = addNode(town.centre, NodeKind::TownCentre, townIndex);
        town.leafEdge = addEdge(node, town.node, std::move(pts));
        // The arriving road is marked by leafTown and the town's own streets by town. validate()
        // uses both marks to tell a town's roads from passing ones.
        plan_.edges[town.leafEdge].leafTown = townIndex;
        const Vector2 left = leftOfDir(d);
        const int ahead = addNode(town.centre + d * kMainStreetAhead, NodeKind::DeadEnd, townIndex);
        addEdge(town.node, ahead, straight(town.centre, d, kMainStreetAhead), townIndex);
        const int l = addNode(town.centre + left * kCrossArm, NodeKind::DeadEnd, townIndex);
        addEdge(town.node, l, straight(town.centre, left, kCrossArm), townIndex);
        const int r = addNode(town.centre - left * kCrossArm, NodeKind::DeadEnd, townIndex);
        addEdge(town.node, r, straight(town.centre, left * -1.0f, kCrossArm), townIndex);
        return true;
    }
    Vector2 centroid(0, 0);
    for (int t : group) centroid += plan_.towns[t].target;
    centroid = centroid / static_cast<float>(group.size());
    const float d = (centroid - w.pos).magnitude();
    // Covers 42 percent of the way to the group's middle, within limits: 1000 m gives a 420 m
    // trunk and 300 m is raised to 160.
    const float travel = math::clamp(0.42f * d, 160.0f, 480.0f);
    // With a stop distance of 0, using up the travel is the expected end; any other result rejects
    // the plan.
    if (steer(w, centroid, 0.0f, travel, wiggle_ * 0.6f, pts) != Stop::Travelled) {
        why = "a trunk road lost its way";
        return false;
    }
    const int junction = addNode(w.pos, NodeKind::Junction);
    addEdge(node, junction, std::move(pts));
    // Split the towns left and right of the heading at the widest gap in their bearings.
    std::vector<std::pair<float, int>> sorted;
    // Relative to the heading, negative bearings lie to the left, so after sorting the leftmost
    // town comes first.
    for (int t : group) sorted.push_back({wrapPi(bearing(w.pos, plan_.towns[t].target) - w.heading), t});
    std::sort(sorted.begin(), sorted.end());
    size_t cut = 1;
    float widest = -1;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const float gap = sorted[i].first - sorted[i - 1].first;
        if (gap > widest) {
            widest = gap;
            cut = i;
        }
    }
    // 0.45 radians is about 26 degrees; with a smaller gap the plan is rejected.
    if (widest < 0.45f) {
        why = "two branches of a fork would run side by side";
        return false;
    }
    std::vector<int> left, right;
    for (size_t i = 0; i < sorted.size(); ++i) (i < cut ? left : right).push_back(sorted[i].second);
    Walker branch = w;
    // Drops the trunk's remaining curve, so both branches leave the fork straight along its
    // heading.
    branch.turn = 0;
    return grow(junction, branch, left, why) && grow(junction, branch, right, why);
}

bool Planner::placeTowns(std::string& why) {
    const float gateX = rng_.range(-320.0f, 320.0f);
    plan_.yardCentre = Vector2(gateX, coast_.coastZ(gateX) + rng_.range(330.0f, 400.0f));
    plan_.towns.clear();
    // Draws random spots and keeps those that fit: 380 m inland, 980 to 1650 m from the yard in a
    // straight line, and 480 m from the towns already kept. Running out of tries fails the plan.
    for (int tries = 0; tries < 8000 && static_cast<int>(plan_.towns.size()) < kTownCount; ++tries) {
        const Vector2 p(rng_.range(-970.0f, 970.0f), rng_.range(-700.0f, 970.0f));
        if (coast_.inland(p.x, p.y) < 380.0f) continue;
        const float d = (p - plan_.yardCentre).magnitude();
        if (d < 980.0f || d > 1650.0f) continue;
        bool crowded = false;
        for (const TownPlan& t : plan_.towns) crowded |= (t.target - p).magnitude() < 480.0f;
        if (crowded) continue;
        TownPlan t;
        t.target = p;
        plan_.towns.push_back(t);
    }
    if (static_cast<int>(plan_.towns.size()) < kTownCount) {
        why = "no room for seven towns";
        return false;
    }
    Vector2 centroid(0, 0);
    for (const TownPlan& t : plan_.towns) centroid += t.target;
    centroid = centroid / static_cast<float>(kTownCount);
    // The gate faces the average position of the towns, so the first trunk sets out towards them.
    plan_.depotHeading = bearing(plan_.yardCentre, centroid);
    return true;
}

bool Planner::run(std::string& why) {
    // The caller reuses one plan for all tries, so leftovers of the last one must go.
    plan_ = Plan{};
    wiggle_ = rng_.range(0.25f, 0.55f);
    wiggleSeed_ = static_cast<uint32_t>(rng_.next());
    if (!placeTowns(why)) return false;
    const Vector2 d = dirOf(plan_.depotHeading);
    const Vector2 gate = plan_.yardCentre + d * 40.0f;
    plan_.gateNode = addNode(gate, NodeKind::Depot);
    Walker w;
    w.pos = gate;
    w.heading = plan_.depotHeading;
    std::vector<int> all(kTownCount);
    std::iota(all.begin(), all.end(), 0);
    if (!grow(plan_.gateNode, w, all, why)) return false;

    // Paths and road lengths: the plan is a tree grown from the gate, so walk parents back.
    std::vector<int> parentEdge(plan_.nodes.size(), -1);
    // Each node but the gate is the end of exactly one edge, so one parent per node is enough. The
    // gate keeps -1, and the walk below stops before reading it.
    for (int e = 0; e < static_cast<int>(plan_.edges.size()); ++e) parentEdge[plan_.edges[e].to] = e;
    for (TownPlan& t : plan_.towns) {
        t.path.clear();
        t.roadLength = 0;
        for (int n = t.node; n != plan_.gateNode;) {
            t.path.push_back(n);
            const Edge& e = plan_.edges[parentEdge[n]];
            t.roadLength += polylineLength(e.pts);
            n = e.from;
        }
        t.path.push_back(plan_.gateNode);
        // Collected from town to gate, then turned round, because the route builder looks for
        // edges running from each node to the next.
        std::reverse(t.path.begin(), t.path.end());
    }
    complete_ = true;
    return validate(why);
}

bool Planner::validate(std::string& why) const {
    for (const TownPlan& t : plan_.towns)
        if (t.roadLength < kMinRoadLength || t.roadLength > kMaxRoadLength) {
            why = "a town is too near or too far by road";
            return false;
        }
    for (size_t i = 0; i < plan_.towns.size(); ++i)
        for (size_t j = i + 1; j < plan_.towns.size(); ++j)
            if ((plan_.towns[i].centre - plan_.towns[j].centre).magnitude() < kMinTownSpacing) {
                why = "two towns too close";
                return false;
            }
    for (const Edge& e : plan_.edges)
        for (const Vector2& p : e.pts)
            if (std::fabs(p.x) > 1120.0f || std::fabs(p.y) > 1120.0f || coast_.inland(p.x, p.y) < 110.0f) {
                why = "a road too near the sea or the edge";
                return false;
            }
    // Roads keep apart, except where they meet.
    const int edgeCount = static_cast<int>(plan_.edges.size());
    for (int a = 0; a < edgeCount; ++a)
        for (int b = a + 1; b < edgeCount; ++b) {
            const Edge& ea = plan_.edges[a];
            const Edge& eb = plan_.edges[b];
            if (ea.town >= 0 && ea.town == eb.town) continue;  // a town's own crossing
            int shared = -1;
            if (ea.from == eb.from || ea.from == eb.to) shared = ea.from;
            if (ea.to == eb.from || ea.to == eb.to) shared = ea.to;
            // A town's arriving road and its own streets meet at right angles at the centre.
            if ((ea.leafTown >= 0 && ea.leafTown == eb.town) || (eb.leafTown >= 0 && eb.leafTown == ea.town))
                continue;
            // Roads without a common node get a point far off the map, so the 110 m exemption near
            // a shared node never applies to them.
            const Vector2 sp = shared >= 0 ? plan_.nodes[shared].pos : Vector2(1e9f, 1e9f);
            // Every second point is enough for a 60 m rule and cuts the comparisons to about a
            // quarter.
            for (size_t i = 0; i < ea.pts.size(); i += 2) {
                if ((ea.pts[i] - sp).magnitude() < 110.0f) continue;
                for (size_t j = 0; j < eb.pts.size(); j += 2) {
                    if ((eb.pts[j] - sp).magnitude() < 110.0f) continue;
                    if ((ea.pts[i] - eb.pts[j]).magnitude() < 60.0f) {
                        why = "two roads too close";
                        return false;
                    }
                }
            }
        }
    // Other roads stay clear of each town's streets and lots, and of the depot yard.
    for (int ti = 0; ti < static_cast<int>(plan_.towns.size()); ++ti) {
        const TownPlan& t = plan_.towns[ti];
        const Vector2 d = dirOf(t.heading), l = leftOfDir(d);
        const Vector2 back = t.centre - d * kMainStreetBack, ahead = t.centre + d * kMainStreetAhead;
        for (const Edge& e : plan_.edges) {
            if (e.town == ti || e.leafTown == ti) continue;
            for (const Vector2& p : e.pts) {
                const float dm = segmentDistance(p, back, ahead);
                const float dc = segmentDistance(p, t.centre - l * kCrossArm, t.centre + l * kCrossArm);
                if (std::min(dm, dc) < 140.0f) {
                    why = "a road passes through another town";
                    return false;
                }
            }
        }
    }
    for (size_t e = 0; e < plan_.edges.size(); ++e) {
        // The trunk starts at the gate, 40 m from the yard's centre, and would always fail the 130
        // m test.
        if (plan_.edges[e].from == plan_.gateNode) continue;
        for (const Vector2& p : plan_.edges[e].pts)
            if ((p - plan_.yardCentre).magnitude() < 130.0f) {
                why = "a road passes through the depot";
                return false;
            }
    }
    return true;
}

}  // namespace

// Heading 0 is +y in the plan, which is +z in the world.
Vector2 dirOf(float headingRad) {
    return {std::sin(headingRad), std::cos(headingRad)};
}
Vector2 leftOfDir(Vector2 d) {
    return {-d.y, d.x};
}

float polylineLength(const std::vector<Vector2>& pts) {
    float len = 0;
    for (size_t i = 1; i < pts.size(); ++i) len += (pts[i] - pts[i - 1]).magnitude();
    return len;
}

float Coast::coastZ(float x) const {
    return -900.0f + 45.0f * (2.0f * valueNoise1(x / 500.0f, seed) - 1.0f) +
           20.0f * (2.0f * valueNoise1(x / 170.0f, seed + 1) - 1.0f);
}

int planWorld(uint64_t seed, const Coast& coast, Plan& out, std::string& failure) {
    // The one stream for all tries. Changing how many numbers a try draws changes every later try
    // for the same seed.
    Rng rng(mix64(seed ^ 0x706c616eULL));
    // Most seeds pass within a few hundred tries; each failed try costs about a millisecond.
    constexpr int kMaxTries = 3000;
    // Stays empty if no try gets as far as complete(), and the caller reads the empty town list as
    // that case.
    Plan fallback;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        // A fresh planner per try, so complete() speaks of this try alone.
        Planner planner(coast, rng, out);
        if (planner.run(failure)) return attempt;
        if (planner.complete()) fallback = out;
    }
    // Nothing kept every rule: keep the last layout that at least reached every town.
    out = fallback;
    return 0;
}

}  // namespace ak::content::plan
