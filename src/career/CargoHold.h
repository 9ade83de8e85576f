// On the player's bus, beside PickupManager: the cargo it carries. Loading takes the job whose
// pick-up zone PickupManager reports and seats its cargo on the bus, heavier; delivering sets it
// down at that job's point, pays for it and clears the job's markers.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;
template <typename T>
class TypeBuilder;

class CargoHold : public Component {
public:
    static constexpr float kLoadedMass = 4500.0f;
    static constexpr float kEmptyMass = 3500.0f;
    static constexpr int kDeliveryPay = 300000;

    bool loaded = false;
    // Jobs delivered this drive (each paid kDeliveryPay), for the arrival summary.
    int delivered = 0;
    // The job on board, taken from PickupManager when it was loaded.
    Ref<SceneObject> cargo;
    Ref<SceneObject> deliveryMarker;
    Ref<SceneObject> putPoint;

    static void reflect(TypeBuilder<CargoHold>& t);

    // False, with a line saying why, when nothing is in reach or something is already on board.
    bool load();
    // False when nothing is on board: a second press pays nothing.
    bool deliver();

    // The delivered job's map icon goes at once, the marker itself a second later.
    static Sequence hideDelivered(Ref<SceneObject> marker);
};

}  // namespace ak
