// The helipad by the depot: a light and a larger helicopter, parked (kinematic, flight model off)
// as the bus is, each boardable from a "HelicopterTrigger" beside its door.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace ak {

class HeliController;
class SceneObject;
class World;
namespace content {
struct WorldLayout;
}

struct HelipadHelicopter {
    SceneObject* root = nullptr;
    HeliController* controller = nullptr;
    Vector3 pad;  // the pad's centre on the ground
};

struct Helipad {
    std::vector<HelipadHelicopter> helicopters;  // the light one first
};

// The pads in the yard's front corners, the light one on the walker's side; both face the gate.
// crashPanel is what a rotor strike that lasts too long shows.
Helipad buildHelipad(World& w, const content::WorldLayout& layout, SceneObject* crashPanel);

}  // namespace ak
