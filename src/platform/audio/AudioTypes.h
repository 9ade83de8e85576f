// Registers the sound components by name for scene files.
#pragma once

namespace ak {

// AudioSource and AudioListener. Safe to call more than once.
void registerAudioTypes();

}  // namespace ak
