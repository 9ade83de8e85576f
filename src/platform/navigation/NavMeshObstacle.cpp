// The navigation obstacle's fields for scene files, and its place in the world's crowd.
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/Reflect.h"

namespace ak {

void NavMeshObstacle::reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.field("center", &NavMeshObstacle::center)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height)
        .field("carve", &NavMeshObstacle::carve);
}

void NavMeshObstacle::onEnable() {
    navigationOf(world()).addObstacle(*this);
}

void NavMeshObstacle::onDisable() {
    if (auto* nav = world().system<NavigationSystem>()) nav->removeObstacle(*this);
}

}  // namespace ak
