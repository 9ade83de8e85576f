// Holds a built navigation mesh in the scene: while enabled, the world's agents walk on it.
// The mesh is built beforehand (a scene's loading stage), so enabling costs nothing.
#pragma once

#include <memory>

#include "platform/scene/Component.h"

namespace ak {

class NavMeshData;

class NavMeshSurface : public Component {
public:
    std::shared_ptr<NavMeshData> data;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ak
