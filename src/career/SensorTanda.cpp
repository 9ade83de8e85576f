// The sensor goes at the end of the frame, like every destruction.
#include "career/SensorTanda.h"

#include "platform/physics/Collider.h"
#include "platform/scene/World.h"

namespace ak {

void SensorTanda::onTriggerEnter(Collider& other) {
    if (other.compareTag("Player")) world().destroy(&object());
}

}  // namespace ak
