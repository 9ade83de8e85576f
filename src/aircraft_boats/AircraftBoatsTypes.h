// Registers the aircraft and boat components under their names, for scene files and templates.
#pragma once

namespace ak {
void registerAircraftBoatsTypes();
}
