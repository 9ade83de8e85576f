// The aircraft and boat components by name, with their fields and operations.
#include "aircraft_boats/AircraftBoatsTypes.h"

#include "aircraft_boats/AircraftWheels.h"
#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/FlightReadout.h"
#include "aircraft_boats/HeliController.h"
#include "aircraft_boats/HeliPropeller.h"
#include "aircraft_boats/PropellerSpin.h"
#include "aircraft_boats/RollStability.h"
#include "aircraft_boats/ThrottleKeys.h"
#include "platform/scene/Reflect.h"

namespace ak {

// Ties the aircraft and boat component types to the names by which scene files and templates ask
// for them. The strings are part of that data: change one and files using the old name no longer
// match. HeliSounds has no header of its own here; it arrives through another include.
void registerAircraftBoatsTypes() {
    registerComponent<AviationControl>("AviationControl");
    registerComponent<RollStability>("RollStability");
    registerComponent<AircraftWheels>("AircraftWheels");
    registerComponent<PropellerSpin>("PropellerSpin");
    registerComponent<FlightReadout>("FlightReadout");
    registerComponent<ThrottleKeys>("ThrottleKeys");
    registerComponent<HeliController>("HeliController");
    registerComponent<HeliPropeller>("HeliPropeller");
    registerComponent<HeliSounds>("HeliSounds");
}

}  // namespace ak
