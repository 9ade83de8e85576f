// Registers the vehicle-control components under their names, for scene files and templates.
#pragma once

namespace ak {
void registerControlsTypes();
}
