// The low-fuel warning lamp: flips its object once a second.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

template <typename T>
class TypeBuilder;

class WarningBBM : public Component {
public:
    static constexpr float kPeriod = 1.0f;

    Ref<SceneObject> flashing_Label;  // scene; the lamp to flip

    void start() override;
    void FlashLabel();
    static void reflect(TypeBuilder<WarningBBM>& t);

private:
    bool warned_ = false;
};

}  // namespace ak
