// Generating the world layout from a seed, and the questions scene builders ask of it.
#include "content/WorldLayout.h"

#include <algorithm>
#include <chrono>
#include <numeric>

#include "content/WorldBuild.h"
#include "platform/core/Log.h"

namespace ak::content {

// Turns a seed into a finished world and answers lookups on the result. The plan comes first, then
// its towns are sorted by road length, and only then do the build steps run, each reading what
// earlier ones put into the layout. Planning can fall back to a rule-breaking plan or to the
// default seed. The hash walks the finished layout in a fixed order, so two runs can be compared
// by one number. Headings here are clockwise degrees from +z, in 0 up to but not including 360.
float headingOf(float dx, float dz) {
    float h = std::atan2(dx, dz) * kRad2Deg;
    if (h < 0) h += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 once 360 is added in float, so
    // it is folded back to 0 to keep the range half open.
    return h >= 360.0f ? 0.0f : h;
}

Vector3 directionOf(float headingDegrees) {
    const float a = headingDegrees * kDeg2Rad;
    return {std::sin(a), 0.0f, std::cos(a)};
}

Vector3 leftOf(float headingDegrees) {
    // Heading 0 gives d = (0, 0, 1) and so left = (-1, 0, 0), which is west when facing north.
    const Vector3 d = directionOf(headingDegrees);
    return {-d.z, 0.0f, d.x};
}

const std::vector<std::string>& routeCodes() {
    static const std::vector<std::string> codes{"satu", "dua", "tiga", "empat", "lima", "enam", "tujuh"};
    return codes;
}

const std::vector<std::string>& townNames() {
    static const std::vector<std::string> names{"Sukamaju",   "Tanjung Asri", "Karangwangi", "Sidomakmur",
                                                "Rawa Indah", "Bukit Jaya",   "Pantai Sari"};
    return names;
}

const Route* WorldLayout::route(std::string_view code) const {
    for (const Route& r : routes)
        if (r.code == code) return &r;
    return nullptr;
}

const Town* WorldLayout::town(std::string_view code) const {
    for (const Town& t : towns)
        if (t.code == code) return &t;
    return nullptr;
}

namespace {

// Routes are numbered by length: the first code is the shortest drive, as its fare is lowest.
void orderTownsByRoadLength(plan::Plan& p) {
    std::vector<int> order(p.towns.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort leaves towns of equal road length in planning order, so the result does not
    // depend on the library's sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return p.towns[a].roadLength < p.towns[b].roadLength; });
    // The inverse of order, from old index to new. Road lengths 900, 700, 800 give order {1, 2, 0}
    // and newIndex {2, 0, 1}: old town 0 becomes town 2.
    std::vector<int> newIndex(p.towns.size());
    std::vector<plan::TownPlan> towns;
    for (size_t i = 0; i < order.size(); ++i) {
        newIndex[order[i]] = static_cast<int>(i);
        towns.push_back(p.towns[order[i]]);
    }
    p.towns = std::move(towns);
    // Nodes and edges refer to towns by index, so they must be renumbered along with the list. A
    // negative index means no town and stays as it is.
    for (plan::Node& n : p.nodes)
        if (n.town >= 0) n.town = newIndex[n.town];
    for (plan::Edge& e : p.edges) {
        if (e.town >= 0) e.town = newIndex[e.town];
        if (e.leafTown >= 0) e.leafTown = newIndex[e.leafTown];
    }
}

// Mixes raw bytes into one running value, so the order of calls matters, and floats count by bit
// pattern: 0.0 and -0.0 hash differently.
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 0x100000001b3ULL;
        }
    }
    void f(float v) { bytes(&v, sizeof v); }
    void i(int64_t v) { bytes(&v, sizeof v); }
    void v(const Vector3& p) {
        f(p.x);
        f(p.y);
        f(p.z);
    }
    void s(const std::string& t) {
        // The length goes in first, so that "ab" then "c" does not feed the same bytes as "a" then
        // "bc".
        i(static_cast<int64_t>(t.size()));
        bytes(t.data(), t.size());
    }
    void roadside(const RoadsidePoint& p) {
        v(p.position);
        f(p.facing);
        v(p.stopPoint);
        f(p.stopHeading);
        f(p.distance);
    }
    uint64_t value() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

WorldLayout WorldLayout::generate(uint64_t seed) {
    const auto start = std::chrono::steady_clock::now();
    WorldLayout w;
    w.seed = seed;
    plan::Coast coast{static_cast<uint32_t>(mix64(seed ^ 0x636f617374ULL))};
    plan::Plan p;
    std::string failure;
    w.attempts = plan::planWorld(seed, coast, p, failure);
    // Zero attempts means that no plan kept every rule. An empty town list then means that no try
    // even reached all towns. The recursive call ends there, because the default seed fails this
    // condition.
    if (w.attempts == 0) {
        if (p.towns.empty() && seed != kDefaultWorldSeed) {
            log::error("World {}: no layout reached every town (last: {}); using the default world", seed,
                       failure);
            return generate(kDefaultWorldSeed);
        }
        log::error("World {}: no layout kept every rule (last: {}); using one that breaks some", seed,
                   failure);
    }
    orderTownsByRoadLength(p);
    // The order matters: routes read the road nodes and terrain heights, lots keep clear of the
    // routes' stops and cargo points, and trees keep clear of roads, depot and towns.
    build::terrainAndRoads(p, coast, seed, w);
    build::depotAndRoutes(p, w);
    build::townLots(p, seed, w);
    build::trees(coast, seed, w);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    log::debug("World {}: {} tries, {:.0f} m of road, {} trees, generated in {:.0f} ms", seed, w.attempts,
               w.roads.totalLength(), w.trees.size(), ms);
    return w;
}

// Adding, dropping or reordering a call here changes the hash of worlds that are otherwise the
// same.
uint64_t WorldLayout::hash() const {
    Hasher h;
    h.i(static_cast<int64_t>(seed));
    h.i(terrain.countX);
    h.i(terrain.countZ);
    h.bytes(terrain.heights.data(), terrain.heights.size() * sizeof(float));
    h.v(depot.centre);
    h.f(depot.heading);
    h.v(depot.busSpawn);
    h.v(depot.walkerSpawn);
    for (const RoadNode& n : roads.nodes) {
        h.v(n.position);
        h.i(static_cast<int>(n.kind));
        h.i(n.town);
    }
    for (const RoadEdge& e : roads.edges) {
        h.i(e.from);
        h.i(e.to);
        h.i(e.town);
        for (const Vector3& p : e.points) h.v(p);
    }
    for (const TrafficLane& l : roads.lanes) {
        h.i(l.edge);
        h.i(l.forward);
        for (int n : l.next) h.i(n);
    }
    for (const Route& r : routes) {
        h.s(r.code);
        h.f(r.length);
        for (const RoutePoint& p : r.points) {
            h.v(p.centre);
            h.v(p.lane);
            h.f(p.heading);
        }
        for (const RoadsidePoint& s : r.stops) h.roadside(s);
        for (const CargoJob& c : r.cargo) {
            h.roadside(c.pickup);
            h.roadside(c.delivery);
        }
        h.v(r.destination);
    }
    for (const Town& t : towns) {
        h.s(t.name);
        h.v(t.centre);
        h.f(t.radius);
        for (const BuildingLot& l : t.lots) {
            h.v(l.centre);
            h.f(l.width);
            h.f(l.depth);
            h.f(l.facing);
            h.i(l.storeys);
            h.i(l.facadeScheme);
            h.i(l.roofScheme);
            h.s(l.shopSign);
        }
        for (const StreetLamp& l : t.lamps) {
            h.v(l.position);
            h.f(l.facing);
        }
    }
    for (const TreeInstance& t : trees) {
        h.v(t.position);
        h.f(t.scale);
        h.f(t.rotation);
        h.i(static_cast<int>(t.kind));
    }
    return h.value();
}

}  // namespace ak::content
