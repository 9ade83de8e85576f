// A stop is a group whose first child is its trigger (tag "Penumpang") and whose second child
// holds the walkers. While the bus stays in the trigger every walker's mover is switched on and
// pointed at the bus's door; the movers themselves stand still while the manager is suspended.
#include "career/PenumpangManager.h"

#include <algorithm>

#include "career/CarManager.h"
#include "career/GameManager.h"
#include "platform/core/Log.h"
#include "platform/kits/WaypointMover.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr float kSeatSpacing = 0.6f;  // metres between riders along the seat area
constexpr int kSeatsPerRow = 2;
}  // namespace

void PenumpangManager::reflect(TypeBuilder<PenumpangManager>& t) {
    t.field("gameManager", &PenumpangManager::gameManager)
        .field("Waypointku", &PenumpangManager::Waypointku)
        .field("Parent", &PenumpangManager::Parent)
        .field("Barang", &PenumpangManager::Barang)
        .field("Penumpang", &PenumpangManager::Penumpang)
        .field("suspended", &PenumpangManager::suspended)
        .field("penumpang", &PenumpangManager::penumpang)
        .field("Pintu", &PenumpangManager::Pintu);
}

void PenumpangManager::update() {
    SceneObject* holder = world().findWithTag("Manager");
    GameManager* manager = holder ? holder->getComponent<GameManager>() : nullptr;
    gameManager = manager;
    if (manager) suspended = manager->suspended;

    SceneObject* door = Pintu ? Pintu.get() : &object();
    for (const Ref<WaypointMover>& ref : penumpang) {
        WaypointMover* mover = ref.get();
        if (mover && mover->target == door && mover->object().activeInHierarchy() && mover->hasArrived())
            board(*mover);
    }
}

void PenumpangManager::board(WaypointMover& mover) {
    CarManager* record = getComponent<CarManager>();
    SceneObject* seats = record && record->Penumpang ? record->Penumpang.get() : &object();
    SceneObject& rider = mover.object();
    mover.setEnabled(false);
    const int row = boarded_ / kSeatsPerRow, side = boarded_ % kSeatsPerRow;
    rider.transform().setParent(&seats->transform(), false);
    rider.transform().setLocalPositionAndRotation(
        {(side == 0 ? -0.5f : 0.5f) * kSeatSpacing, 0.0f, -kSeatSpacing * float(row)},
        Quaternion::identity());
    // Inside the cabin a rider would only show through the windows as a standing figure.
    rider.setActive(false);
    ++boarded_;
}

void PenumpangManager::collectMovers() {
    penumpang.clear();
    if (SceneObject* group = Barang.get())
        for (WaypointMover* m : group->getComponentsInChildren<WaypointMover>()) penumpang.emplace_back(m);
}

void PenumpangManager::onTriggerStay(Collider& other) {
    if (!other.compareTag("Penumpang")) return;
    Penumpang = true;
    Transform* stop = other.transform().parent();
    Parent = stop ? &stop->object() : nullptr;
    Barang = stop && stop->childCount() > 1 ? &stop->child(1)->object() : nullptr;
    if (!Barang) {
        const void* key = &other.object();
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            log::warning(
                "PenumpangManager: the stop trigger \"{}\" has no walkers group (its parent needs a second "
                "child); no one boards there",
                other.name());
        }
    }
    collectMovers();
    SceneObject* door = Pintu ? Pintu.get() : &object();
    for (const Ref<WaypointMover>& ref : penumpang) {
        WaypointMover* mover = ref.get();
        mover->gameManager = gameManager;
        mover->target = door;
        mover->setEnabled(true);
    }
}

void PenumpangManager::onTriggerExit(Collider& other) {
    if (!other.compareTag("Penumpang")) return;
    Penumpang = false;
    collectMovers();
    for (const Ref<WaypointMover>& ref : penumpang) ref->setEnabled(false);
}

}  // namespace ak
