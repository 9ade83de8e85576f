// Places along the roads: the depot yard and spawn points, the route polylines with their stops
// and cargo jobs, the towns' building lots, lamps and signs, and the trees.
#include <algorithm>
#include <cmath>

#include "content/WorldBuild.h"

namespace ak::content::build {

namespace {

// Places everything that stands beside the planned roads. Routes are built first: each path
// becomes one polyline, is sampled at a fixed step, and then receives stops and cargo points
// through a search that knows the points of earlier routes. Town lots and lamps follow and avoid
// those points, and trees come last because they avoid roads, depot and town circles. Lots and
// trees each draw from their own random stream derived from the seed, so the number and order of
// draws are part of the result.
constexpr float kRouteStep = 5.0f;
constexpr float kEndClearance = 150.0f;  // no stop or cargo point nearer the route's ends
constexpr float kStopSpacing = 250.0f;
constexpr float kJunctionClearance = 60.0f;  // roadside points keep off forks and crossings
constexpr float kRoadsideSpacing = 35.0f;    // between any two roadside points of any routes
constexpr float kDestinationBeforeCentre = 15.0f;
constexpr float kLotFront = 7.5f;  // lots start this far from the street's centre line
constexpr float kLampOffset = 5.2f;

Vector3 lerp3(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

// A polyline with arc lengths, sampled at any distance.
struct Track {
    // Parallel to s: entry i of s is the ground-plane distance from the start to point i. Both
    // grow together in add().
    std::vector<Vector3> pts;
    std::vector<float> s;
    void add(const Vector3& p) {
        if (!pts.empty()) {
            const float dx = p.x - pts.back().x, dz = p.z - pts.back().z;
            const float d = std::sqrt(dx * dx + dz * dz);
            // Successive edges repeat the node they share. Dropping points closer than 1 mm keeps
            // s strictly increasing, so at() never divides by a zero-length segment.
            if (d < 1e-3f) return;
            s.push_back(s.back() + d);
        } else {
            s.push_back(0);
        }
        pts.push_back(p);
    }
    float length() const { return s.empty() ? 0.0f : s.back(); }
    // Needs at least one point. Distances outside the track give its first or last point.
    Vector3 at(float d) const {
        if (d <= 0) return pts.front();
        if (d >= length()) return pts.back();
        // The first entry beyond d ends the segment that holds d. The two tests above keep i
        // between 1 and the last index. With s = {0, 4, 10} and d = 7, i is 2 and the blend is 3 /
        // 6 = 0.5.
        const size_t i = std::upper_bound(s.begin(), s.end(), d) - s.begin();
        return lerp3(pts[i - 1], pts[i], (d - s[i - 1]) / (s[i] - s[i - 1]));
    }
};

RoadsidePoint roadsideAt(const Route& r, float distance, const WorldLayout& world) {
    // Snaps to the nearest sample: 252 m gives index 50, the sample at 250 m. A negative distance
    // wraps to a huge index and ends up at the last sample; find() can ask for one, but allowed()
    // then refuses it by range.
    const size_t i = std::min(r.points.size() - 1, static_cast<size_t>(std::lround(distance / kRouteStep)));
    const RoutePoint& p = r.points[i];
    RoadsidePoint rp;
    // The sample's own distance, which can differ from the one asked for by up to half a step.
    rp.distance = p.distance;
    const Vector3 kerb = p.centre + leftOf(p.heading) * kKerbOffset;
    rp.position = {kerb.x, world.height(kerb.x, kerb.z), kerb.z};
    rp.facing = std::fmod(p.heading + 90.0f, 360.0f);  // toward the road, which is on its right
    rp.stopPoint = p.lane;
    rp.stopHeading = p.heading;
    return rp;
}

// Where a stop or cargo point may go along one route. Routes share their first stretches (the
// network is a tree grown from the depot), and over a shared stretch their polylines coincide, so a
// stop of one route can serve another at exactly the same spot; other than that, points of
// different routes keep apart when they can.
struct RoadsideRules {
    const WorldLayout& world;
    // Held by reference and read through roadsideAt(), so its points must be filled before the
    // first search.
    const Route& route;
    std::vector<float> junctions;             // distances along the route
    const std::vector<Vector3>& otherStops;   // of routes placed before
    const std::vector<Vector3>& otherPoints;  // every roadside point of routes placed before
    // The caller appends to this after each find(). Without that, the next point could land on top
    // of the last one.
    std::vector<float> own;                   // this route's points so far, by distance

    // Range, junction and own-point spacing hold in every case. With spread, points of earlier
    // routes must be kRoadsideSpacing away, unless share is set and the spot coincides with an
    // earlier stop. Without spread, earlier routes are ignored.
    bool allowed(float d, float lo, float hi, bool share, bool spread) const {
        if (d < lo || d > hi) return false;
        for (float j : junctions)
            if (std::fabs(d - j) < kJunctionClearance) return false;
        for (float o : own)
            if (std::fabs(d - o) < kRoadsideSpacing) return false;
        const RoadsidePoint p = roadsideAt(route, d, world);
        if (spread) {
            bool shared = false;
            if (share)
                for (const Vector3& t : otherStops)
                    shared = shared || Vector3::distance(t, p.position) < 0.01f;
            if (!shared)
                for (const Vector3& t : otherPoints)
                    if (Vector3::distance(t, p.position) < kRoadsideSpacing) return false;
        }
        // The kerb of this road, and nowhere near another one.
        return world.roads.distanceToCentre(p.position.x, p.position.z) > kKerbOffset - 0.5f;
    }
    // The allowed distance nearest to `want` within lo..hi, or -1. Sharing a stop is preferred,
    // then a spot clear of other routes' points, then any spot.
    float find(float want, float lo, float hi, bool share) const {
        // Pass 0 takes only spots that coincide with an earlier route's stop, pass 1 takes spots
        // clear of other routes, and pass 2 drops that last demand. A farther shared stop
        // therefore wins over a nearer fresh spot.
        for (int pass = 0; pass < 3; ++pass) {
            // The search widens by one step at a time, up to 240 m either way, and tries the spot
            // farther along the route first when two are equally near.
            for (float off = 0; off <= 240.0f; off += kRouteStep) {
                for (float d : {want + off, want - off}) {
                    if (pass == 0) {
                        if (!share) break;
                        const RoadsidePoint p = roadsideAt(route, d, world);
                        bool isStop = false;
                        for (const Vector3& t : otherStops)
                            isStop = isStop || Vector3::distance(t, p.position) < 0.01f;
                        if (isStop && allowed(d, lo, hi, true, true)) return d;
                    } else if (allowed(d, lo, hi, share, pass == 1)) {
                        return d;
                    }
                }
            }
        }
        // Callers test for a negative result. Real answers cannot be negative, since the lowest lo
        // passed in is 155 m.
        return -1;
    }
};

// Oriented boxes in the ground plane for overlap tests.
struct Box {
    // The axes must be of unit length and at right angles, because the half sizes hu and hv are
    // measured along them in metres.
    Vector2 c, u, v;  // centre, unit axis along width, unit axis along depth
    float hu, hv;
    std::vector<Vector2> corners() const {
        return {c + u * hu + v * hv, c + u * hu - v * hv, c - u * hu - v * hv, c - u * hu + v * hv};
    }
};
// Projects both boxes on the axis and looks for a gap. Boxes that just touch count as not
// separated.
bool separated(const Box& a, const Box& b, Vector2 axis) {
    float amin = INFINITY, amax = -INFINITY, bmin = INFINITY, bmax = -INFINITY;
    for (const Vector2& p : a.corners()) {
        const float d = Vector2::dot(p, axis);
        amin = std::min(amin, d);
        amax = std::max(amax, d);
    }
    for (const Vector2& p : b.corners()) {
        const float d = Vector2::dot(p, axis);
        bmin = std::min(bmin, d);
        bmax = std::max(bmax, d);
    }
    return amax < bmin || bmax < amin;
}
// Two rectangles are apart exactly when one of their four edge directions shows a gap, so no other
// axis needs testing.
bool overlaps(const Box& a, const Box& b) {
    return !(separated(a, b, a.u) || separated(a, b, a.v) || separated(a, b, b.u) || separated(a, b, b.v));
}
// Zero inside the box. With hu = 5, hv = 6 and a point 8 along u and 10 along v, the excess is 3
// and 4, so the distance is 5.
float boxDistance(const Box& b, Vector2 p) {
    const Vector2 d = p - b.c;
    const float du = std::max(0.0f, std::fabs(Vector2::dot(d, b.u)) - b.hu);
    const float dv = std::max(0.0f, std::fabs(Vector2::dot(d, b.v)) - b.hv);
    return std::sqrt(du * du + dv * dv);
}

const char* const kShopSigns[] = {"Warung Makan", "Toko Roti",  "Apotek",    "Bengkel",
                                  "Toko Emas",    "Kedai Kopi", "Toko Buku", "Salon",
                                  "Laundry",      "Minimarket", "Toko Kain", "Rumah Makan"};

}  // namespace

void depotAndRoutes(const plan::Plan& plan, WorldLayout& out) {
    Depot& depot = out.depot;
    // The plan keeps headings in radians. Going through sine and cosine converts to degrees and
    // wraps into range at once.
    depot.heading = headingOf(std::sin(plan.depotHeading), std::cos(plan.depotHeading));
    const Vector3 dir = directionOf(depot.heading), left = leftOf(depot.heading);
    const Vector3 gate = out.roads.nodes[plan.gateNode].position;
    depot.node = plan.gateNode;
    // The plan's y axis is the world's z. The yard takes the height of its gate.
    depot.centre = {plan.yardCentre.x, gate.y, plan.yardCentre.y};
    const Vector3 spawnCentre = gate - dir * 30.0f;
    depot.busSpawn = spawnCentre + left * kLaneOffset;
    depot.busHeading = depot.heading;
    // Beside the front door, on the bus's left, facing it.
    depot.walkerSpawn = depot.busSpawn + dir * 4.0f + left * 3.5f;
    depot.walkerHeading = std::fmod(depot.heading + 90.0f, 360.0f);

    // Both lists grow from route to route: stops may be shared by later routes, while taken also
    // holds cargo points and is what later routes keep away from. Earlier, shorter routes
    // therefore choose first.
    std::vector<Vector3> taken, stops;
    out.routes.clear();
    for (size_t ti = 0; ti < plan.towns.size(); ++ti) {
        const plan::TownPlan& tp = plan.towns[ti];
        Route r;
        r.code = routeCodes()[ti];
        r.town = static_cast<int>(ti);
        r.nodes = tp.path;
        r.roadLength = tp.roadLength;
        Track track;
        // The track starts at the spawn point, so route distances include the 30 m from there to
        // the gate, which roadLength does not.
        track.add(spawnCentre);
        std::vector<float> junctions;
        for (size_t k = 0; k + 1 < tp.path.size(); ++k) {
            const int a = tp.path[k], b = tp.path[k + 1];
            for (int e : out.roads.nodes[a].edges) {
                const RoadEdge& edge = out.roads.edges[e];
                // Only an edge stored in the direction of travel fits. That suffices because paths
                // run outward from the gate, the way the plan lays its edges, and so the points
                // need no reversing.
                if (edge.from != a || edge.to != b) continue;
                for (const Vector3& p : edge.points) track.add(p);
            }
            // At this moment the track ends at node b, so its length is the distance of that fork
            // or crossing along the route.
            if (out.roads.degree(b) >= 3) junctions.push_back(track.length());
        }
        const float end = track.length() - kDestinationBeforeCentre;
        const int count = static_cast<int>(std::floor(end / kRouteStep));
        // Samples fall on multiples of the step, plus one exactly at the end. For end = 1003,
        // count is 200, i = 200 gives 1000, and i = 201 is cut to 1003 and leaves the loop.
        // roadsideAt() relies on index times step being the distance.
        for (int i = 0; i <= count + 1; ++i) {
            const float d = std::min(end, i * kRouteStep);
            const Vector3 c = track.at(d);
            // The heading is that of a chord reaching 2.5 m to either side, which smooths the
            // bends at polyline points. At the ends at() clamps, so the chord becomes one-sided.
            const Vector3 a = track.at(d - 2.5f), b = track.at(d + 2.5f);
            RoutePoint p;
            p.centre = c;
            p.heading = headingOf(b.x - a.x, b.z - a.z);
            p.lane = c + leftOf(p.heading) * kLaneOffset;
            p.distance = d;
            r.points.push_back(p);
            if (d >= end) break;
        }
        r.length = end;
        r.destination = r.points.back().lane;
        r.destinationHeading = r.points.back().heading;

        // Stops spread evenly over the middle of the drive, then a cargo job, one point in each half.
        RoadsideRules rules{out, r, junctions, stops, taken, {}};
        // The extra 5 m leaves room for the snap to the nearest sample, which moves a point by at
        // most 2.5 m.
        const float lo = kEndClearance + 5.0f, hi = r.length - kEndClearance - 5.0f;
        // Each comparison adds 0 or 1: a 1600 m route asks for three stops and a 2000 m route for
        // four.
        const int stopCount = 2 + (r.length >= 1500.0f) + (r.length >= 1950.0f);
        float previous = -1e9f;
        for (int k = 0; k < stopCount; ++k) {
            // Aims at the middle of equal shares. For 1600 m, lo is 155 and hi is 1445, so three
            // stops aim at 370, 800 and 1230.
            const float want = lo + (hi - lo) * (k + 0.5f) / stopCount;
            // The lower bound keeps stops in driving order and kStopSpacing apart. The huge
            // negative start value lets the first stop use lo. A stop without a spot is left out,
            // so a route can have fewer than stopCount.
            const float d = rules.find(want, std::max(lo, previous + kStopSpacing + 5.0f), hi, true);
            if (d < 0) continue;
            r.stops.push_back(roadsideAt(r, d, out));
            rules.own.push_back(d);
            previous = d;
        }
        const float half = r.length * 0.5f;
        // Aims midway between lo and the halfway point, 477.5 m on a 1600 m route. The 20 m
        // margins on both sides of halfway keep pickup and delivery in their own halves.
        const float pick = rules.find(lo + (half - lo) * 0.5f, lo, half - 20.0f, false);
        if (pick >= 0) rules.own.push_back(pick);
        const float drop = rules.find(half + (hi - half) * 0.5f, half + 20.0f, hi, false);
        // A job needs both ends, so if either search fails the route gets no cargo.
        if (pick >= 0 && drop >= 0) r.cargo.push_back({roadsideAt(r, pick, out), roadsideAt(r, drop, out)});
        // Published only now that the route is complete: its own points were kept apart by
        // distance along the road, not through these lists.
        for (const RoadsidePoint& p : r.stops) {
            stops.push_back(p.position);
            taken.push_back(p.position);
        }
        for (const CargoJob& c : r.cargo) {
            taken.push_back(c.pickup.position);
            taken.push_back(c.delivery.position);
        }
        // Moving the route empties r, which the rules still refer to, so this has to come after
        // the last search.
        out.routes.push_back(std::move(r));
    }
}

void townLots(const plan::Plan& plan, uint64_t seed, WorldLayout& out) {
    Rng rng(mix64(seed ^ 0x6c6f7473ULL));
    std::vector<Vector3> roadside;
    for (const Route& r : out.routes) {
        for (const RoadsidePoint& s : r.stops) roadside.push_back(s.position);
        for (const CargoJob& c : r.cargo) {
            roadside.push_back(c.pickup.position);
            roadside.push_back(c.delivery.position);
        }
    }
    out.towns.clear();
    for (size_t ti = 0; ti < plan.towns.size(); ++ti) {
        const plan::TownPlan& tp = plan.towns[ti];
        Town town;
        town.code = routeCodes()[ti];
        town.name = townNames()[ti];
        town.centreNode = tp.node;
        town.centre = out.roads.nodes[tp.node].position;
        town.heading = headingOf(std::sin(tp.heading), std::cos(tp.heading));
        // Lots and lamps all stand at the height of the crossing; the terrain under each one is
        // not sampled.
        const float ground = town.centre.y;
        const Vector2 c(town.centre.x, town.centre.z);
        const Vector2 d = plan::dirOf(tp.heading), l = plan::leftOfDir(d);
        struct Arm {
            Vector2 dir;
            float length;
        };
        // The first arm points back along the road by which the route arrives. The order of arms
        // decides which random draws each one gets.
        const Arm arms[] = {{d * -1.0f, plan::kMainStreetBack},
                            {d, plan::kMainStreetAhead},
                            {l, plan::kCrossArm},
                            {l * -1.0f, plan::kCrossArm}};
        std::vector<Box> boxes;
        float radius = plan::kMainStreetBack;
        for (const Arm& arm : arms)
            for (float side : {1.0f, -1.0f}) {
                // The sides are mirrored by the sign. The front faces the opposite way, back to
                // the street.
                const Vector2 n = plan::leftOfDir(arm.dir) * side;  // away from the street
                const float facing = headingOf(-n.x, -n.y);
                // There is no step in the loop header: a placed lot advances by its width and gap,
                // a refused one by 4 m. Starting at 13 m keeps lots off the crossing.
                for (float s = 13.0f; s < arm.length - 6.0f;) {
                    // Sizes are drawn before any test, so a refused lot uses up random numbers too
                    // and the next try has a new size.
                    const float w = rng.range(9.0f, 16.0f), depth = rng.range(10.0f, 17.0f);
                    const float gap = rng.range(1.5f, 4.0f);
                    if (s + w > arm.length - 2.0f) break;
                    // The front edge sits on kLotFront: a lot 12 m deep has its centre 7.5 + 6 =
                    // 13.5 m from the street's centre line.
                    Box b{c + arm.dir * (s + w * 0.5f) + n * (kLotFront + depth * 0.5f), arm.dir, n, w * 0.5f,
                          depth * 0.5f};
                    bool ok = true;
                    // The box grown by 1 m on each side is used only against other lots, including
                    // those of the other arms, and so leaves a gap between buildings.
                    Box grown = b;
                    grown.hu += 1.0f;
                    grown.hv += 1.0f;
                    for (const Box& o : boxes) ok = ok && !overlaps(grown, o);
                    for (const Vector3& p : roadside) ok = ok && boxDistance(b, {p.x, p.z}) > 4.0f;
                    // Tests all roads, not only this street, since a corner lot could otherwise
                    // reach into the crossing arm.
                    for (const Vector2& p : b.corners())
                        ok = ok && out.roads.distanceToCentre(p.x, p.y) > kRoadWidth * 0.5f + 2.0f;
                    ok = ok && out.roads.distanceToCentre(b.c.x, b.c.y) > kLotFront;
                    if (!ok) {
                        s += 4.0f;
                        continue;
                    }
                    boxes.push_back(b);
                    BuildingLot lot;
                    lot.centre = {b.c.x, ground, b.c.y};
                    lot.width = w;
                    lot.depth = depth;
                    lot.facing = facing;
                    const float central = 1.0f - s / arm.length;
                    // Buildings get lower away from the crossing. At s = 13 on a 100 m arm,
                    // central is 0.87, so the sum lies between 2.61 and 4.61 and gives 3 to 5
                    // storeys.
                    lot.storeys = std::clamp(1 + static_cast<int>(rng.unit() * 2.0f + central * 3.0f), 1, 5);
                    lot.height = lot.storeys * kStoreyHeight;
                    lot.facadeScheme = rng.rangeInt(0, 5);
                    lot.roofScheme = rng.rangeInt(0, 2);
                    if (lot.storeys <= 3 && rng.chance(0.45f)) {
                        lot.shopSign =
                            kShopSigns[rng.rangeInt(0, static_cast<int>(std::size(kShopSigns)) - 1)];
                        lot.signColour = rng.rangeInt(0, 5);
                    }
                    town.lots.push_back(lot);
                    for (const Vector2& p : b.corners()) radius = std::max(radius, (p - c).magnitude());
                    s += w + gap;
                }
                // Lamps stand at 18, 48, 78 m and so on. One that would stand within 6 m of a stop
                // or cargo point is left out, not moved.
                for (float s = 18.0f; s < arm.length - 5.0f; s += 30.0f) {
                    const Vector2 p = c + arm.dir * s + n * kLampOffset;
                    bool ok = true;
                    for (const Vector3& q : roadside) ok = ok && Vector2::distance({q.x, q.z}, p) > 6.0f;
                    if (!ok) continue;
                    town.lamps.push_back({{p.x, ground, p.y}, facing});
                }
            }
        town.radius = radius + 5.0f;
        out.towns.push_back(std::move(town));
    }
}

void trees(const plan::Coast& coast, uint64_t seed, WorldLayout& out) {
    Rng rng(mix64(seed ^ 0x74726565ULL));
    const uint32_t forestSeed = static_cast<uint32_t>(rng.next());
    constexpr int kTarget = 3200;
    constexpr float kSpacing = 4.5f;
    // A coarse grid of placed trees keeps them from standing in each other.
    const int cells = static_cast<int>(2 * kWorldHalfSize / kSpacing) + 1;
    // Each cell holds the index of its tree in out.trees, or -1 when empty.
    std::vector<int> grid(static_cast<size_t>(cells) * cells, -1);
    auto cellOf = [&](float v) {
        return std::clamp(static_cast<int>((v + kWorldHalfSize) / kSpacing), 0, cells - 1);
    };
    out.trees.clear();
    // The limit on tries guarantees an end, so a world with little free land can have fewer trees
    // than the target.
    for (int tries = 0; tries < 120000 && static_cast<int>(out.trees.size()) < kTarget; ++tries) {
        const float x = rng.range(-kWorldHalfSize + 15, kWorldHalfSize - 15);
        const float z = rng.range(-kWorldHalfSize + 15, kWorldHalfSize - 15);
        const float density = smoothstep(0.38f, 0.62f, fbm(x / 260.0f, z / 260.0f, forestSeed, 3));
        // Outside the forests density is 0 and 6 in 100 candidates survive; where it is 1 the
        // threshold is 1 and none is dropped here.
        if (rng.unit() > 0.06f + 0.94f * density) continue;
        const float h = out.height(x, z);
        if (h < 1.2f || coast.inland(x, z) < 60.0f) continue;
        if (out.normal(x, z).y < 0.85f) continue;
        if (out.distanceToRoad(x, z) < 16.0f) continue;
        bool clear = Vector2::distance({x, z}, {out.depot.centre.x, out.depot.centre.z}) > 75.0f;
        for (const Town& t : out.towns)
            clear = clear && Vector2::distance({x, z}, {t.centre.x, t.centre.z}) > t.radius + 15.0f;
        if (!clear) continue;
        const int cx = cellOf(x), cz = cellOf(z);
        // A cell has room for one index, so an occupied cell refuses a second tree. As cells are
        // kSpacing wide, any tree that is too close lies in this cell or one of its eight
        // neighbours.
        bool spaced = grid[static_cast<size_t>(cz) * cells + cx] < 0;
        for (int dz = -1; dz <= 1 && spaced; ++dz)
            for (int dx = -1; dx <= 1 && spaced; ++dx) {
                const int gx = cx + dx, gz = cz + dz;
                if (gx < 0 || gz < 0 || gx >= cells || gz >= cells) continue;
                const int other = grid[static_cast<size_t>(gz) * cells + gx];
                if (other >= 0) {
                    const Vector3& o = out.trees[other].position;
                    spaced = Vector2::distance({o.x, o.z}, {x, z}) >= kSpacing;
                }
            }
        if (!spaced) continue;
        TreeInstance t;
        t.position = {x, h, z};
        t.scale = rng.range(0.8f, 1.35f);
        t.rotation = rng.range(0.0f, 360.0f);
        // Palms grow near the coast and conifers on high ground. A coastal tree that misses the
        // palm draw can still become a conifer above 50 m; the rest keep the default kind.
        if (coast.inland(x, z) < 380.0f && rng.chance(0.75f))
            t.kind = TreeKind::Palm;
        else if (h > 50.0f && rng.chance(0.7f))
            t.kind = TreeKind::Conifer;
        // Must come before the push, while the list's size is still the index the new tree will
        // get.
        grid[static_cast<size_t>(cz) * cells + cx] = static_cast<int>(out.trees.size());
        out.trees.push_back(t);
    }
}

}  // namespace ak::content::build
