// On the large-map panel: the map's camera draws only while the panel shows, so a closed map
// costs nothing and an open one is never an empty picture.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class MapPanelCamera : public Component {
public:
    Ref<SceneObject> mapCamera;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ak
