// Time in the zone is counted in physics steps, so it does not depend on the frame rate.
#include "career/HeliManager.h"

#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

void HeliManager::reflect(TypeBuilder<HeliManager>& b) {
    b.field("FinishA", &HeliManager::FinishA).field("t", &HeliManager::t);
}

void HeliManager::onTriggerEnter(Collider&) {
    t = 0.0f;
}

void HeliManager::onTriggerStay(Collider& other) {
    if (!other.compareTag("Finish")) return;
    t += world().clock().fixedDeltaTime();
    if (t > kHoldSeconds) FinishA = true;
}

}  // namespace ak
