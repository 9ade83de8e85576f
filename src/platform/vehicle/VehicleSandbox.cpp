// The sandbox vehicles: bodies, wheels and tuning in one place.
#include "platform/vehicle/VehicleSandbox.h"

#include <cmath>
#include <string>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak::sandbox {

namespace {

// Filled by position from braces, so the field order matters: two swapped floats would still
// compile. topY is the height of the top of the suspension travel above the body's origin.
struct WheelSetup {
    float radius, travel, spring, damper, mass, topY;
};

void addWheel(World& world, SceneObject& body, const std::string& name, const Vector3& at,
              const WheelSetup& s) {
    SceneObject* w = world.createObject(name, &body.transform());
    // The height comes from the setup; only x and z of `at` are used.
    w->transform().setLocalPosition({at.x, s.topY, at.z});
    auto* wc = w->addComponent<WheelCollider>();
    wc->radius = s.radius;
    wc->suspensionDistance = s.travel;
    wc->spring = s.spring;
    wc->damper = s.damper;
    wc->mass = s.mass;
    // Half the travel hangs below topY at the target, so a setup keeps topY - travel / 2 equal to
    // the radius for the tyre to touch the road at the origin's height. The car: 0.42 - 0.1 =
    // 0.32.
    wc->targetPosition = 0.5f;
}

// The heading is in degrees about y; the object starts upright whatever the ground under it.
SceneObject* placed(World& world, const char* name, const Vector3& p, float heading) {
    SceneObject* o = world.createObject(name);
    o->transform().setPositionAndRotation(p, Quaternion::euler(0, heading, 0));
    return o;
}

}  // namespace

SceneObject* createBus(World& world, const Vector3& position, float heading, bool withSound) {
    SceneObject* bus = placed(world, "Bus", position, heading);
    // The body: a box from 0.6 m to 3.2 m above the road, 2.5 m wide, 12 m long.
    auto* shell = bus->addComponent<BoxCollider>();
    shell->setSize({2.5f, 2.6f, 12.0f});
    shell->setCenter({0, 1.9f, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->setMass(12000.0f);
    rb->setAngularDrag(0.05f);
    // Engine, axles and floor low down; the passengers and roof above.
    rb->setCenterOfMass({0, 1.1f, -0.4f});
    // Wheel centres at rest on the road: top of the travel 0.15 m above that.
    const WheelSetup setup{0.5f, 0.3f, 180000.0f, 12000.0f, 120.0f, 0.65f};
    const float axles[] = {3.6f, -2.2f, -3.6f};
    const char* names[] = {"Front", "Middle", "Rear"};
    // With the wheel lists left empty, the axle at 3.6 steers, the one at -2.2 drives, and it and
    // the one at -3.6 hold the handbrake.
    for (int a = 0; a < 3; ++a) {
        addWheel(world, *bus, std::string("Wheel") + names[a] + "Left", {-1.05f, 0, axles[a]}, setup);
        addWheel(world, *bus, std::string("Wheel") + names[a] + "Right", {1.05f, 0, axles[a]}, setup);
    }
    // Keeps the default tuning, which is the coach's. It looks for its body and wheels when
    // enabled, so both are added first.
    bus->addComponent<VehiclePhysics>();
    if (withSound) bus->addComponent<VehicleEngineSound>();
    return bus;
}

SceneObject* createCar(World& world, const Vector3& position, float heading, bool withSound) {
    SceneObject* car = placed(world, "Car", position, heading);
    auto* shell = car->addComponent<BoxCollider>();
    shell->setSize({1.8f, 0.9f, 4.3f});
    shell->setCenter({0, 0.85f, 0});
    auto* rb = car->addComponent<Rigidbody>();
    rb->setMass(1300.0f);
    rb->setCenterOfMass({0, 0.5f, 0.1f});
    const WheelSetup setup{0.32f, 0.2f, 38000.0f, 3800.0f, 18.0f, 0.42f};
    // 0 and 1 are the front pair, 2 and 3 the rear; odd numbers are on the right.
    for (int i = 0; i < 4; ++i)
        addWheel(world, *car, std::string("Wheel") + (i < 2 ? "Front" : "Rear") + (i % 2 ? "Right" : "Left"),
                 {i % 2 ? 0.78f : -0.78f, 0, i < 2 ? 1.35f : -1.35f}, setup);
    auto* vp = car->addComponent<VehiclePhysics>();
    // The last point is the governor, so upshiftRpm has to stay below 6300.
    vp->torqueCurve = {{800, 150}, {2500, 230}, {4500, 230}, {5800, 190}, {6300, 0}};
    vp->idleRpm = 800;
    vp->stallRpm = 2200;
    vp->converterMultiplication = 1.8f;
    vp->engineBrakeTorque = 60;
    vp->engineResponse = 4.0f;
    vp->gearRatios = {3.5f, 2.1f, 1.4f, 1.0f, 0.8f};
    vp->reverseRatio = 3.3f;
    vp->finalDrive = 3.9f;
    // A full-pedal shift from first at 5500 rpm lands in second at 5500 * 2.1 / 3.5 = 3300, well
    // above downshiftRpm, so the gearbox does not drop straight back. Keep that gap when changing
    // ratios.
    vp->upshiftRpm = 5500;
    vp->downshiftRpm = 2200;
    vp->shiftTime = 0.3f;
    vp->maxBrakeTorque = 1500;
    vp->maxHandbrakeTorque = 2500;
    vp->airDrag = 0.45f;
    vp->maxSteerAngle = 35;
    vp->steerSpeed = 150;
    vp->highSpeedSteer = 35;
    if (withSound) car->addComponent<VehicleEngineSound>();
    return car;
}

SceneObject* createGround(World& world, float sizeX, float sizeZ) {
    SceneObject* g = world.createObject("Ground");
    // Half the box's 1 m thickness down, which brings its top to y = 0.
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<BoxCollider>()->setSize({sizeX, 1.0f, sizeZ});
    return g;
}

SceneObject* createSlope(World& world, float grade, float length, float width) {
    SceneObject* g = world.createObject("Slope");
    // A grade is rise over run, so 0.1 gives about 5.7 degrees.
    const float pitch = std::atan(grade) * kRad2Deg;
    // A positive turn about x tips forward down; the ramp rises toward +z, so turn back.
    Quaternion q = Quaternion::euler(-pitch, 0, 0);
    // The half-thickness offset is turned with the box; a plain drop of 0.5 would leave the origin
    // slightly inside the ramp. The length runs along the slope, not along the ground.
    g->transform().setPositionAndRotation(q * Vector3{0, -0.5f, 0}, q);
    g->addComponent<BoxCollider>()->setSize({width, 1.0f, length});
    return g;
}

}  // namespace ak::sandbox
