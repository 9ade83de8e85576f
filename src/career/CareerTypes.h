// Registers every component type of the route career (the driving-scene manager, lights, wipers,
// the route's bus and world components) and the traffic and sky kits the driving scene uses, so
// scene files, buttons and delayed calls find them by name.
#pragma once

namespace ak {

void registerCareerTypes();

}  // namespace ak
