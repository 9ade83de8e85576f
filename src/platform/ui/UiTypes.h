// Registers the interface components under their names, for scene files and templates.
#pragma once

namespace ak {
void registerUiTypes();
}
