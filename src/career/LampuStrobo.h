// The strobe light bar: flips its lamp every `interval` seconds.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

template <typename T>
class TypeBuilder;

class LampuStrobo : public Component {
public:
    Ref<SceneObject> flashing_Label;  // scene; the lamp to flip
    float interval = 0.1f;            // scene; seconds, above 0

    void start() override;
    void FlashLabel();
    static void reflect(TypeBuilder<LampuStrobo>& t);

private:
    bool warned_ = false;
};

}  // namespace ak
