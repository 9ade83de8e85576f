// The wings' pull back to level.
#include "aircraft_boats/RollStability.h"

#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

void RollStability::reflect(TypeBuilder<RollStability>& t) {
    t.field("stability", &RollStability::stability);
}

void RollStability::fixedUpdate() {
    Rigidbody* rb = object().getComponent<Rigidbody>();
    if (!rb) {
        once_.warning("body", "RollStability on \"{}\": the object has no Rigidbody", name());
        return;
    }
    // The right wing's height above level: positive when banked left. A local +z torque lifts it.
    const float rightWingUp = (rb->rotation() * Vector3::right()).y;
    rb->addRelativeTorque({0.0f, 0.0f, -stability * rb->mass() * rightWingUp});
}

}  // namespace ak
