// The vehicle-control components by name, with their fields and operations.
#include "controls/ControlsTypes.h"

#include "controls/CarInput.h"
#include "controls/Setir.h"
#include "controls/SetirPanelSide.h"
#include "controls/VehicleKeretaInput.h"
#include "controls/VehicleTombolInput.h"
#include "platform/scene/Reflect.h"

namespace ak {

void registerControlsTypes() {
    registerComponent<Setir>("Setir");
    registerComponent<VehicleTombolInput>("VehicleTombolInput");
    registerComponent<VehicleKeretaInput>("VehicleKeretaInput");
    registerComponent<CarInput>("CarInput");
    registerComponent<SetirPanelSide>("SetirPanelSide");
}

}  // namespace ak
