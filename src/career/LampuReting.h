// The turn indicators' blinker: flips its lamp every 0.2 s and ticks the indicator relay while the
// lamp group it sits in is switched on.
#pragma once

#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AudioClip;
template <typename T>
class TypeBuilder;

class LampuReting : public Component {
public:
    static constexpr float kPeriod = 0.2f;

    Ref<SceneObject> flashing_Label;  // scene; the lamp to flip
    // The relay's click, played on this object's audio source when it has one; the synthesised
    // indicator tick when none is set in the scene.
    std::shared_ptr<AudioClip> tick;

    void start() override;
    void FlashLabel();
    static void reflect(TypeBuilder<LampuReting>& t);

private:
    bool warned_ = false;
};

}  // namespace ak
