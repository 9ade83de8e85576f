// On the player's bus: notices cargo pick-up and delivery zones, and keeps the references of the
// job whose pick-up zone it stands in, for the CargoHold beside it to load.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class GameManager;
class SceneObject;
template <typename T>
class TypeBuilder;

class PickupManager : public Component {
public:
    Ref<GameManager> gameManager;  // looked up every frame by the tag "Manager"
    Ref<SceneObject> sitPoint;     // scene; where loaded cargo rides on the bus
    Ref<SceneObject> Parent;       // the cargo job group
    Ref<SceneObject> TandaStart;   // the pick-up trigger, also the pick-up marker
    Ref<SceneObject> TandaFinish;  // the group's second child: the delivery marker
    Ref<SceneObject> PutPoint;     // the third child: where the cargo is set down
    Ref<SceneObject> Barang;       // the fourth child: the cargo
    bool Pickup = false;           // in a pick-up zone with no cargo loaded
    bool Put = false;              // in a delivery zone
    bool Status = false;           // the CargoHold's "loaded", copied every frame

    static void reflect(TypeBuilder<PickupManager>& t);

    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    std::vector<const void*> warned_;  // malformed job groups already reported
};

}  // namespace ak
