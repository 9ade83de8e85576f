// The light aircraft: one merged body model, the colliders that give it its inertia, three wheels and
// the flight components with their tuning.
#include "aircraft_boats/LightAircraft.h"

#include <string>
#include <vector>

#include "aircraft_boats/AircraftWheels.h"
#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/PropellerEngineSound.h"
#include "aircraft_boats/PropellerSpin.h"
#include "aircraft_boats/RollStability.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"

namespace ak {

namespace {

constexpr float kWheelRadius = 0.3f;
// With the 0.3 m radius the suspension top lies at 0.425 m. Half compressed, the hub is 0.125 m
// lower, at 0.3 m, exactly one radius above the ground.
constexpr float kTravel = 0.25f;
// Top of the suspension travel, so that at rest (half compressed) the tyres touch y = 0.
constexpr float kWheelTop = kWheelRadius + 0.5f * kTravel;

// Takes scale before rotation, unlike trs, so that unrotated parts can leave the rotation out.
Matrix4x4 at(const Vector3& p, const Vector3& s, const Quaternion& r = Quaternion::identity()) {
    return Matrix4x4::trs(p, r, s);
}

// Every part is placed in the aircraft's own space, with y = 0 at the ground and +z towards the
// nose, then merged so that a single renderer draws the body.
MeshPtr bodyModel() {
    const MeshPtr box = MeshBuilder::box();
    const Color paint{0.94f, 0.94f, 0.9f}, stripe{0.8f, 0.12f, 0.1f}, glass{0.16f, 0.22f, 0.3f},
        dark{0.2f, 0.2f, 0.22f};
    std::vector<MeshBuilder::Part> p;
    // Cabin and engine, then the tail cone.
    p.push_back({box, at({0, 1.45f, 0.6f}, {1.2f, 1.3f, 3.4f}), paint});
    // Starts at z = 2.3, exactly where the cabin box ends; moving or resizing one opens a gap
    // unless the other follows.
    p.push_back({box, at({0, 1.35f, 2.75f}, {1.0f, 1.0f, 0.9f}), paint});
    // The front face meets the back of the cabin at z = -1.1, and the next box overlaps this one
    // by 0.1 m.
    p.push_back({box, at({0, 1.6f, -2.4f}, {0.8f, 0.9f, 2.6f}), paint});
    p.push_back({box, at({0, 1.75f, -4.4f}, {0.45f, 0.55f, 1.6f}), paint});
    // At 1.22 m wide against the cabin's 1.2 m, the stripe stands out 1 cm on each side; equal
    // widths would put both colours on the same surface and make them flicker.
    p.push_back({box, at({0, 1.2f, -1.0f}, {1.22f, 0.18f, 6.6f}), stripe});
    // Windscreen and side windows.
    p.push_back({box, at({0, 1.85f, 1.75f}, {1.1f, 0.55f, 0.6f}, Quaternion::euler(-35, 0, 0)), glass});
    // Wider again than the cabin, by 2 cm a side, so the side windows show through neither paint
    // nor stripe.
    p.push_back({box, at({0, 1.75f, 0.7f}, {1.24f, 0.5f, 1.6f}), glass});
    // High wing with its struts, the tail planes.
    p.push_back({box, at({0, 2.2f, 0.5f}, {11.0f, 0.16f, 1.6f}), paint});
    for (float s : {-1.0f, 1.0f}) {
        // The outer edge falls on the wing tip at 5.5 m. The box is slightly thicker and raised by
        // 1 cm, so it covers the top of the wing while its underside stays inside the paint.
        p.push_back({box, at({s * 4.9f, 2.21f, 0.5f}, {1.2f, 0.17f, 1.62f}), stripe});
        p.push_back({box,
                     at({s * 1.6f, 1.45f, 0.6f}, {0.06f, 0.06f, 2.4f}, Quaternion::euler(0, 0, s * 62.0f)),
                     dark});
    }
    p.push_back({box, at({0, 1.8f, -4.9f}, {3.6f, 0.1f, 0.9f}), paint});
    // The fin's foot is at 1.8 m, the middle of the tail plane, so the two intersect without a
    // gap.
    p.push_back({box, at({0, 2.45f, -5.0f}, {0.1f, 1.3f, 1.0f}), stripe});
    // Undercarriage legs.
    for (float s : {-1.0f, 1.0f})
        p.push_back(
            {box, at({s * 0.85f, 0.65f, 0.0f}, {0.08f, 0.08f, 1.05f}, Quaternion::euler(90, 0, s * -40.0f)),
             dark});
    // Shares z = 2.4 with the nose wheel placed in buildLightAircraft; move both together.
    p.push_back({box, at({0, 0.7f, 2.4f}, {0.08f, 0.9f, 0.08f}), dark});
    return MeshBuilder::merge(p);
}

// Built around the origin with the blade along y and the hub cone turned to point along z, so
// turning the object about its z axis spins it in place.
MeshPtr propellerModel() {
    const MeshPtr box = MeshBuilder::box();
    std::vector<MeshBuilder::Part> p;
    p.push_back({box, at({0, 0, 0}, {0.14f, 1.9f, 0.04f}), Color{0.15f, 0.15f, 0.16f}});
    // The tip bands are a little wider and thicker than the blade and reach 0.96 m, just past its
    // end at 0.95 m, so they enclose it.
    p.push_back({box, at({0, 0.9f, 0}, {0.15f, 0.12f, 0.05f}), Color{0.95f, 0.8f, 0.1f}});
    p.push_back({box, at({0, -0.9f, 0}, {0.15f, 0.12f, 0.05f}), Color{0.95f, 0.8f, 0.1f}});
    p.push_back({MeshBuilder::cone(0.18f, 0.35f, 12),
                 at({0, 0, 0.05f}, {1, 1, 1}, Quaternion::euler(90, 0, 0)), Color{0.85f, 0.1f, 0.08f}});
    return MeshBuilder::merge(p);
}

}  // namespace

// Builds the whole aircraft under one root object and returns pointers to the parts a caller works
// with. Without sound the control's clip stays empty. The throttle is shared by wheels and flight
// control, so one slider drives both.
LightAircraft buildLightAircraft(World& w, const Vector3& position, float heading, Slider* throttle,
                                 bool withSound) {
    namespace la = light_aircraft;
    LightAircraft out;
    SceneObject* root = w.createObject("Pesawat");
    out.root = root;
    root->transform().setPositionAndRotation(position, Quaternion::euler(0, heading, 0));
    auto paint = Material::create("Lit", Color::white(), "aircraft");
    root->addComponent<MeshRenderer>(bodyModel(), paint);

    // Fuselage and wing: what it bumps with, and what its inertia comes from.
    auto* fuselage = root->addComponent<BoxCollider>();
    // Spans 0.9 to 2.2 m in height and -5.1 to 3.3 m in length, so it stays clear of the ground
    // while the wheels carry the aircraft.
    fuselage->setSize({1.2f, 1.3f, 8.4f});
    fuselage->setCenter({0, 1.55f, -0.9f});
    auto* wing = root->addComponent<BoxCollider>();
    // The same size and centre as the drawn wing; change them together.
    wing->setSize({11.0f, 0.16f, 1.6f});
    wing->setCenter({0, 2.2f, 0.5f});
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(la::kMass);
    // At z = 0.35 between main wheels at 0 and the nose wheel at 2.4, about 15 % of the weight
    // rests on the nose. Moving it behind 0 would tip the aircraft onto its tail.
    rb->setCenterOfMass({0, 1.3f, 0.35f});
    // Smooths the drawn motion between physics steps.
    rb->setInterpolation(RigidbodyInterpolation::Interpolate);
    out.body = rb;

    // Main wheels just behind the centre of mass, the nose wheel well ahead: it sits level.
    auto* gear = root->addComponent<AircraftWheels>();
    struct WheelAt {
        const char* name;
        Vector3 p;
    } const wheelsAt[] = {
        {"RodaKiri", {-1.25f, 0, 0}}, {"RodaKanan", {1.25f, 0, 0}}, {"RodaDepan", {0, 0, 2.4f}}};
    const MeshPtr tyre = MeshBuilder::wheel(kWheelRadius, 0.18f, 18);
    auto tyreMat = Material::create("Lit", Color::white(), "aircraft tyre");
    for (const WheelAt& wa : wheelsAt) {
        SceneObject* o = w.createObject(wa.name, &root->transform());
        o->transform().setLocalPosition({wa.p.x, kWheelTop, wa.p.z});
        auto* wc = o->addComponent<WheelCollider>();
        wc->radius = kWheelRadius;
        wc->suspensionDistance = kTravel;
        wc->spring = 40000.0f;
        wc->damper = 4000.0f;
        wc->mass = 8.0f;
        wc->rollingResistance = 0.004f;
        gear->wheels.emplace_back(wc);
        // The visible wheel is a separate child of the root, not of its collider. Wheels and
        // models are appended in the same pass, so equal indices belong together.
        SceneObject* model = w.createObject(std::string(wa.name) + "Model", &root->transform());
        model->addComponent<MeshRenderer>(tyre, tyreMat);
        gear->models.emplace_back(model);
        // Only the wheel ahead of the origin qualifies.
        if (wa.p.z > 0) gear->noseWheel = wc;
    }
    gear->throttle = throttle;

    SceneObject* prop = w.createObject("Baling", &root->transform());
    // Level with the middle of the engine box and 7 cm ahead of its front face at 3.2. The 0.96 m
    // blade radius leaves about 0.39 m to the ground.
    prop->transform().setLocalPosition({0, 1.35f, 3.27f});
    prop->addComponent<MeshRenderer>(propellerModel(), Material::create("Lit", Color::white(), "propeller"));
    out.propeller = prop;

    auto* control = root->addComponent<AviationControl>();
    control->mainSlider = throttle;
    if (withSound) control->engineSound = propellerEngineSound();
    // These values replace the component's defaults, so tuning this aircraft means editing the
    // light_aircraft constants.
    control->liftOffSpeed = la::kLiftOffSpeed;
    control->maxSpeed = la::kMaxSpeed;
    control->acceleration = la::kAcceleration;
    control->liftForce = la::kLiftForce;
    control->yawSpeed = la::kYawSpeed;
    control->altSpeed = la::kAltSpeed;
    out.control = control;
    root->addComponent<RollStability>()->stability = la::kRollStability;
    // Needs the control created above, since the propeller takes its engine from it.
    prop->addComponent<PropellerSpin>()->engine = control;
    out.wheels = gear;
    return out;
}

}  // namespace ak
