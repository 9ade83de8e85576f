// The navigation obstacle's fields for scene files.
#include "platform/kits/NavMeshObstacle.h"

#include "platform/scene/Reflect.h"

namespace ak {

void NavMeshObstacle::reflect(TypeBuilder<NavMeshObstacle>& t) {
    t.field("center", &NavMeshObstacle::center)
        .field("radius", &NavMeshObstacle::radius)
        .field("height", &NavMeshObstacle::height)
        .field("carve", &NavMeshObstacle::carve);
}

}  // namespace ak
