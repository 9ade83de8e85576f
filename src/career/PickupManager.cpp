// A cargo job is a group of four children in fixed order: 0 the pick-up trigger ("Pickup"),
// 1 the delivery marker, 2 the set-down point, 3 the cargo. Delivery zones ("Put") are separate
// triggers and count whether or not anything is loaded; the unload button asks for both.
#include "career/PickupManager.h"

#include <algorithm>

#include "career/CargoHold.h"
#include "career/GameManager.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr int kJobChildren = 4;
}

void PickupManager::reflect(TypeBuilder<PickupManager>& t) {
    t.field("gameManager", &PickupManager::gameManager)
        .field("sitPoint", &PickupManager::sitPoint)
        .field("Parent", &PickupManager::Parent)
        .field("TandaStart", &PickupManager::TandaStart)
        .field("TandaFinish", &PickupManager::TandaFinish)
        .field("PutPoint", &PickupManager::PutPoint)
        .field("Barang", &PickupManager::Barang)
        .field("Pickup", &PickupManager::Pickup)
        .field("Put", &PickupManager::Put)
        .field("Status", &PickupManager::Status);
}

void PickupManager::update() {
    SceneObject* holder = world().findWithTag("Manager");
    GameManager* manager = holder ? holder->getComponent<GameManager>() : nullptr;
    gameManager = manager;
    if (const CargoHold* hold = object().getComponent<CargoHold>()) Status = hold->loaded;
}

void PickupManager::onTriggerStay(Collider& other) {
    if (other.compareTag("Pickup")) {
        if (Status) return;
        Transform* job = other.transform().parent();
        if (!job || job->childCount() < kJobChildren) {
            // Offering the load button for a job whose parts are missing would only fail on the press.
            const void* key = &other.object();
            if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
                warned_.push_back(key);
                log::warning(
                    "PickupManager: the pick-up trigger \"{}\" is not the first of a cargo job's four "
                    "children (marker, delivery marker, set-down point, cargo); it offers no load",
                    other.name());
            }
            return;
        }
        Pickup = true;
        Put = false;
        Parent = &job->object();
        TandaStart = &other.object();
        TandaFinish = &job->child(1)->object();
        PutPoint = &job->child(2)->object();
        Barang = &job->child(3)->object();
    } else if (other.compareTag("Put")) {
        Pickup = false;
        Put = true;
    }
}

void PickupManager::onTriggerExit(Collider& other) {
    if (other.compareTag("Pickup"))
        Pickup = false;
    else if (other.compareTag("Put"))
        Put = false;
}

}  // namespace ak
