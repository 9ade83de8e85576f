// The ears of the world: put it on the camera's object. The mixer hears from the most recently
// enabled listener; with none, from the origin looking along +z.
#pragma once

#include "platform/scene/Component.h"

namespace ak {

class AudioSystem;

class AudioListener : public Component {
public:
    AudioListener() = default;
    AudioListener(const AudioListener& o) : Component(o) {}
    ~AudioListener() override;

    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}  // namespace ak
