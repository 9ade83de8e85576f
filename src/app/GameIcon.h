// The game's icon, drawn in code at any size: the window shows it, and the build writes it as the
// launcher's PNG files, so the two never differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ak::app {

// RGBA8, size x size, top row first (the order SDL surfaces and PNG files use).
std::vector<uint8_t> drawGameIcon(int size);
bool writeGameIcon(const std::string& path, int size);

}  // namespace ak::app
