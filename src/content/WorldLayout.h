// The generated world as plain data: terrain heights, the depot, seven towns, the road network
// with its traffic lanes, the bus routes with stops and cargo jobs, and tree positions. Scene
// builders turn this into objects; nothing here touches the renderer or physics.
//
// Conventions (docs/world.md): metres, x east, y up, z north; the world spans x and z in
// -1200..1200 around the origin; sea level is y = 0 and the sea lies along the south edge.
// Headings are degrees about +y as Quaternion::euler(0, heading, 0) reads them: 0 faces +z,
// 90 faces +x. Traffic drives on the LEFT.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/RoadNetwork.h"
#include "content/Terrain.h"
#include "platform/core/Math.h"

namespace ak::content {

constexpr uint64_t kDefaultWorldSeed = 20240717;
constexpr float kWorldHalfSize = 1200.0f;
constexpr float kSeaLevel = 0.0f;
constexpr float kTerrainCellSize = 10.0f;
// Roadside objects (shelters, cargo points) stand this far from the centre line, on the left.
constexpr float kKerbOffset = 7.0f;
constexpr float kStoreyHeight = 3.2f;

// Heading in degrees (0 = +z, 90 = +x) of a direction in the ground plane.
float headingOf(float dx, float dz);
// Unit direction of a heading in the ground plane.
Vector3 directionOf(float headingDegrees);
// The left side of travel along a heading, in the ground plane.
Vector3 leftOf(float headingDegrees);

// Something at the kerb and where the bus stops for it.
struct RoadsidePoint {
    Vector3 position;       // on the ground, kKerbOffset left of the centre line
    float facing = 0;       // heading the object faces: toward the road
    Vector3 stopPoint;      // the bus's stopping point, on the left lane's centre
    float stopHeading = 0;  // the bus's heading there (the route's direction)
    float distance = 0;     // along the route polyline, metres
};

struct CargoJob {
    RoadsidePoint pickup;    // in the route's first half
    RoadsidePoint delivery;  // in the route's second half
};

struct RoutePoint {
    Vector3 centre;  // on the road's centre line, at road height
    Vector3 lane;    // centre of the left lane, where the bus drives
    float heading = 0;
    float distance = 0;  // from the route's start
};

// The drive from the depot's spawn point to one town's destination marker.
struct Route {
    std::string code;                // "satu" ... "tujuh"; satu is the shortest drive
    int town = -1;                   // index into WorldLayout::towns
    std::vector<int> nodes;          // network nodes passed, depot first, town centre last
    std::vector<RoutePoint> points;  // about every 5 m
    float length = 0;                // along the polyline, spawn to marker
    float roadLength = 0;            // along the network, depot node to town centre node
    std::vector<RoadsidePoint> stops;
    std::vector<CargoJob> cargo;
    Vector3 destination;  // the marker, on the lane just before the town's crossing
    float destinationHeading = 0;
};

// A building's footprint: a box standing on `centre`, its front toward the street.
struct BuildingLot {
    Vector3 centre;    // middle of the footprint, on the ground
    float width = 10;  // along the street
    float depth = 12;  // away from the street
    float facing = 0;  // heading the front faces (toward the street)
    int storeys = 1;   // 1..5
    float height = kStoreyHeight;
    int facadeScheme = 0;  // index into facade textures
    int roofScheme = 0;    // index into roof textures
    std::string shopSign;  // empty for none
    int signColour = 0;
};

struct StreetLamp {
    Vector3 position;  // foot of the post on the pavement
    float facing = 0;  // the arm reaches this way, over the road
};

struct Town {
    std::string code;   // the route code that ends here
    std::string name;   // display name
    Vector3 centre;     // the crossing of the main and cross streets
    float heading = 0;  // direction of the main street as the route arrives
    float radius = 0;   // every street, lot and lamp of the town lies within this
    int centreNode = -1;
    std::vector<BuildingLot> lots;
    std::vector<StreetLamp> lamps;
};

// The bus station: a flat yard with the network's first node at its gate.
struct Depot {
    Vector3 centre;     // middle of the yard
    float heading = 0;  // from the yard out through the gate
    float length = 80;  // along heading
    float width = 60;
    int node = -1;     // the gate node
    Vector3 busSpawn;  // on the left lane line, facing the gate
    float busHeading = 0;
    Vector3 walkerSpawn;  // beside the bus's door (left) side
    float walkerHeading = 0;
};

enum class TreeKind : uint8_t { Broadleaf, Palm, Conifer };

struct TreeInstance {
    Vector3 position;  // on the ground
    float scale = 1;
    float rotation = 0;  // heading, degrees
    TreeKind kind = TreeKind::Broadleaf;
};

struct WorldLayout {
    // The same seed always gives the same world, to the bit.
    static WorldLayout generate(uint64_t seed = kDefaultWorldSeed);

    uint64_t seed = 0;
    int attempts = 0;  // network layouts tried before one passed every rule
    HeightGrid terrain;
    Depot depot;
    std::vector<Town> towns;  // in route order: towns[i] ends routes[i]
    RoadNetwork roads;
    std::vector<Route> routes;
    std::vector<TreeInstance> trees;

    // Bilinear over the terrain grid; outside the grid the edge value continues.
    float height(float x, float z) const { return terrain.height(x, z); }
    Vector3 normal(float x, float z) const { return terrain.normal(x, z); }
    bool isWater(float x, float z) const { return terrain.height(x, z) < kSeaLevel; }

    const Route* route(std::string_view code) const;
    const Town* town(std::string_view code) const;
    // Distance in the ground plane to the nearest road centre line.
    float distanceToRoad(float x, float z) const { return roads.distanceToCentre(x, z); }

    // FNV-1a over every number above; equal layouts give equal hashes.
    uint64_t hash() const;
};

// The seven route codes in order, and the display names of their towns.
const std::vector<std::string>& routeCodes();
const std::vector<std::string>& townNames();

}  // namespace ak::content
