// The world's component types by name.
#include "world/WorldTypes.h"

#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"
#include "world/AI.h"
#include "world/Anime.h"
#include "world/BicycleRun.h"
#include "world/CharacterWalk.h"

namespace ak {

// Hands five component types to the registry under their class names. The platform kit's follower
// is registered here too, beside the two figure kinds that use it.
void registerWorldTypes() {
    registerComponent<CharacterWalk>("CharacterWalk");
    registerComponent<BicycleRun>("BicycleRun");
    registerComponent<Anime>("Anime");
    registerComponent<WaypointMover>("WaypointMover");
    registerComponent<AI>("AI");
}

}  // namespace ak
