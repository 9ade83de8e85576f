// The base of components the animation system steps in the animate part of the frame (the
// animator and the clip player): they join the system while enabled.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"

namespace ak {

class AnimationSystem;

class AnimatedComponent : public Component {
public:
    AnimatedComponent() = default;

    // One animate step of deltaTime seconds (the frame time, unless a caller steps by hand).
    virtual void advance(float deltaTime) = 0;

    // Overrides must call these, or the component is not stepped.
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    NotCopied<bool> registered_;  // a copy joins the system when it is enabled
};

}  // namespace ak
