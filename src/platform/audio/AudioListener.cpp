// The listener tells the world's mixer when it starts and stops being heard from.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/scene/SceneObject.h"

namespace ak {

AudioListener::~AudioListener() {
    if (system_) system_->listenerDisabled(*this);
}

void AudioListener::onEnable() {
    if (AudioSystem* s = world().system<AudioSystem>()) s->listenerEnabled(*this);
}

void AudioListener::onDisable() {
    if (system_) system_->listenerDisabled(*this);
}

}  // namespace ak
