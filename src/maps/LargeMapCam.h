// Large-map camera: straight down above the player, north up, every frame.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class LargeMapCam : public Component {
public:
    Ref<SceneObject> target;
    void start() override;
    void update() override;
    void KeTengah();
};

}  // namespace ak
