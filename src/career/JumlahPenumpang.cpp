// Every entry counts, so a passenger who steps out and in again counts twice.
#include "career/JumlahPenumpang.h"

#include "career/GameManager.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"

namespace ak {

void JumlahPenumpang::reflect(TypeBuilder<JumlahPenumpang>& t) {
    t.field("gameManagera", &JumlahPenumpang::gameManagera)
        .field("Penumpang", &JumlahPenumpang::Penumpang)
        .field("count", &JumlahPenumpang::count);
}

void JumlahPenumpang::start() {
    SceneObject* holder = world().findWithTag("Manager");
    gameManagera = holder ? holder->getComponent<GameManager>() : nullptr;
    count = 0;
    seen_.clear();
}

void JumlahPenumpang::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Flesh")) return;
    ++count;
    seen_.insert(&other.object());
}

}  // namespace ak
