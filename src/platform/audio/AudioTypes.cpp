// Names of the sound components in scene files.
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Reflect.h"

namespace ak {

void registerAudioTypes() {
    registerComponent<AudioSource>("AudioSource");
    registerComponent<AudioListener>("AudioListener");
}

}  // namespace ak
