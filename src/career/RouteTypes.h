// Registers the route's bus and world components, and the waypoint mover and map marker they
// use, with their fields and operations, so scene files and buttons find them by name.
#pragma once

namespace ak {
void registerRouteTypes();
}
