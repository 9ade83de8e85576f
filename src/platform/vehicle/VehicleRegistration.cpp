// Names the vehicle components for scene files.
#include "platform/scene/Reflect.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

void registerVehicleTypes() {
    registerComponent<VehiclePhysics>("VehiclePhysics");
    registerComponent<VehicleEngineSound>("VehicleEngineSound");
}

}  // namespace ak
