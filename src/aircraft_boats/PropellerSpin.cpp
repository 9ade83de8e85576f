// The propeller's turn.
#include "aircraft_boats/PropellerSpin.h"

#include <algorithm>
#include <cmath>

#include "aircraft_boats/AviationControl.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

// Each frame turns the engine's thrust into a load, eases rpm toward the speed for that load and
// adds the resulting angle to the object's present local rotation. The rpm carries over between
// frames but is not reflected; with no engine set, the load is 0 and it idles.
void PropellerSpin::reflect(TypeBuilder<PropellerSpin>& t) {
    t.field("engine", &PropellerSpin::engine)
        .field("idleRpm", &PropellerSpin::idleRpm)
        .field("fullRpm", &PropellerSpin::fullRpm)
        .field("spinUpRate", &PropellerSpin::spinUpRate);
}

void PropellerSpin::update() {
    const float dt = world().clock().deltaTime();
    float load = 0.0f;
    if (engine) {
        // The thrust that balances drag at top speed is full power.
        const float full = engine->mass * engine->maxSpeed * AviationControl::kDrag;
        load = full > 0.0f ? std::clamp(engine->thrust / full, 0.0f, 1.0f) : 0.0f;
    }
    const float wanted = idleRpm + (fullRpm - idleRpm) * load;
    // The clamp stops a long frame overshooting: at rate 1.5, any frame over 0.67 s lands on
    // wanted.
    rpm += (wanted - rpm) * std::clamp(spinUpRate * dt, 0.0f, 1.0f);
    const float degrees = std::fmod(rpm * 6.0f * dt, 360.0f);
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * Quaternion::angleAxis(degrees, Vector3::forward()));
}

}  // namespace ak
