// Registers the world's component types (the figures' animation switches) by name.
#pragma once

namespace ak {
void registerWorldTypes();
}
