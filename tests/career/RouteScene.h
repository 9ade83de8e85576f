// The driving scene of the manager's tests, stepped one physics step a frame, with a door and a
// seat area on the bus and helpers to park it: the route's zones report through real triggers.
#pragma once

#include <functional>

#include "GameManagerTestScene.h"
#include "career/RouteBuilders.h"
#include "platform/kits/WaypointMover.h"

namespace ak::test {

class RouteScene : public DriveScene {
public:
    static constexpr double kStep = 0.02;  // one physics step a frame
    SceneObject* door = nullptr;
    SceneObject* seats = nullptr;

    // The bus waits at the origin, facing +z; zones are built along +z, well apart.
    void buildRoute(const std::function<void(GameManager&)>& before = {}) {
        build([&](GameManager& g) {
            door = object("Door", true, bus);
            door->transform().setLocalPosition({-1.4f, 0.0f, 4.0f});  // front left, toward the kerb
            seats = object("Seats", true, bus);
            seats->transform().setLocalPosition({0.0f, 0.8f, 0.0f});
            bus->getComponent<PenumpangManager>()->Pintu = door;
            bus->getComponent<CarManager>()->Penumpang = seats;
            if (before) before(g);
        });
    }
    void step(int n = 1) { world.runFrames(n, kStep); }
    void seconds(double s) { step(static_cast<int>(s / kStep + 0.5)); }
    void park(const Vector3& at) {
        bus->transform().setPositionAndRotation(at, Quaternion::identity());
        step(2);
    }
    PenumpangManager& passengers() { return *bus->getComponent<PenumpangManager>(); }
    PickupManager& cargo() { return *bus->getComponent<PickupManager>(); }
    CargoHold& hold() { return *bus->getComponent<CargoHold>(); }

    // A roadside place for a bus stopping at `stop` heading +z: the kerb is 5.25 m to its left
    // (-x), facing the road, as the world layout places them.
    static RoadsidePlace place(const Vector3& stop) {
        RoadsidePlace p;
        p.stopPoint = stop;
        p.stopHeading = 0.0f;
        p.position = stop + Vector3{-5.25f, 0.0f, 0.0f};
        p.facing = 90.0f;
        return p;
    }
};

}  // namespace ak::test
