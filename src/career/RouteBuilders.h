// Builds the route's roadside groups in the shape the bus's components expect: a passenger stop
// (shelter, trigger, walkers who board through the bus's door) and a cargo job (pick-up zone and
// marker, delivery marker, set-down point, crate, and the separate delivery zone).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ak {

class AnimatorController;
class SceneObject;
class World;

// Something at the kerb and where the bus stops for it; the world layout's roadside points
// carry the same four values. Headings are degrees about +y (0 faces +z, 90 faces +x).
struct RoadsidePlace {
    Vector3 position;          // on the ground at the kerb
    float facing = 0.0f;       // the heading the roadside object faces: toward the road
    Vector3 stopPoint;         // where the bus stops, on its lane
    float stopHeading = 0.0f;  // the bus's heading there
};

struct PassengerStopLook {
    int walkers = 3;  // 1 to 8
    // States "idle1", "walk" and "run"; none: walkerController().
    std::shared_ptr<AnimatorController> controller;
    TexturePtr shelterTexture;  // the shelter's back wall (the world's "tex/shelter"); none: plain
    uint32_t seed = 1;          // picks clothes colours and walking speeds
};

// The stop group: root with children 0 trigger (tag "Penumpang"), 1 walkers, 2 shelter.
struct PassengerStopObjects {
    SceneObject* root = nullptr;
    SceneObject* trigger = nullptr;
    SceneObject* walkers = nullptr;  // holds the path and the figures
    SceneObject* path = nullptr;     // the walkers' path container (points from shelter to kerb)
    SceneObject* shelter = nullptr;
    std::vector<SceneObject*> figures;
};

struct CargoJobLook {
    TexturePtr crateTexture;  // one face of the crate (the world's "tex/crate"); none: plain wood
    Color pickupColor{0.2f, 0.9f, 0.3f, 1.0f};
    Color deliveryColor{1.0f, 0.55f, 0.1f, 1.0f};
};

// The job group: root with children 0 pick-up trigger and marker (tag "Pickup"), 1 delivery
// marker (inactive until loaded), 2 set-down point, 3 crate; the delivery zone (tag "Put") is a
// separate object.
struct CargoJobObjects {
    SceneObject* root = nullptr;
    SceneObject* pickupTrigger = nullptr;
    SceneObject* deliveryMarker = nullptr;
    SceneObject* putPoint = nullptr;
    SceneObject* crate = nullptr;
    SceneObject* putTrigger = nullptr;
};

// The zone a stop or cargo trigger covers around the bus's stopping point: across the lane,
// high, and along the road (metres).
constexpr Vector3 kStopZoneSize{4.5f, 4.0f, 16.0f};

// A walking figure's controller on the jointed figure's clips: "idle1" (default), "walk", "run".
std::shared_ptr<AnimatorController> walkerController();

PassengerStopObjects buildPassengerStop(World& world, const RoadsidePlace& place,
                                        const PassengerStopLook& look = {});
CargoJobObjects buildCargoJob(World& world, const RoadsidePlace& pickup, const RoadsidePlace& delivery,
                              const CargoJobLook& look = {});

}  // namespace ak
