// The ears of the world: put it on the camera's object. The mixer hears from the most recently
// enabled listener; with none, from the origin looking along +z.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"

namespace ak {

class AudioSystem;

class AudioListener : public Component {
public:
    AudioListener() = default;
    ~AudioListener() override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    NotCopied<AudioSystem*> system_;  // the mixer hearing from it; a copy joins on its own
};

}  // namespace ak
