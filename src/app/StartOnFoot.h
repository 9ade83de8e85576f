// The drive begins on foot: once the manager has made the bus and taken its parts, the walker
// takes the "Player" tag and the bus waits, frozen, until someone sits at its wheel.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class GameManager;

class StartOnFoot : public Component {
public:
    Ref<SceneObject> character;
    Ref<GameManager> manager;
    void start() override;
};

}  // namespace ak
