// Names of the sound components and clips in scene files.
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

// Binds names used in scene files to code: component names are registered without reference to a
// world, while clip names get a loader in the given world's asset registry.
void registerAudioTypes() {
    registerComponent<AudioSource>("AudioSource");
    registerComponent<AudioListener>("AudioListener");
}

void registerAudioAssets(World& world) {
    AssetRegistry& assets = AssetRegistry::of(world);
    // The loader holds the registry by reference, so it must not run after that registry is gone.
    assets.registerKind("audioClip", [&assets](const std::string& name) -> std::shared_ptr<void> {
        // The catalogue is asked first, so "horn" gives the synthesised clip even if a file has
        // that name.
        if (auto made = Synth::byName(name)) return made;
        const auto path = assets.pathOf(name);
        if (path.empty()) {
            log::error("Sound \"{}\": not a name inside the asset folder; not loaded", name);
            return nullptr;
        }
        return AudioClip::fromWavFile(path, name);
    });
}

}  // namespace ak
