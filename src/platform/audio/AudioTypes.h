// Registers the sound components by name for scene files, and where clip names in them lead.
#pragma once

namespace ak {

class World;

// AudioSource and AudioListener. Safe to call more than once.
void registerAudioTypes();

// Clip assets ("audioClip") for this world's scene files: a name from the synthesised catalogue
// (Synth::catalogue, e.g. "engineIdle") is made on first use; any other name is a WAV file in
// the asset folder. Both are cached by the world's asset registry.
void registerAudioAssets(World& world);

}  // namespace ak
