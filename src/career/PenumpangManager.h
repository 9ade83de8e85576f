// On the player's bus: notices the passenger stop it stands at, lets that stop's walkers move while
// it stays there and stops them when it leaves. Walkers that reach the bus's door board it: they
// ride in the seat area, out of sight, for the rest of the drive.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class GameManager;
class SceneObject;
class WaypointMover;
template <typename T>
class TypeBuilder;

class PenumpangManager : public Component {
public:
    Ref<GameManager> gameManager;               // on the object tagged "Manager", looked up every frame
    Ref<SceneObject> Waypointku;                // scene; the walkers' path container, not used here
    Ref<SceneObject> Parent;                    // the stop the bus stands at
    Ref<SceneObject> Barang;                    // that stop's walkers: Parent's second child
    bool Penumpang = false;                     // the bus stays in a stop's trigger
    bool suspended = true;                      // the manager's flag, copied every frame
    std::vector<Ref<WaypointMover>> penumpang;  // the movers found in Barang
    // Where walkers walk to and board; empty: the bus itself.
    Ref<SceneObject> Pintu;

    static void reflect(TypeBuilder<PenumpangManager>& t);

    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void collectMovers();
    void board(WaypointMover& mover);
    int boarded_ = 0;                  // seats taken so far, for spacing riders in the seat area
    std::vector<const void*> warned_;  // stop triggers already reported as malformed
};

}  // namespace ak
