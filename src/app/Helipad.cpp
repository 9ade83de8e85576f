// Two helicopters built from boxes and cylinders: cabin, tail boom and fin, skids, a door leaf
// with its handle and seat, the main and tail rotors with their strike volumes, blur discs and
// sparks, and the engine's rotor sound. Sizes scale with one figure so both share the builder.
#include "app/Helipad.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "aircraft_boats/HeliController.h"
#include "aircraft_boats/HeliPropeller.h"
#include "content/WorldBuilder.h"
#include "content/WorldLayout.h"
#include "controls/VehicleViewConfig.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "player/HelicopterComponents.h"

namespace ak {

namespace {

struct HeliLook {
    const char* name;
    float scale;  // 1: the light one, a 10 m rotor
    float mass;   // kg
    Color body;
    float maxHeight;
};

SceneObject* child(World& w, SceneObject* parent, const std::string& name, const Vector3& local,
                   const Quaternion& rot = Quaternion::identity()) {
    SceneObject* o = w.createObject(name, &parent->transform());
    o->transform().setLocalPositionAndRotation(local, rot);
    return o;
}

void shape(SceneObject* o, MeshPtr mesh, MaterialPtr mat) {
    o->addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

SceneObject* boxPart(World& w, SceneObject* parent, const std::string& name, const Vector3& at,
                     const Vector3& size, MaterialPtr mat) {
    SceneObject* o = child(w, parent, name, at);
    shape(o, MeshBuilder::box(size), std::move(mat));
    return o;
}

void collider(SceneObject* o, const Vector3& centre, const Vector3& size, bool trigger = false) {
    auto* box = o->addComponent<BoxCollider>();
    box->setCenter(centre);
    box->setSize(size);
    box->setIsTrigger(trigger);
}

// The blur disc's picture: the blades' sweep, faint near the hub, densest toward the tips, soft at
// the rim. The rotor sets the material's colour (its alpha follows the engine); this keeps the disc
// from reading as a solid plate.
std::shared_ptr<Texture> blurPicture() {
    constexpr int n = 64;
    std::vector<uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = r > 1.0f ? 0.0f
                                     : 0.38f * std::clamp((r - 0.08f) / 0.6f, 0.0f, 1.0f) *
                                           std::clamp((1.0f - r) / 0.08f, 0.0f, 1.0f);
            uint8_t* p = &rgba[(y * n + x) * 4];
            p[0] = p[1] = p[2] = 200;
            p[3] = static_cast<uint8_t>(a * 255.0f);
        }
    return Texture::fromPixels(n, n, rgba, "Rotor blur");
}

// A rotor: the strike volume is the blades' disc, kept clear of the helicopter's own colliders.
HeliPropeller* rotor(World& w, SceneObject* heli, const std::string& name, HeliPropeller::Type type,
                     const Vector3& at, const Quaternion& rot, float radius, int blades, MaterialPtr bladeMat,
                     SceneObject* crashPanel) {
    SceneObject* r = child(w, heli, name, at, rot);
    const bool main = type == HeliPropeller::Type::MainRotor;
    // The disc lies across the axis the blades turn about: up for the main rotor, forward for the tail's.
    const Vector3 disc =
        main ? Vector3{2 * radius, 0.25f, 2 * radius} : Vector3{2 * radius, 2 * radius, 0.2f};
    collider(r, {}, disc, true);
    SceneObject* hub = child(w, r, "Blades", {});
    for (int i = 0; i < blades; ++i) {
        const float a = 180.0f * i / blades;
        const Quaternion q = main ? Quaternion::euler(0, a, 0) : Quaternion::euler(0, 0, a);
        SceneObject* b = child(w, hub, "Blade" + std::to_string(i), {}, q);
        shape(b,
              MeshBuilder::box(main ? Vector3{2 * radius, 0.05f, 0.28f} : Vector3{2 * radius, 0.16f, 0.04f}),
              bladeMat);
    }
    SceneObject* blur = child(w, r, "Blur", {}, main ? Quaternion::identity() : Quaternion::euler(90, 0, 0));
    auto blurMat = Material::create("Unlit", {1, 1, 1, 0}, name + " blur");
    blurMat->blend = BlendMode::Transparent;
    blurMat->doubleSided = true;
    blurMat->mainTexture = blurPicture();
    shape(blur, MeshBuilder::cylinder(radius, 0.02f, 24), blurMat);
    SceneObject* fx = child(w, r, "Sparks", {});
    auto* sparks = fx->addComponent<ParticleSystem>();
    sparks->playOnAwake = false;
    sparks->rateOverTime = 120.0f;
    sparks->startLifetimeMin = 0.2f;
    sparks->startLifetimeMax = 0.5f;
    sparks->startSpeedMin = 4.0f;
    sparks->startSpeedMax = 9.0f;
    sparks->startSizeMin = 0.05f;
    sparks->startSizeMax = 0.12f;
    sparks->coneAngle = 70.0f;
    sparks->gravityModifier = 1.0f;
    sparks->startColor = {1.0f, 0.8f, 0.3f, 1.0f};
    auto* p = r->addComponent<HeliPropeller>();
    p->RotorType = type;
    p->HeliBlades = hub;
    p->HitParticles = fx;
    p->BladesBlur = blur;
    p->PanelFinish = crashPanel;
    return p;
}

HelipadHelicopter helicopter(World& w, const HeliLook& look, const Vector3& pad, float heading,
                             SceneObject* crashPanel) {
    World::Batch batch(w);  // every field set before anything wakes
    const float s = look.scale;
    SceneObject* root = w.createObject(look.name);
    // The skids' soles stand on the pad.
    root->transform().setPositionAndRotation(pad + Vector3{0, 1.2f * s, 0}, Quaternion::euler(0, heading, 0));
    auto paint = Material::create("Lit", look.body, std::string(look.name) + " paint");
    auto dark = Material::create("Lit", {0.15f, 0.16f, 0.18f}, "Heli dark");
    auto glass = Material::create("Lit", {0.35f, 0.5f, 0.6f}, "Heli glass");

    // Body: cabin, nose glass, tail boom and fin, skids.
    const Vector3 cabin{1.8f * s, 1.7f * s, 3.4f * s};
    boxPart(w, root, "Cabin", {0, 0.2f * s, 0.3f * s}, cabin, paint);
    boxPart(w, root, "Nose", {0, 0.35f * s, 2.15f * s}, {1.6f * s, 1.2f * s, 0.5f * s}, glass);
    SceneObject* boom = child(w, root, "TailBoom", {0, 0.55f * s, -3.6f * s}, Quaternion::euler(90, 0, 0));
    shape(boom, MeshBuilder::cylinder(0.25f * s, 4.8f * s, 10), paint);
    boxPart(w, root, "Fin", {0, 1.1f * s, -5.8f * s}, {0.12f * s, 1.2f * s, 0.8f * s}, paint);
    for (const float side : {-1.0f, 1.0f}) {
        SceneObject* skid = child(w, root, side < 0 ? "SkidLeft" : "SkidRight",
                                  {side * 1.0f * s, -1.1f * s, 0.3f * s}, Quaternion::euler(90, 0, 0));
        shape(skid, MeshBuilder::cylinder(0.07f * s, 3.6f * s, 8), dark);
    }
    collider(root, {0, 0.2f * s, 0.45f * s}, {cabin.x, cabin.y, cabin.z + 0.6f * s});
    collider(root, {0, 0.55f * s, -3.6f * s}, {0.5f * s, 0.5f * s, 4.8f * s});
    collider(root, {0, -1.1f * s, 0.3f * s}, {2.15f * s, 0.15f * s, 3.6f * s});  // the skids

    auto* body = root->addComponent<Rigidbody>();
    body->setMass(look.mass);
    body->setDrag(0.1f);
    body->setAngularDrag(1.5f);
    body->setKinematic(true);
    body->setInterpolation(RigidbodyInterpolation::Interpolate);
    body->setCenterOfMass({0, -0.3f * s, 0});

    child(w, root, "HeliPivot", {});

    auto* heli = root->addComponent<HeliController>();
    heli->MaxHeight = look.maxHeight;
    heli->MaxSpeed = 22.0f;
    heli->MaxAngle = 18.0f;
    // A held climb lifts 0.8 of the force: at full engine 1.3 times the weight.
    heli->MaxEngineForce = 16.0f * look.mass;
    heli->Acceleration = 0.4f * look.mass;
    heli->RotationSpeed = 2.5f;
    heli->TiltSpeed = 1.2f;
    heli->StabilizationForce = 2.0f;
    heli->setEnabled(false);

    // Boarding: the door on the right of the cabin, the handle outside it facing in.
    auto* record = root->addComponent<HelicopterComponents>();
    SceneObject* hinge = child(w, root, "Door", {0.92f * s, 0.1f * s, 1.3f * s});
    boxPart(w, hinge, "DoorLeaf", {0, 0, -0.6f * s}, {0.06f, 1.3f * s, 1.2f * s}, glass);
    record->door = hinge;
    record->handleTrigger =
        child(w, root, "Handle", {1.7f * s, -1.2f * s, 0.6f * s}, Quaternion::euler(0, -90, 0));
    record->sitPoint = child(w, root, "Seat", {0.4f * s, -0.55f * s, 0.9f * s});
    SceneObject* volume = child(w, root, "BoardingVolume", {2.6f * s, -0.2f * s, 0.6f * s});
    volume->setTag("HelicopterTrigger");
    collider(volume, {}, {1.6f * s, 2.2f * s, 2.6f * s}, true);
    for (const auto& [name, clip] :
         {std::pair{"openDoor", Synth::doorOpen()}, std::pair{"closeDoor", Synth::doorClose()}}) {
        auto* a = hinge->addComponent<AudioSource>();
        a->setPlayOnAwake(false);
        a->setClip(clip);
        (std::string(name) == "openDoor" ? record->openDoor : record->closeDoor) = a;
    }

    auto* view = root->addComponent<VehicleViewConfig>();
    view->viewDistance = 14.0f * s;
    view->viewHeight = 4.5f * s;
    view->driverView = child(w, root, "Mata", {0.4f * s, 0.5f * s, 1.2f * s});

    const float radius = 5.0f * s;
    rotor(w, root, "MainRotor", HeliPropeller::Type::MainRotor, {0, 1.55f * s, 0}, Quaternion::identity(),
          radius, look.scale > 1.1f ? 4 : 2, dark, crashPanel);
    // The tail rotor turns about its own forward axis, which points across the boom.
    rotor(w, root, "TailRotor", HeliPropeller::Type::TailRotor, {0.35f * s, 1.1f * s, -6.1f * s},
          Quaternion::euler(0, 90, 0), 0.8f * s, 2, dark, crashPanel);

    SceneObject* engine = child(w, root, "Engine", {0, 1.0f * s, -0.5f * s});
    auto* sound = engine->addComponent<AudioSource>();
    sound->setClip(Synth::helicopterRotor());
    sound->setLoop(true);
    sound->setSpatialBlend(1.0f);
    sound->setMinDistance(6.0f);
    sound->setVolume(0.0f);
    engine->addComponent<HeliSounds>();
    return {root, heli, pad};
}

// A pad: a dark disc with a white ring and an H, flush on the yard.
void padMarking(World& w, const Vector3& at, float heading, float radius) {
    SceneObject* pad = w.createObject("Helipad");
    pad->transform().setPositionAndRotation(at + Vector3{0, 0.015f, 0}, Quaternion::euler(0, heading, 0));
    shape(pad, MeshBuilder::cylinder(radius, 0.02f, 32),
          Material::create("Lit", {0.2f, 0.22f, 0.24f}, "Pad"));
    auto white = Material::create("Lit", {0.95f, 0.95f, 0.95f}, "Pad paint");
    const float h = radius * 0.45f;
    boxPart(w, pad, "H1", {-h * 0.45f, 0.012f, 0}, {0.35f, 0.01f, h * 1.6f}, white);
    boxPart(w, pad, "H2", {h * 0.45f, 0.012f, 0}, {0.35f, 0.01f, h * 1.6f}, white);
    boxPart(w, pad, "H3", {0, 0.012f, 0}, {h * 0.9f, 0.01f, 0.35f}, white);
}

// The yard's slab top, as the depot is built: 5 cm over the highest ground under a 5 × 5 grid.
float yardTop(const content::WorldLayout& layout) {
    const content::Depot& dp = layout.depot;
    const Vector3 dir = content::directionOf(dp.heading), left = content::leftOf(dp.heading);
    float top = dp.centre.y;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) {
            const Vector3 p = dp.centre + dir * (dp.length * 0.25f * j) + left * (dp.width * 0.25f * i);
            top = std::max(top, content::terrainSurfaceHeight(layout.terrain, p.x, p.z));
        }
    return top + 0.05f;
}

}  // namespace

Helipad buildHelipad(World& w, const content::WorldLayout& layout, SceneObject* crashPanel) {
    const float heading = layout.depot.heading;
    Vector3 yardCentre = layout.depot.centre;
    yardCentre.y = yardTop(layout);
    const Vector3 dir = content::directionOf(heading), left = content::leftOf(heading);
    const HeliLook looks[] = {
        {"Helikopter", 1.0f, 1100.0f, {0.85f, 0.2f, 0.15f}, 150.0f},
        {"Helikopter Besar", 1.35f, 2600.0f, {0.2f, 0.35f, 0.6f}, 150.0f},
    };
    // The light one on the walker's side between the shelter and the gate, the larger across the road.
    const Vector3 spots[] = {yardCentre + dir * 30.0f + left * 20.0f,
                             yardCentre + dir * 22.0f - left * 19.0f};
    Helipad out;
    for (int i = 0; i < 2; ++i) {
        const Vector3 at = spots[i];
        padMarking(w, at, heading, 5.5f * looks[i].scale);
        out.helicopters.push_back(helicopter(w, looks[i], at, heading, crashPanel));
    }
    return out;
}

}  // namespace ak
