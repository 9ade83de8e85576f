// Minimap camera: above the player, turned with the player's heading, so forward is always up.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class MiniMapCam : public Component {
public:
    Ref<SceneObject> target;
    void start() override;
    void update() override;
};

}  // namespace ak
