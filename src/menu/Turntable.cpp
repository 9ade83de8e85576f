// The stand turns about the world's up axis; the vehicle on it turns about the stand's centre
// by the same angle, unless it is parented to the stand and turns with it already.
#include "menu/Turntable.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

void Turntable::update() {
    const float step = degreesPerSecond * world().clock().deltaTime();
    if (step == 0.0f) return;
    Transform& stand = transform();
    stand.rotate(Vector3::up(), step, Space::World);
    if (turnTag.empty()) return;
    const Vector3 centre = stand.position();
    for (SceneObject* o : world().findAllWithTag(turnTag)) {
        if (&o->transform() == &stand || o->transform().isChildOf(stand)) continue;
        o->transform().rotateAround(centre, Vector3::up(), step);
    }
}

}  // namespace ak
