// Compass rig of the minimap: follows the player and never turns (north up).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class MiniMapCamCompas : public Component {
public:
    Ref<SceneObject> target;
    void start() override;
    void update() override;
};

}  // namespace ak
