#include "app/StartOnFoot.h"

#include "career/GameManager.h"
#include "content/BusBuilder.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"

namespace ak {

void StartOnFoot::start() {
    SceneObject* bus = manager ? manager->target.get() : nullptr;
    if (!bus) bus = world().findWithTag("Player");
    if (!bus || !character) {
        log::error("The drive cannot start on foot: {} is missing",
                   bus ? "the walking character" : "the bus");
        return;
    }
    content::BusParts parts = content::findBusParts(*bus);
    // The strobe bar is the manager's own light group; here it is the bus's roof bar.
    if (manager && !manager->LampuStrobo && parts.strobeBar) manager->LampuStrobo = parts.strobeBar;
    if (auto* rb = bus->getComponent<Rigidbody>()) rb->setKinematic(true);
    bus->setTag("Untagged");
    character->setTag("Player");
}

}  // namespace ak
