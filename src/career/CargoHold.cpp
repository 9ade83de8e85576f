// The job's parts are taken when it is loaded: PickupManager may record another job's zone while
// this one rides along.
#include "career/CargoHold.h"

#include "career/Keuangan.h"
#include "career/PickupManager.h"
#include "platform/core/Log.h"
#include "platform/kits/MapMarker.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

void CargoHold::reflect(TypeBuilder<CargoHold>& t) {
    t.field("loaded", &CargoHold::loaded)
        .field("cargo", &CargoHold::cargo)
        .field("deliveryMarker", &CargoHold::deliveryMarker)
        .field("putPoint", &CargoHold::putPoint)
        .field("delivered", &CargoHold::delivered);
}

// Every check comes before the first change, so a refused load leaves the bus, the crate and the
// markers as they were.
bool CargoHold::load() {
    if (loaded) {
        log::warning("CargoHold: cargo is already on board; nothing more is loaded");
        return false;
    }
    const PickupManager* zone = object().getComponent<PickupManager>();
    // The crate counts only while Pickup is set. With no PickupManager both pointers are null, and
    // the warning names the cargo rather than the seat.
    SceneObject* crate = zone && zone->Pickup ? zone->Barang.get() : nullptr;
    SceneObject* seat = zone ? zone->sitPoint.get() : nullptr;
    if (!crate || !seat) {
        log::warning("CargoHold: nothing to load ({}); the cargo stays where it is",
                     !crate ? "no cargo in reach" : "the bus has no seat for cargo");
        return false;
    }
    if (Rigidbody* body = object().getComponent<Rigidbody>()) body->setMass(kLoadedMass);
    // Parent first, then the zero pose: the local pose is relative to the parent, so this order
    // puts the crate exactly on the seat.
    crate->transform().setParent(&seat->transform());
    crate->transform().setLocalPositionAndRotation(Vector3::zero(), Quaternion::identity());
    crate->setTag("Untagged");
    if (SceneObject* start = zone->TandaStart.get()) start->setActive(false);
    if (SceneObject* finish = zone->TandaFinish.get()) finish->setActive(true);
    // From here on deliver reads these copies, not PickupManager.
    cargo = crate;
    deliveryMarker = zone->TandaFinish;
    putPoint = zone->PutPoint;
    loaded = true;
    return true;
}

// `loaded` alone decides whether a delivery counts. A missing crate or set-down point does not
// hold back the pay: two deliveries bring 2 x 300000 = 600000.
bool CargoHold::deliver() {
    if (!loaded) {
        log::warning("CargoHold: no cargo is loaded; nothing is delivered");
        return false;
    }
    if (Rigidbody* body = object().getComponent<Rigidbody>()) body->setMass(kEmptyMass);
    if (SceneObject* crate = cargo.get()) {
        if (SceneObject* point = putPoint.get()) {
            crate->transform().setParent(&point->transform());
            // Only the position is zeroed; unlike load, this does not reset the rotation.
            crate->transform().setLocalPosition(Vector3::zero());
        } else {
            // Set down where it is rather than riding on with the bus.
            crate->transform().setParent(nullptr);
            log::warning("CargoHold: no set-down point; the cargo is left beside the bus");
        }
    }
    startSequence(hideDelivered(deliveryMarker), "hideDelivered");
    // The job's references stay set until the next load replaces them, so `loaded` tells whether
    // they are current.
    loaded = false;
    ++delivered;
    Keuangan::AddCurrency(kDeliveryPay);
    return true;
}

// The marker is taken by value: this delivery's, even if another job is loaded during the wait.
Sequence CargoHold::hideDelivered(Ref<SceneObject> marker) {
    if (SceneObject* m = marker.get()) {
        if (MapMarker* icon = m->getComponent<MapMarker>()) icon->setActive(false);
    }
    co_await wait::seconds(1.0);
    // The marker is looked up again because it may have gone during the one-second wait; the
    // earlier pointer must not be reused.
    if (SceneObject* m = marker.get()) m->setActive(false);
}

}  // namespace ak
