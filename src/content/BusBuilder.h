// The buses the player can own, as World templates: low-poly bodies in a livery, an interior seen
// from the driver's seat, lights, wipers, mirrors and a door as separate objects the game
// switches and turns, and the engine's rigid body, wheels and driving model, tuned per bus.
// Only engine components are added; the game's own ones come with the scene assembly.
#pragma once

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Handle.h"

namespace ak {
class World;
class SceneObject;
class MeshRenderer;
class Rigidbody;
class WheelCollider;
class VehiclePhysics;
}  // namespace ak

namespace ak::content {

// Handles to a bus's parts, by the names below its root (docs/world.md lists them). Paths are
// children of the root unless a parent is named.
struct BusParts {
    Ref<SceneObject> body;  // "Body": shell with livery, glass and trim
    Ref<MeshRenderer> bodyRenderer;
    Ref<SceneObject> interior;         // "Interior": dashboard, seats, lining, floor
    Ref<SceneObject> steeringWheel;    // "SteeringWheel": turns about its local z
    Ref<SceneObject> door;             // "Door": hinge on its local y at the rear edge; zero rotation is shut
    Ref<SceneObject> doorHandle;       // "DoorHandle": outside the door, at hand height
    Ref<SceneObject> seat;             // "Seat": the driver's seat, facing forward
    Ref<SceneObject> driverView;       // "DriverView": the driver's eye, for the cab view
    Ref<SceneObject> conductorView;    // "KenekView": the conductor's place by the door
    Ref<SceneObject> cargoSeat;        // "CargoSeat": where a cargo crate rides
    Ref<SceneObject> boardingTrigger;  // "BoardingTrigger": trigger box by the door, tagged "CarTrigger"
    Ref<SceneObject> headLamps;        // "HeadLamps": the head lamp glasses (swap their material)
    Ref<MeshRenderer> headLampRenderer;
    Ref<SceneObject> headLampLights;  // "HeadLampLights": their two spot lights; starts off
    Ref<SceneObject> highBeams;       // "HighBeams": glasses and spot lights; starts off
    Ref<SceneObject> tailLamps;       // "TailLamps": the tail lamp glasses (swap their material)
    Ref<MeshRenderer> tailLampRenderer;
    Ref<SceneObject> indicatorLeft;   // "IndicatorLeft": front, side and rear glasses and a light; starts off
    Ref<SceneObject> indicatorRight;  // "IndicatorRight"
    Ref<SceneObject> strobeBar;       // "StrobeBar": red and blue glasses and lights on the roof; starts off
    Ref<SceneObject> wiperLeft;       // "WiperLeft": pivot at its base, sweeps about its local z
    Ref<SceneObject> wiperRight;      // "WiperRight"
    Ref<SceneObject> mirrors;         // "Mirrors": the rear-view mirrors' group, tagged "Spion"
    Ref<SceneObject> mirrorLeft;      // "Mirrors/MirrorLeft" (its "Glass" child has the mirror material)
    Ref<SceneObject> mirrorRight;     // "Mirrors/MirrorRight"
    std::vector<Ref<WheelCollider>> wheels;     // front axle first, left before right
    std::vector<Ref<SceneObject>> wheelModels;  // each wheel's "Model": the visible wheel at rest
    Ref<Rigidbody> rigidbody;                   // on the root
    Ref<VehiclePhysics> vehicle;                // on the root

    // The names of the parts that were not found; empty when the bus is complete.
    std::vector<std::string> missing() const;
};

// Finds the parts under a bus root: a template or any copy of one.
BusParts findBusParts(SceneObject& root);

struct BusTemplate {
    std::string displayName;
    int price = 0;          // vehicle 0 is the cheapest
    int livery = 0;         // index of "tex/bus_livery_N" it starts in
    Ref<SceneObject> root;  // the template, tagged "Player"; copy with World::instantiate
    BusParts parts;         // resolved in the template
    // The template's own materials: a livery replaces their main texture for every copy.
    MaterialPtr bodyMaterial;
    MaterialPtr glassMaterial;
    float length = 0, width = 0, height = 0;  // body, metres
    float mass = 0;                           // kg
    int wheelCount = 0;
    float viewDistance = 10.0f;  // a chase view that frames this bus: metres behind
    float viewHeight = 3.5f;     // and above
};

// Makes the four templates, cheapest first: a 7.4 m minibus, a 9.4 m town bus, an 11.4 m express
// coach (four wheels each) and a 12.5 m three-axle coach. Each call makes a fresh set.
std::vector<BusTemplate> createBusTemplates(World& world);

}  // namespace ak::content
