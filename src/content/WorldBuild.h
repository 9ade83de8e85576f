// Internal to the world generator: the stages that turn a flat plan into the layout's terrain,
// roads, routes, towns and trees. Not for scene builders.
#pragma once

#include <cstdint>

#include "content/WorldLayout.h"
#include "content/WorldPlan.h"

namespace ak::content::build {

// Terrain heights, road heights along every edge, and the ground flattened under the roads, the
// town streets and the depot yard.
void terrainAndRoads(const plan::Plan& plan, const plan::Coast& coast, uint64_t seed, WorldLayout& out);
// The depot's yard and spawn points, and each route's polyline, stops and cargo jobs.
void depotAndRoutes(const plan::Plan& plan, WorldLayout& out);
// Building lots, lamps and shop signs along each town's streets.
void townLots(const plan::Plan& plan, uint64_t seed, WorldLayout& out);
void trees(const plan::Coast& coast, uint64_t seed, WorldLayout& out);

// Distance in the ground plane from p to the segment ab.
float segmentDistance(Vector2 p, Vector2 a, Vector2 b);

}  // namespace ak::content::build
