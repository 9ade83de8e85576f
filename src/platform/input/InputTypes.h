// Registers the input components under their names, for scene files and templates.
#pragma once

namespace ak {
void registerInputTypes();
}
