// A general blinker: flips its object every 0.5 s (warning signs, roadworks lamps).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

template <typename T>
class TypeBuilder;

class Blinking : public Component {
public:
    static constexpr float kPeriod = 0.5f;

    Ref<SceneObject> flashing_Label;  // scene; the object to flip

    void start() override;
    void FlashLabel();
    static void reflect(TypeBuilder<Blinking>& t);

private:
    bool warned_ = false;
};

}  // namespace ak
