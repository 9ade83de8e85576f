// Large-map rig that jumps onto the player at the start and when asked to.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class LargeMapCenter : public Component {
public:
    Ref<SceneObject> target;
    void start() override;
    void KeTengah();
};

}  // namespace ak
