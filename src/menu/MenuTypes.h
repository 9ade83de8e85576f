// Registers the menu's component types with their fields and operations, so scene files and
// buttons find them by name.
#pragma once

namespace ak {
void registerMenuTypes();
}
