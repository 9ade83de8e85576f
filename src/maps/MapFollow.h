// The shared step of the map rigs: stand above the player at the rig's own height.
#pragma once

#include "platform/scene/SceneObject.h"

namespace ak {

inline void followPlayerFlat(Transform& rig, const SceneObject& player) {
    Vector3 p = player.transform().position();
    rig.setPosition({p.x, rig.position().y, p.z});
}

}  // namespace ak
