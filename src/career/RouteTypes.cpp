// The route's component types by name.
#include "career/RouteTypes.h"

#include "career/CarManager.h"
#include "career/CargoHold.h"
#include "career/HeliManager.h"
#include "career/JumlahPenumpang.h"
#include "career/OngkosManager.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "career/SensorTanda.h"
#include "platform/kits/MapMarker.h"
#include "platform/kits/WaypointMover.h"
#include "platform/scene/Reflect.h"

namespace ak {

// Each string is the key a lookup uses, separate from the C++ class name: a class can be renamed
// freely as long as its string stays, while a changed string breaks scenes and buttons that still
// hold the old one. A new route component needs its own line here to be found.
void registerRouteTypes() {
    registerComponent<PenumpangManager>("PenumpangManager");
    registerComponent<PickupManager>("PickupManager");
    registerComponent<CargoHold>("CargoHold");
    registerComponent<CarManager>("CarManager");
    registerComponent<SensorTanda>("SensorTanda");
    registerComponent<JumlahPenumpang>("JumlahPenumpang");
    registerComponent<HeliManager>("HeliManager");
    registerComponent<OngkosManager>("OngkosManager");
    registerComponent<WaypointMover>("WaypointMover");
    registerComponent<MapMarker>("MapMarker");
}

}  // namespace ak
