// Registers the map rigs for scene files and buttons.
#pragma once

namespace ak {
void registerMapTypes();
}
