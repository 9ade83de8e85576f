// The generated world keeps its rules: same seed same world, every town reachable at the stated
// road lengths, roads on gentle dry ground, stops and cargo beside their routes, lots and trees
// off the roads, lanes both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <queue>

#include "content/WorldLayout.h"

namespace ak::content {
namespace {

// Holds the generated world to its rules by measuring it again from its raw points, heights and
// graph, not by trusting the lengths and links it stores. Worlds are kept per seed in a static
// map, because each is used by many tests; map entries do not move, so the references handed out
// stay valid as more seeds are added. The plain tests cover repeatability, lookups and terrain,
// mostly on the default seed. The WorldRules tests run once per listed seed, and the helpers
// between them turn points into side offsets, curve radii, road distances and lot outlines.
const WorldLayout& world(uint64_t seed) {
    static std::map<uint64_t, WorldLayout> cache;
    auto it = cache.find(seed);
    if (it == cache.end()) it = cache.emplace(seed, WorldLayout::generate(seed)).first;
    return it->second;
}

// Signed offset in metres: positive on the left of the heading, negative on the right. The sign is
// what lets the tests tell the correct side of the road.
float lateral(const Vector3& p, const RoutePoint& at) {
    return Vector3::dot(p - at.centre, leftOf(at.heading));
}

// Finds the route point whose distance along the drive is closest, by going through them all. The
// route must have at least one point, as the result is read without a check; on a tie the earlier
// point wins.
const RoutePoint& pointAt(const Route& r, float distance) {
    const auto it =
        std::min_element(r.points.begin(), r.points.end(), [&](const RoutePoint& a, const RoutePoint& b) {
            return std::fabs(a.distance - distance) < std::fabs(b.distance - distance);
        });
    return *it;
}

// Shortest road distance from `start` to every node.
std::vector<float> roadDistances(const RoadNetwork& net, int start) {
    // A node that cannot be reached keeps infinity, so the upper limit on the road length catches
    // it.
    std::vector<float> dist(net.nodes.size(), INFINITY);
    using Item = std::pair<float, int>;
    // Greater-than ordering puts the smallest distance on top, which the search needs in order to
    // settle nodes from near to far.
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[start] = 0;
    open.push({0, start});
    while (!open.empty()) {
        const auto [d, n] = open.top();
        open.pop();
        // A node is pushed again when a shorter way is found, and the old entry stays in the
        // queue. If 50 was pushed and then 40, the entry with 50 comes out later and is dropped
        // here.
        if (d > dist[n]) continue;
        for (int e : net.nodes[n].edges) {
            const RoadEdge& edge = net.edges[e];
            // Edges can be driven both ways, so the neighbour is whichever end is not this node.
            const int other = edge.from == n ? edge.to : edge.from;
            if (d + edge.length < dist[other]) {
                dist[other] = d + edge.length;
                open.push({dist[other], other});
            }
        }
    }
    return dist;
}

// Radius of the circle through three points in the ground plane (infinite when straight).
float radiusThrough(const Vector3& a, const Vector3& b, const Vector3& c) {
    const float ab = std::hypot(b.x - a.x, b.z - a.z), bc = std::hypot(c.x - b.x, c.z - b.z),
                ca = std::hypot(a.x - c.x, a.z - c.z);
    // This is twice the triangle's area, so the usual formula, the product of the sides over four
    // times the area, becomes a division by twice this value. Sides 3, 4 and 5 give 60 / 24 = 2.5.
    const float cross = std::fabs((b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x));
    // Points in line have no area; returning infinity avoids a division by zero and never counts
    // as a tight curve.
    return cross < 1e-6f ? INFINITY : ab * bc * ca / (2.0f * cross);
}

TEST(WorldLayout, SameSeedGivesTheSameWorldAndAnotherSeedAnother) {
    // Both worlds are generated afresh, not taken from the cache, which would compare one object
    // with itself.
    const WorldLayout a = WorldLayout::generate();
    const WorldLayout b = WorldLayout::generate(kDefaultWorldSeed);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.terrain.heights, b.terrain.heights);
    ASSERT_EQ(a.trees.size(), b.trees.size());
    EXPECT_EQ(a.trees.back().position, b.trees.back().position);

    const WorldLayout& c = world(kDefaultWorldSeed + 1);
    EXPECT_NE(a.hash(), c.hash());
    EXPECT_NE(a.terrain.heights, c.terrain.heights);
    EXPECT_FALSE(Vector3::samePosition(a.towns[0].centre, c.towns[0].centre));
}

TEST(WorldLayout, LooksUpByCodeAndClampsOutsideTheGrid) {
    const WorldLayout& w = world(kDefaultWorldSeed);
    ASSERT_EQ(w.routes.size(), 7u);
    // Codes, town names and routes must share one order, as the same index is used for all three.
    // The lookup has to return the element inside the layout, not a copy.
    for (size_t i = 0; i < routeCodes().size(); ++i) {
        ASSERT_NE(w.route(routeCodes()[i]), nullptr);
        EXPECT_EQ(w.route(routeCodes()[i]), &w.routes[i]);
        EXPECT_EQ(w.town(routeCodes()[i])->name, townNames()[i]);
    }
    EXPECT_EQ(w.route("delapan"), nullptr);
    EXPECT_EQ(w.route(""), nullptr);
    EXPECT_EQ(w.town("SATU"), nullptr);
    // Outside the grid the height is that of the nearest edge point, on either axis and in either
    // direction.
    EXPECT_FLOAT_EQ(w.height(5000.0f, 100.0f), w.height(kWorldHalfSize, 100.0f));
    EXPECT_FLOAT_EQ(w.height(-300.0f, -9000.0f), w.height(-300.0f, -kWorldHalfSize));
}

TEST(WorldLayout, TerrainHasHillsAndASouthernSeaAndExportsItsGrid) {
    const WorldLayout& w = world(kDefaultWorldSeed);
    const HeightGrid& g = w.terrain;
    EXPECT_EQ(g.countX, 241);
    EXPECT_EQ(g.countZ, 241);
    EXPECT_FLOAT_EQ(g.originX, -kWorldHalfSize);
    EXPECT_FLOAT_EQ(g.worldZ(g.countZ - 1), kWorldHalfSize);
    // Strides of 37 and 41 sample the grid sparsely; at a grid point the interpolated height must
    // be the stored one.
    for (int iz = 0; iz < g.countZ; iz += 37)
        for (int ix = 0; ix < g.countX; ix += 41)
            EXPECT_FLOAT_EQ(w.height(g.worldX(ix), g.worldZ(iz)), g.at(ix, iz));
    EXPECT_GT(g.maxHeight(), 60.0f);
    EXPECT_LT(g.maxHeight(), 100.0f);
    EXPECT_LT(g.minHeight(), -5.0f);
    // Just inside the edges, the whole negative z side is sea and the whole positive z side is
    // dry.
    for (float x = -kWorldHalfSize; x <= kWorldHalfSize; x += 100.0f) {
        EXPECT_TRUE(w.isWater(x, -kWorldHalfSize + 5)) << x;
        EXPECT_FALSE(w.isWater(x, kWorldHalfSize - 5)) << x;
    }
    // The normal matches the slope of the surface it is read from, on the steepest hillside.
    int best = 0;
    // Looks for the largest height step between neighbours in x. The last column is left out
    // because i + 1 would wrap to the next row, and the last row because the point chosen below
    // needs a cell beyond it in z.
    for (int i = 0; i < static_cast<int>(g.heights.size()) - g.countX - 1; ++i)
        if (i % g.countX < g.countX - 1 &&
            std::fabs(g.heights[i + 1] - g.heights[i]) > std::fabs(g.heights[best + 1] - g.heights[best]))
            best = i;
    // Moved off the grid point into the cell, so that the half-metre steps below do not cross a
    // cell border, where the slope changes.
    const float x = g.worldX(best % g.countX) + 3.0f, z = g.worldZ(best / g.countX) + 6.0f;
    // The two samples are 1 m apart, so the difference is already the slope and needs no division.
    const float dx = (w.height(x + 0.5f, z) - w.height(x - 0.5f, z)),
                dz = (w.height(x, z + 0.5f) - w.height(x, z - 0.5f));
    const Vector3 expected = Vector3(-dx, 1.0f, -dz).normalized();
    EXPECT_GT(Vector3::dot(w.normal(x, z), expected), 0.9999f);
    // On flat ground a normal that simply pointed up would pass the check above.
    EXPECT_LT(expected.y, 0.95f);  // really a slope
}

// The parameter is the seed. Each test gets the cached world for it, so a world is not generated
// again for every rule.
class WorldRules : public ::testing::TestWithParam<uint64_t> {
protected:
    const WorldLayout& w = world(GetParam());
};

TEST_P(WorldRules, EveryTownIsReachedAtTheStatedRoadLength) {
    EXPECT_GT(w.attempts, 0);
    // An independent shortest-path search; the stored road lengths are then checked against it.
    const std::vector<float> dist = roadDistances(w.roads, w.depot.node);
    ASSERT_EQ(w.towns.size(), 7u);
    float previous = 0;
    for (size_t i = 0; i < w.routes.size(); ++i) {
        const Route& r = w.routes[i];
        const Town& t = w.towns[r.town];
        EXPECT_EQ(r.code, routeCodes()[i]);
        EXPECT_EQ(t.code, r.code);
        const float road = dist[t.centreNode];
        EXPECT_GE(road, 1200.0f) << r.code;
        EXPECT_LE(road, 2200.0f) << r.code;
        EXPECT_NEAR(r.roadLength, road, 1.0f) << r.code;
        // Equal lengths are allowed, but a drop means that the codes are out of order.
        EXPECT_GE(road, previous) << "codes run from the shortest drive to the longest";
        previous = road;
        EXPECT_EQ(r.nodes.front(), w.depot.node);
        EXPECT_EQ(r.nodes.back(), t.centreNode);
        // The drive follows the road: every point on a centre line, about 5 m apart.
        for (size_t k = 1; k < r.points.size(); ++k) {
            const float step = Vector3::distance(r.points[k].centre, r.points[k - 1].centre);
            // The small allowance above 5 m is for rounding; a step may be shorter, but two points
            // must not coincide.
            EXPECT_LE(step, 5.05f);
            EXPECT_GT(step, 0.0f);
        }
        EXPECT_NEAR(r.points.back().distance, r.length, 0.01f);
        // The drive ends in the lane and not on the centre line, so it is compared with the lane
        // position of the last point.
        EXPECT_TRUE(Vector3::samePosition(r.destination, r.points.back().lane));
        EXPECT_LT(Vector3::distance(r.destination, t.centre), 25.0f);
    }
}

TEST_P(WorldRules, TownsAreApartOnLevelDryGround) {
    for (size_t i = 0; i < w.towns.size(); ++i) {
        const Town& t = w.towns[i];
        EXPECT_GT(t.centre.y, 1.0f);
        // Keeps 100 m between the town centre and the edge of the world on both axes.
        EXPECT_LT(std::max(std::fabs(t.centre.x), std::fabs(t.centre.z)) + 100.0f, kWorldHalfSize);
        // Starting at i + 1 tests each pair once and never a town against itself.
        for (size_t j = i + 1; j < w.towns.size(); ++j)
            EXPECT_GE(Vector2::distance({t.centre.x, t.centre.z}, {w.towns[j].centre.x, w.towns[j].centre.z}),
                      400.0f);
        for (const BuildingLot& lot : t.lots) {
            // Lots must stand at the height of the town centre, to within 5 cm, so the ground
            // there has to be level.
            EXPECT_NEAR(w.height(lot.centre.x, lot.centre.z), t.centre.y, 0.05f) << t.name;
            EXPECT_LE(Vector3::distance(lot.centre, t.centre), t.radius);
        }
        EXPECT_GE(t.lots.size(), 30u);
        EXPECT_GE(t.lamps.size(), 10u);
    }
}

TEST_P(WorldRules, RoadsRunOnGentleLevelGroundAndNeverInTheSea) {
    // The worst values are gathered over all roads and tested once at the end, so a bad road gives
    // one message and not thousands.
    float worstCross = 0, worstGrade = 0, worstGap = 0;
    for (const RoadEdge& e : w.roads.edges) {
        for (size_t i = 0; i < e.points.size(); ++i) {
            const Vector3& p = e.points[i];
            ASSERT_FALSE(w.isWater(p.x, p.z));
            EXPECT_GT(p.y, 1.0f);
            worstGap = std::max(worstGap, std::fabs(w.height(p.x, p.z) - p.y));
            // At the two ends the missing neighbour is replaced by the point itself, so the
            // heading there comes from one side only.
            const Vector3& a = e.points[i == 0 ? 0 : i - 1];
            const Vector3& b = e.points[std::min(i + 1, e.points.size() - 1)];
            const float heading = headingOf(b.x - a.x, b.z - a.z);
            // Across the road, from one edge of the lanes to the other.
            const Vector3 l = leftOf(heading) * 3.5f;
            // Height difference between points 3.5 m to either side, over the 7 m between them.
            // The limit of 0.02 allows 14 cm.
            worstCross =
                std::max(worstCross,
                         std::fabs(w.height(p.x + l.x, p.z + l.z) - w.height(p.x - l.x, p.z - l.z)) / 7.0f);
            if (i >= 2) {
                // Measured over two steps, which evens out small jumps between neighbouring
                // points. Both the ground and the road's own heights are tested, since either
                // could be too steep alone.
                const Vector3& q = e.points[i - 2];
                const float run = std::hypot(p.x - q.x, p.z - q.z);
                worstGrade = std::max(worstGrade, std::fabs(w.height(p.x, p.z) - w.height(q.x, q.z)) / run);
                worstGrade = std::max(worstGrade, std::fabs(p.y - q.y) / run);
            }
        }
    }
    EXPECT_LT(worstGap, 0.25f) << "the ground under the road is the road";
    EXPECT_LT(worstCross, 0.02f);
    // At most 8 m of climb in 100 m of level distance.
    EXPECT_LT(worstGrade, 0.08f);
}

TEST_P(WorldRules, CurvesAreGentleOnEveryDrive) {
    float tightest = INFINITY;
    auto check = [&](const std::vector<Vector3>& pts) {
        // Taking every second point gives a wider base, so tiny errors in position do not look
        // like tight bends. Writing i + 2 < size also avoids an unsigned wrap on lists shorter
        // than two points.
        for (size_t i = 2; i + 2 < pts.size(); ++i)
            tightest = std::min(tightest, radiusThrough(pts[i - 2], pts[i], pts[i + 2]));
    };
    for (const RoadEdge& e : w.roads.edges) check(e.points);
    // Edges alone do not show the bend where one edge passes into the next, so each whole drive is
    // checked as well.
    for (const Route& r : w.routes) {
        std::vector<Vector3> lane;
        for (const RoutePoint& p : r.points) lane.push_back(p.centre);
        check(lane);
    }
    EXPECT_GE(tightest, 60.0f);
}

// Shared by stops, pickups and deliveries: checks where the place lies along the drive, how far it
// is from the centre line, where the bus halts and which way the place faces. Positions are
// compared with the nearest route point.
void expectBeside(const WorldLayout& w, const Route& r, const RoadsidePoint& p) {
    EXPECT_GE(p.distance, 150.0f) << r.code;
    EXPECT_LE(p.distance, r.length - 150.0f) << r.code;
    const RoutePoint& at = pointAt(r, p.distance);
    // The offset is signed, so a place on the right-hand side fails even at the correct distance.
    EXPECT_NEAR(lateral(p.position, at), kKerbOffset, 0.3f) << r.code << " at " << p.distance;
    EXPECT_LT(Vector3::distance(p.stopPoint, at.lane), 0.5f);
    EXPECT_NEAR(math::deltaAngle(p.stopHeading, at.heading), 0.0f, 1.0f);
    // Facing the road.
    const Vector3 toRoad = (at.centre - p.position).normalized();
    // The direction is flattened before comparing, because the kerb and the road may differ in
    // height. A dot product of 0.98 allows about 11 degrees.
    EXPECT_GT(Vector3::dot(directionOf(p.facing), Vector3(toRoad.x, 0, toRoad.z).normalized()), 0.98f);
    EXPECT_NEAR(p.position.y, w.height(p.position.x, p.position.z), 0.01f);
    EXPECT_FALSE(w.isWater(p.position.x, p.position.z));
    // Only its own road is near.
    EXPECT_GT(w.distanceToRoad(p.position.x, p.position.z), kRoadWidth * 0.5f + 2.0f);
}

TEST_P(WorldRules, StopsAndCargoLieBesideTheirRouteInOrder) {
    for (const Route& r : w.routes) {
        ASSERT_GE(r.stops.size(), 2u) << r.code;
        for (size_t i = 0; i < r.stops.size(); ++i) {
            expectBeside(w, r, r.stops[i]);
            if (i > 0) {
                // The difference is signed, so this also proves that the stops are listed in
                // driving order.
                EXPECT_GE(r.stops[i].distance - r.stops[i - 1].distance, 250.0f) << r.code;
            }
        }
        ASSERT_GE(r.cargo.size(), 1u) << r.code;
        for (const CargoJob& job : r.cargo) {
            expectBeside(w, r, job.pickup);
            expectBeside(w, r, job.delivery);
            // With the pickup in the first half and the delivery in the second, the load is always
            // collected before it is dropped.
            EXPECT_LT(job.pickup.distance, r.length * 0.5f);
            EXPECT_GT(job.delivery.distance, r.length * 0.5f);
            for (const RoadsidePoint& s : r.stops) {
                EXPECT_GT(Vector3::distance(s.position, job.pickup.position), 20.0f);
                EXPECT_GT(Vector3::distance(s.position, job.delivery.position), 20.0f);
            }
        }
    }
}

// Points covering a lot's footprint, edges included.
std::vector<Vector2> footprint(const BuildingLot& lot) {
    // u is the facing turned a quarter in the ground plane: width runs along u and depth along the
    // facing. The same axes are used in inside, and the two must agree.
    const Vector3 f = directionOf(lot.facing), u(-f.z, 0, f.x);
    std::vector<Vector2> pts;
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) {
            // Five steps from one side to the other: a width of 10 gives -5, -2.5, 0, 2.5 and 5,
            // so a lot is covered by 25 points.
            const float a = (i / 4.0f - 0.5f) * lot.width, b = (j / 4.0f - 0.5f) * lot.depth;
            pts.push_back({lot.centre.x + u.x * a + f.x * b, lot.centre.z + u.z * a + f.z * b});
        }
    return pts;
}

// Projects the point onto the lot's own axes, where the test is a plain rectangle. The 5 cm taken
// off each side lets lots share a wall without counting as an overlap.
bool inside(const BuildingLot& lot, Vector2 p) {
    const Vector3 f = directionOf(lot.facing), u(-f.z, 0, f.x);
    const Vector2 d(p.x - lot.centre.x, p.y - lot.centre.z);
    return std::fabs(d.x * u.x + d.y * u.z) < lot.width * 0.5f - 0.05f &&
           std::fabs(d.x * f.x + d.y * f.z) < lot.depth * 0.5f - 0.05f;
}

TEST_P(WorldRules, BuildingsLampsAndTreesKeepOffTheRoads) {
    for (const Town& t : w.towns) {
        for (size_t i = 0; i < t.lots.size(); ++i) {
            const BuildingLot& lot = t.lots[i];
            EXPECT_GE(lot.storeys, 1);
            EXPECT_LE(lot.storeys, 5);
            EXPECT_FLOAT_EQ(lot.height, lot.storeys * kStoreyHeight);
            for (const Vector2& p : footprint(lot))
                EXPECT_GT(w.distanceToRoad(p.x, p.y), kRoadWidth * 0.5f) << t.name;
            // The front faces the street: it is nearer the road than the back.
            const Vector3 f = directionOf(lot.facing) * (lot.depth * 0.5f);
            // Compares the middle of the front with the middle of the back, so a lot turned away
            // from its street fails.
            EXPECT_LT(w.distanceToRoad(lot.centre.x + f.x, lot.centre.z + f.z),
                      w.distanceToRoad(lot.centre.x - f.x, lot.centre.z - f.z));
            for (size_t j = i + 1; j < t.lots.size(); ++j)
                for (const Vector2& p : footprint(t.lots[j]))
                    ASSERT_FALSE(inside(lot, p)) << t.name << " lots overlap";
        }
        for (const StreetLamp& l : t.lamps) {
            const float d = w.distanceToRoad(l.position.x, l.position.z);
            EXPECT_GT(d, kRoadWidth * 0.5f);
            // Together with the line above, lamps stand off the lanes yet close enough to belong
            // to the road.
            EXPECT_LT(d, 7.0f);
        }
    }
    EXPECT_GE(w.trees.size(), 2000u);
    EXPECT_LE(w.trees.size(), 6000u);
    for (const TreeInstance& tree : w.trees) {
        const Vector3& p = tree.position;
        ASSERT_GT(w.distanceToRoad(p.x, p.z), 10.0f);
        ASSERT_FALSE(w.isWater(p.x, p.z));
        EXPECT_NEAR(p.y, w.height(p.x, p.z), 0.01f);
        // Trees stay out of the whole town circle, not just off its lots.
        for (const Town& t : w.towns) ASSERT_GT(Vector3::distance(p, t.centre), t.radius);
        // Half the yard's length serves as the radius of a clear circle round the depot.
        ASSERT_GT(Vector3::distance(p, w.depot.centre), w.depot.length * 0.5f);
    }
}

TEST_P(WorldRules, TrafficLanesRunBothWaysOnTheLeftAndJoinUp) {
    ASSERT_EQ(w.roads.lanes.size(), 2 * w.roads.edges.size());
    for (int i = 0; i < static_cast<int>(w.roads.lanes.size()); ++i) {
        const TrafficLane& lane = w.roads.lanes[i];
        const RoadEdge& e = w.roads.edges[lane.edge];
        EXPECT_EQ(lane.fromNode, lane.forward ? e.from : e.to);
        ASSERT_EQ(lane.points.size(), e.points.size());
        // Starts at 1 because the heading comes from the previous lane point.
        for (size_t k = 1; k < lane.points.size(); ++k) {
            // A backward lane lists its points in the opposite order: with 10 points, k = 1 pairs
            // with edge point 8.
            const Vector3& centre = e.points[lane.forward ? k : e.points.size() - 1 - k];
            const Vector3& prev = lane.points[k - 1];
            const float heading = headingOf(lane.points[k].x - prev.x, lane.points[k].z - prev.z);
            // Positive in the lane's own direction of travel, so both lanes of an edge must keep
            // left.
            EXPECT_NEAR(Vector3::dot(lane.points[k] - centre, leftOf(heading)), kLaneOffset, 0.1f);
        }
        // Traffic must always have somewhere to go on to, even at the end of a road.
        ASSERT_FALSE(lane.next.empty());
        const bool deadEnd = w.roads.degree(lane.toNode) == 1;
        for (int n : lane.next) {
            EXPECT_EQ(w.roads.lanes[n].fromNode, lane.toNode);
            // Turning back onto the same edge is allowed only at a dead end, where there is no
            // other edge to take.
            if (!deadEnd) {
                EXPECT_NE(w.roads.lanes[n].edge, lane.edge);
            }
        }
    }
}

TEST_P(WorldRules, DepotYardIsLevelAndEveryDriveStartsAtTheBus) {
    const Depot& d = w.depot;
    EXPECT_EQ(w.roads.nodes[d.node].kind, NodeKind::Depot);
    const Vector3 f = directionOf(d.heading), l = leftOf(d.heading);
    // The step of 0.125 is exact in binary, so the loop really reaches 0.5 and the yard's edges
    // are tested: 9 by 9 points.
    for (float a = -0.5f; a <= 0.5f; a += 0.125f)
        for (float b = -0.5f; b <= 0.5f; b += 0.125f) {
            const Vector3 p = d.centre + f * (a * d.length) + l * (b * d.width);
            EXPECT_NEAR(w.height(p.x, p.z), d.centre.y, 0.05f);
        }
    for (const Route& r : w.routes) {
        // All drives share one first lane point, which is where the bus stands, so no route needs
        // a jump at the start.
        EXPECT_TRUE(Vector3::samePosition(r.points.front().lane, d.busSpawn));
        EXPECT_NEAR(math::deltaAngle(r.points.front().heading, d.busHeading), 0.0f, 0.5f);
    }
    // The walker starts 3.5 m to the left of the bus, measured across the depot's heading.
    EXPECT_NEAR(Vector3::dot(d.walkerSpawn - d.busSpawn, l), 3.5f, 0.01f);
    EXPECT_NEAR(w.height(d.walkerSpawn.x, d.walkerSpawn.z), d.walkerSpawn.y, 0.05f);
}

// Each rule runs on all four seeds, so it must hold for worlds other than the default one.
INSTANTIATE_TEST_SUITE_P(Seeds, WorldRules, ::testing::Values(kDefaultWorldSeed, 1, 5, 99));

}  // namespace
}  // namespace ak::content
