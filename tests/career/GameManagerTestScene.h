// A small driving scene built in code for the manager's tests: the manager with its panels, texts
// and fade image, the arrival panel's payer, a bus tagged "Player" (body, vehicle physics, the
// route components, its light record and switches), a traffic spawner, a renderer and input
// without a window, and a settings store in memory that the wallet is bound to.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "career/BusLights.h"
#include "career/CarManager.h"
#include "career/CareerTypes.h"
#include "career/CargoHold.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/PenumpangManager.h"
#include "career/PickupManager.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak::test {

// Public members: table tests build one scene per row inside a plain test.
class DriveScene : public ::testing::Test {
public:
    World world;
    std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>();  // memory only
    RenderSystem* render = nullptr;
    InputSystem* input = nullptr;
    GameManager* gm = nullptr;
    SceneObject* bus = nullptr;
    TrafficSpawner* spawner = nullptr;

    DriveScene() {
        registerCareerTypes();
        world.provide(store);
        Keuangan::bind(store.get());
        Keuangan::currency = 0;
        physicsOf(world);
        render = &world.addSystem(std::make_unique<RenderSystem>(world, nullptr));
        input = &world.addSystem(std::make_unique<InputSystem>());
        world.registerScene("GameMenu", [](World& w) { w.createObject("Menu"); });
        GameManager::Player.reset();
        // The menu has run before: a wallet load finds the balance instead of resetting everything.
        store->setInt("Currency", 1000000);
    }
    ~DriveScene() override { Keuangan::bind(nullptr); }
    void TestBody() override {}

    SceneObject* object(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        SceneObject* o = world.createObject(name, parent ? &parent->transform() : nullptr);
        o->setActive(active);
        return o;
    }
    Text* text(const std::string& name) { return object(name)->addComponent<Text>(); }

    // The bus: what the vehicle templates carry.
    SceneObject* makeBus(const std::string& name = "Bus") {
        SceneObject* b = object(name);
        b->setTag("Player");
        auto* rb = b->addComponent<Rigidbody>();
        rb->setMass(3500.0f);
        rb->setUseGravity(false);
        b->addComponent<BoxCollider>()->setSize({2.5f, 3.2f, 12.0f});
        b->addComponent<VehiclePhysics>();
        b->addComponent<PenumpangManager>();
        auto* pk = b->addComponent<PickupManager>();
        pk->sitPoint = object("Cargo seat", true, b);
        b->addComponent<CargoHold>();
        b->addComponent<CarManager>();
        b->addComponent<BusLights>();
        return b;
    }

    // Everything in one batch, so every field is set before anything wakes. `before` runs inside
    // the batch: set stored keys, add objects or change fields there.
    void build(const std::function<void(GameManager&)>& before = {}, bool withBus = true) {
        World::Batch batch(world);
        if (withBus) bus = makeBus();
        SceneObject* spawnerObject = object("Traffic");
        spawner = spawnerObject->addComponent<TrafficSpawner>();
        spawner->vehicleAmount = 7;
        SceneObject* m = object("GameManager");
        m->setTag("Manager");
        gm = m->addComponent<GameManager>();
        gm->spawner = spawner;
        gm->PanelTopMenu = object("PanelTopMenu");
        gm->PanelKontrol = object("PanelKontrol");
        gm->PanelFinish = object("PanelFinish", false);
        gm->PanelFinish->addComponent<OngkosManager>()->hiddenAtFinish = {gm->PanelKontrol, gm->PanelTopMenu};
        gm->PanelMap = object("PanelMap", false);
        gm->PanelTutorial = object("PanelTutorial");
        gm->ButtonPenumpang = object("ButtonPenumpang", false);
        gm->ButtonPickup = object("ButtonPickup", false);
        gm->ButtonPut = object("ButtonPut", false);
        gm->KontrolTilt = object("KontrolTilt", false);
        gm->KontrolSetirKiri = object("KontrolSetirKiri", false);
        gm->KontrolTombol = object("KontrolTombol", false);
        gm->kecepatan = text("Speed");
        gm->Tiket = text("Fare");
        gm->playerCurrency = text("Balance");
        SceneObject* fade = object("Fade");
        gm->screenFade = fade->addComponent<Image>();
        gm->screenFade->color = Color{0, 0, 0, 0};
        gm->PanelSembunyi = object("Controls")->addComponent<CanvasGroup>();
        Ref<SceneObject>* markers[] = {&gm->FinishSatu, &gm->FinishDua,  &gm->FinishTiga, &gm->FinishEmpat,
                                       &gm->FinishLima, &gm->FinishEnam, &gm->FinishTujuh};
        int i = 1;
        for (Ref<SceneObject>* r : markers) *r = object("Finish" + std::to_string(i++), false);
        if (before) before(*gm);
    }

    void frames(int n, double dt = 0.1) { world.runFrames(n, dt); }
    float fadeAlpha() const { return gm->screenFade->color.a; }
};

}  // namespace ak::test
