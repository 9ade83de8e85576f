#pragma once
// Registers the loading screen, the display fitting and the world streamer.
namespace ak {
void registerLoadingTypes();
}
