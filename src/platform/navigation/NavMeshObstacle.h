// A shape that navigation agents steer around: a vertical cylinder on its object. While enabled
// it stands in the crowd as an agent that never moves of itself, so the others avoid it; a
// boarding character switches it off.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;

class NavMeshObstacle : public Component {
public:
    Vector3 center{0.0f, 0.9f, 0.0f};  // in the object's frame
    float radius = 0.35f;              // m
    float height = 1.8f;               // m
    bool carve = false;                // kept for scene files: obstacles are avoided, never cut in

    static void reflect(TypeBuilder<NavMeshObstacle>& t);

    void onEnable() override;
    void onDisable() override;
};

}  // namespace ak
