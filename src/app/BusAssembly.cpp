// The garage's buses as templates with the game's components: the boarding record, the camera's
// view record, the lights and wipers record with their switches, passengers and cargo, the input and the
// livery materials. Both scenes copy the same templates in the same order.
#include <memory>

#include "app/GameScenes.h"
#include "career/BusLights.h"
#include "career/CarManager.h"
#include "career/CargoHold.h"
#include "career/JumlahPenumpang.h"
#include "career/LampuReting.h"
#include "career/LampuStrobo.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "content/BusBuilder.h"
#include "controls/VehicleTombolInput.h"
#include "controls/VehicleViewConfig.h"
#include "controls/VehicleVisuals.h"
#include "menu/CarMenuManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/MechanismClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/input/TiltInput.h"
#include "platform/kits/MapMarker.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/World.h"
#include "platform/vehicle/VehicleEngineSound.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "player/CarComponents.h"

namespace ak {

namespace {

std::shared_ptr<AnimatorController> wiperController() {
    static std::shared_ptr<AnimatorController> c = [] {
        auto ctl = std::make_shared<AnimatorController>();
        ctl->name = "wiper";
        AnimatorLayer layer;
        layer.name = "Base Layer";
        AnimatorState sweep;
        sweep.name = "Sweep";
        sweep.clip = wiperClip("wiper", "", 80.0f, 1.2f);
        sweep.clipName = "wiper";
        sweep.length = 1.2f;
        sweep.loop = true;
        layer.states.push_back(sweep);
        ctl->layers.push_back(layer);
        ctl->finalize();
        return ctl;
    }();
    return c;
}

struct LampLooks {
    MaterialPtr off, amber, red, white;
};

LampLooks lampLooks() {
    static LampLooks l = [] {
        LampLooks m;
        m.off = Material::create("Lit", {0.55f, 0.55f, 0.58f, 1.0f}, "lamp off");
        m.amber = Material::create("Lamp", {1.0f, 0.62f, 0.1f, 1.0f}, "lamp amber");
        m.amber->emissionColor = {1.0f, 0.55f, 0.05f, 1.0f};
        m.red = Material::create("Lamp", {0.9f, 0.08f, 0.06f, 1.0f}, "lamp red");
        m.red->emissionColor = {0.9f, 0.05f, 0.03f, 1.0f};
        m.white = Material::create("Lamp", {1.0f, 0.97f, 0.88f, 1.0f}, "lamp white");
        m.white->emissionColor = {1.0f, 0.95f, 0.85f, 1.0f};
        return m;
    }();
    return l;
}

// A blinker flips a child of the group, so the group's own active flag (the button's) stays the
// manager's: a group switched off stays dark whatever the blinker does.
SceneObject* blinkChild(World& w, SceneObject& group) {
    SceneObject* blink = w.createTemplateChild(group, "Blink");
    std::vector<Transform*> kids(group.transform().children().begin(), group.transform().children().end());
    for (Transform* k : kids)
        if (k != &blink->transform()) k->setParent(&blink->transform(), false);
    return blink;
}

AudioSource* soundOn(SceneObject& o, std::shared_ptr<AudioClip> clip, bool loop, float volume) {
    auto* s = o.addComponent<AudioSource>();
    s->setClip(std::move(clip));
    s->setLoop(loop);
    s->setVolume(volume);
    s->setPlayOnAwake(false);
    s->setSpatialBlend(1.0f);
    s->setMinDistance(3.0f);
    return s;
}

// The rear-view mirrors show what a camera at the back of the cab sees, flipped as a mirror does.
// The camera lives in the mirrors' group, so it only draws while the driver's view shows them.
void rearView(World& w, const content::BusParts& p) {
    if (!p.mirrors || !p.driverView) return;
    SceneObject* rig = w.createTemplateChild(*p.mirrors, "RearCamera");
    Vector3 eye = p.driverView->transform().localPosition();
    rig->transform().setLocalPositionAndRotation(Vector3{0.0f, eye.y + 0.4f, eye.z - 0.5f},
                                                 Quaternion::euler(4, 180, 0));
    auto* cam = rig->addComponent<Camera>();
    cam->fieldOfView = 38.0f;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 400.0f;
    cam->depth = -5.0f;
    cam->cullingMask &= ~(MapMarker::kLayerMask | (1u << 21));
    static std::shared_ptr<RenderTexture> picture = RenderTexture::create(256, 128, 16, "rear view");
    cam->targetTexture = picture;
    auto glass = Material::create("Unlit", Color::white(), "rear view glass");
    glass->mainTexture = picture;
    glass->mainTextureScale = {-1.0f, 1.0f};  // a mirror swaps left and right
    glass->mainTextureOffset = {1.0f, 0.0f};
    for (SceneObject* m : {p.mirrorLeft.get(), p.mirrorRight.get()}) {
        if (!m) continue;
        if (Transform* g = m->transform().find("Glass"))
            if (auto* r = g->object().getComponent<MeshRenderer>()) r->setSharedMaterial(glass);
    }
}

void equip(World& w, content::BusTemplate& bus) {
    SceneObject& root = *bus.root;
    const content::BusParts& p = bus.parts;
    for (const std::string& m : p.missing())
        log::warning("Bus \"{}\": part {} is missing", bus.displayName, m);

    if (p.rigidbody) {
        p.rigidbody->setKinematic(true);  // frozen until someone sits at the wheel
        // The seated driver rides on the drawn pose; without it the figure judders at 60 fps.
        p.rigidbody->setInterpolation(RigidbodyInterpolation::Interpolate);
    }
    if (p.vehicle) p.vehicle->setEnabled(false);
    auto* engineSound = root.addComponent<VehicleEngineSound>();
    engineSound->setEnabled(false);

    auto* record = root.addComponent<CarComponents>();
    record->handleTrigger = p.doorHandle;
    record->door = p.door;
    record->sitPoint = p.seat;
    record->driver = p.seat;
    if (p.door) {
        record->openDoor = soundOn(*p.door, Synth::doorOpen(), false, 0.9f);
        record->closeDoor = soundOn(*p.door, Synth::doorClose(), false, 1.0f);
    }
    if (p.boardingTrigger) p.boardingTrigger->setTag("CarTrigger");

    auto* view = root.addComponent<VehicleViewConfig>();
    view->driverView = p.driverView;
    view->kenekView = p.conductorView;
    view->viewDistance = bus.viewDistance;
    view->viewHeight = bus.viewHeight;
    auto* visuals = root.addComponent<VehicleVisuals>();
    visuals->steeringWheel = p.steeringWheel;

    LampLooks looks = lampLooks();
    auto* lights = root.addComponent<CarManager>();
    lights->LampuUtama = p.headLampLights;
    lights->LampuJauh = p.highBeams;
    lights->LampuRetingKiri = p.indicatorLeft;
    lights->LampuRetingKanan = p.indicatorRight;
    lights->LampuBelakang = p.tailLampRenderer;
    lights->LampuDepan = p.headLampRenderer;
    lights->LampuMati = looks.off;
    lights->LampuKuning = looks.amber;
    lights->LampuMerah = looks.red;
    lights->LampuPutih = looks.white;
    lights->WiperKiri = p.wiperLeft;
    lights->WiperKanan = p.wiperRight;
    lights->Penumpang = p.interior;
    lights->Kursi1 = p.interior;
    for (SceneObject* wiperArm : {p.wiperLeft.get(), p.wiperRight.get()}) {
        if (!wiperArm) continue;
        auto* anim = wiperArm->addComponent<Animator>();
        anim->controller = wiperController();
        anim->setEnabled(false);  // the wiper button runs them
    }
    SceneObject* wiperSound = w.createTemplateChild(root, "WiperSound");
    auto* ws = soundOn(*wiperSound, Synth::wiper(), true, 0.6f);
    ws->setPlayOnAwake(true);
    wiperSound->setActive(false);
    lights->SuaraWiper = wiperSound;

    for (SceneObject* group : {p.indicatorLeft.get(), p.indicatorRight.get()}) {
        if (!group) continue;
        auto* blinker = group->addComponent<LampuReting>();
        blinker->flashing_Label = blinkChild(w, *group);
        soundOn(*group, Synth::indicatorTick(), true, 0.35f)->setPlayOnAwake(true);
    }
    auto* switches = root.addComponent<BusLights>();
    switches->strobeBar = p.strobeBar;
    if (p.strobeBar) {
        auto* strobe = p.strobeBar->addComponent<LampuStrobo>();
        strobe->interval = 0.12f;
        strobe->flashing_Label = blinkChild(w, *p.strobeBar);
    }

    rearView(w, p);

    auto* passengers = root.addComponent<PenumpangManager>();
    passengers->Pintu = p.doorHandle;
    // Counts the walkers that reach the bus at its stops, for the arrival summary.
    root.addComponent<JumlahPenumpang>();
    auto* cargo = root.addComponent<PickupManager>();
    cargo->sitPoint = p.cargoSeat;
    root.addComponent<CargoHold>();

    // Off until the player picks steering by tilt: the input turns it on and off with the style.
    root.addComponent<TiltInput>()->setEnabled(false);
    auto* input = root.addComponent<VehicleTombolInput>();
    input->target = p.vehicle;
    input->setEnabled(false);

    auto* menu = root.addComponent<CarMenuManager>();
    menu->MatBody = bus.bodyMaterial;
    menu->MatKaca = bus.glassMaterial;
}

struct VehicleStore {
    std::vector<VehicleEntry> entries;
};

}  // namespace

const std::vector<VehicleEntry>& vehicleTemplates(World& world) {
    if (auto* s = world.service<VehicleStore>()) return s->entries;
    auto store = std::make_shared<VehicleStore>();
    for (content::BusTemplate& bus : content::createBusTemplates(world)) {
        if (!bus.root) continue;
        equip(world, bus);
        store->entries.push_back({bus.root, bus.displayName, bus.price});
    }
    if (store->entries.empty()) log::error("No bus could be built; the garage is empty");
    return world.provide(store).entries;
}

}  // namespace ak
