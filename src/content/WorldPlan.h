// Internal to the world generator: the flat (2D) plan of depot, towns and roads that one attempt
// produces, before heights, lots and trees are added. Not for scene builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/Noise.h"
#include "content/RoadNetwork.h"
#include "platform/core/Math.h"

namespace ak::content::plan {

constexpr float kStep = 5.0f;               // spacing of centre-line points
constexpr float kMinRadius = 80.0f;         // what the road builder steers with
constexpr float kMainStreetBack = 170.0f;   // straight run into each town centre
constexpr float kMainStreetAhead = 140.0f;  // dead-end street beyond the centre
constexpr float kCrossArm = 110.0f;         // each half of the cross street
constexpr float kMinRoadLength = 1250.0f;   // the rule is 1.2 km; keep a margin
constexpr float kMaxRoadLength = 2150.0f;   // and 2.2 km
constexpr float kMinTownSpacing = 415.0f;   // the rule is 400 m

struct Node {
    Vector2 pos;
    NodeKind kind = NodeKind::Junction;
    int town = -1;
};

struct Edge {
    int from = -1, to = -1;
    std::vector<Vector2> pts;  // both ends included
    int town = -1;             // town street of that town
    int leafTown = -1;         // the road arriving at that town
};

struct TownPlan {
    Vector2 target;     // where the roads were aimed
    Vector2 centre;     // where the main street put it
    float heading = 0;  // radians, 0 = +z, clockwise toward +x
    int node = -1;
    int leafEdge = -1;
    std::vector<int> path;  // node ids from the depot gate to the centre
    float roadLength = 0;
};

struct Plan {
    Vector2 yardCentre;
    float depotHeading = 0;  // radians
    int gateNode = -1;
    std::vector<Node> nodes;
    std::vector<Edge> edges;
    std::vector<TownPlan> towns;
};

// The coast: land where z is above coastZ(x); everything is seeded.
struct Coast {
    uint32_t seed = 0;
    float coastZ(float x) const;
    // Positive on land: metres north of the coastline.
    float inland(float x, float z) const { return z - coastZ(x); }
};

// Tries layouts until one keeps every rule; returns the number of tries. 0 means none did: `out`
// then holds the last try that reached every town, or is empty if none did.
int planWorld(uint64_t seed, const Coast& coast, Plan& out, std::string& failure);

Vector2 dirOf(float headingRad);
Vector2 leftOfDir(Vector2 d);
float polylineLength(const std::vector<Vector2>& pts);

}  // namespace ak::content::plan
