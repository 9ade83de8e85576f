// A small menu scene built in code: three bus templates with their body and glass materials, the
// four panels, the texts, buttons and the preview panel, over a settings store in a folder of
// its own. restart() ends the run and starts the menu again from what was stored.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "career/Keuangan.h"
#include "menu/CarMenuManager.h"
#include "menu/MenuManager.h"
#include "menu/MenuTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/TestPictures.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

namespace ak::test {

// The driving scene, built over four frames so the loading bar has a progress to show.
class FourStageScene : public SceneSource {
public:
    // The stage count tells the loader how many build() calls to make, numbered from 0 to 3.
    int stageCount() const override { return 4; }
    void build(World& world, int stage) override {
        // Stages 0 to 2 add nothing and only move the progress on. The one object appears in the
        // last stage, so finding "Driving" means that the build ran to its end.
        if (stage == 3) world.createObject("Driving");
    }
};

// A test sets prices, gameId, locale or withDrive first and then calls begin(), which reads them
// while it builds the world and the scene. The raw pointers below belong to that world: stop()
// leaves them dangling until the next begin() fills them again.
struct MenuFixture : ::testing::Test {
    static constexpr const char* kCities[7] = {"Kota Satu", "Kota Dua",  "Kota Tiga", "Kota Empat",
                                               "Kota Lima", "Kota Enam", "Kota Tujuh"};

    // Members are destroyed in reverse order, so the two folders, declared first, outlive the
    // store and the world that use files in them.
    TempFolder data{"menu_data"};
    TempFolder pictures{"menu_pictures"};
    std::shared_ptr<SettingsStore> store;
    std::unique_ptr<World> world;
    GalleryPicker* picker = nullptr;
    NumberLocale locale = NumberLocale::english();
    // When false, GamePlay is not registered, and the menu runs without a driving scene to load.
    bool withDrive = true;
    // One price for each bus, in the order of the templates in build().
    std::vector<int> prices = {0, 1000000, 1250000};
    std::string gameId = "org.antarkota.bus";

    // The scene's parts, as the last build made them.
    MenuManager* menu = nullptr;
    // Entry i of both lists belongs to bus i, and the pointers are shared with that bus's record
    // and renderer.
    std::vector<MaterialPtr> body, glass;
    SceneObject *settingsPanel = nullptr, *garage = nullptr, *map = nullptr, *loading = nullptr;
    SceneObject *play = nullptr, *buy = nullptr, *shop = nullptr, *imagePanel = nullptr, *respawn = nullptr;
    SceneObject *askReset = nullptr, *askQuit = nullptr;
    Text *uang = nullptr, *kota = nullptr, *name = nullptr, *price = nullptr, *url = nullptr;
    Image* bar = nullptr;
    RawImage* preview = nullptr;

    // The types have to be registered before a scene adds or looks up their components by name.
    MenuFixture() {
        registerAudioTypes();
        registerUiTypes();
        registerMenuTypes();
    }
    // stop() copes with a world or store that was never made, so a test that skips begin() or has
    // already stopped ends cleanly too.
    ~MenuFixture() override { stop(); }

    void openStore() {
        store = std::make_shared<SettingsStore>();
        // The store lives in the data folder, which stays for the whole test, so a store opened
        // after stop() finds the values written before.
        ASSERT_TRUE(store->open(data.path));
        Keuangan::bind(store.get());
    }

    // A run of the game up to the menu's first frame.
    void begin() {
        // A store the test opened earlier, for instance to put values in it, is kept and used for
        // this run.
        if (!store) openStore();
        // A fresh process: the wallet knows nothing until it loads.
        Keuangan::currency = 0;
        world = std::make_unique<World>();
        world->provide(store);
        world->provide(std::make_shared<NumberLocale>(locale));
        world->addSystem(std::make_unique<AudioSystem>(AudioOptions{AudioOptions::Output::Headless}));
        picker = &world->addSystem(std::make_unique<GalleryPicker>(*world, GalleryPickerMode::Scripted));
        // The scene builder captures the fixture, and each load of GameMenu calls build() again
        // and refreshes the pointers.
        world->registerScene("GameMenu", [this](World& w) { build(w); });
        if (withDrive) world->registerScene("GamePlay", std::make_shared<FourStageScene>());
        ASSERT_TRUE(world->loadSceneNow("GameMenu"));
        frames(1);
    }
    void stop() {
        // The world goes first, while its components can still reach the wallet and the store. The
        // wallet holds a plain pointer to the store, so it is unbound before the store is closed
        // and released.
        world.reset();
        Keuangan::bind(nullptr);
        if (store) store->close();
        store.reset();
    }
    void restart() {
        stop();
        begin();
    }
    // Each frame lasts 0.1 s.
    void frames(int n) { world->runFrames(n, 0.1); }

    SceneObject* panel(World& w, const char* n, bool active) {
        SceneObject* o = w.createObject(n);
        o->setActive(active);
        return o;
    }
    Text* text(World& w, const char* n) { return w.createObject(n)->addComponent<Text>(); }

    void build(World& w) {
        // A restart builds the scene a second time; without clearing, body[0] would still be the
        // material of the earlier run.
        body.clear();
        glass.clear();
        std::vector<Ref<SceneObject>> templates;
        const char* names[3] = {"Bus A", "Bus B", "Bus C"};
        for (int i = 0; i < 3; ++i) {
            // Fresh materials each run, as assets loaded anew: a livery must come from the store.
            body.push_back(std::make_shared<Material>(Shader::find("Lit"), std::string(names[i]) + " body"));
            glass.push_back(
                std::make_shared<Material>(Shader::find("Lit"), std::string(names[i]) + " glass"));
            SceneObject* t = w.createTemplate(names[i]);
            t->setTag("Player");
            auto* record = t->addComponent<CarMenuManager>();
            // The record and the renderer share the same material objects, so a picture painted
            // through the record shows on the bus. Slot 0 is the body and slot 1 the glass.
            record->MatBody = body.back();
            record->MatKaca = glass.back();
            SceneObject* shell = w.createTemplateChild(*t, "Shell");
            auto* r = shell->addComponent<MeshRenderer>();
            r->sharedMaterials = {body.back(), glass.back()};
            templates.push_back(t);
        }
        settingsPanel = panel(w, "CanvasSettings", false);
        garage = panel(w, "CanvasGarage", true);
        map = panel(w, "CanvasMap", false);
        loading = panel(w, "CanvasLoading", false);
        play = panel(w, "Play", true);
        buy = panel(w, "Buy", true);
        shop = panel(w, "Shop", false);
        imagePanel = panel(w, "ImageOnPanel", false);
        askReset = panel(w, "KonfirmasiHapus", false);
        askQuit = panel(w, "KonfirmasiKeluar", false);
        preview = imagePanel->addComponent<RawImage>();
        respawn = w.createObject("RespawnPoint");
        respawn->transform().setPositionAndRotation({2, 0, 5}, Quaternion::euler(0, 30, 0));
        uang = text(w, "Uang");
        kota = text(w, "KotaText");
        name = text(w, "VehicleName");
        price = text(w, "VehiclePrice");
        url = text(w, "urlGambar");
        bar = w.createObject("LoadingBar")->addComponent<Image>();
        bar->type = Image::Type::Filled;
        bar->fillAmount = 0;

        SceneObject* m = w.createObject("Menu");
        auto* source = m->addComponent<AudioSource>();
        // The source must be silent until a button plays it, or clicks() would take a sound from
        // the start for a click.
        source->setPlayOnAwake(false);
        menu = m->addComponent<MenuManager>();
        MenuManager& mm = *menu;
        mm.GameID = gameId;
        // The addresses follow the order of kCities, so index i fills the matching field.
        std::string* cities[7] = {&mm.kotaSatu, &mm.kotaDua,  &mm.kotaTiga, &mm.kotaEmpat,
                                  &mm.kotaLima, &mm.kotaEnam, &mm.kotaTujuh};
        for (int i = 0; i < 7; ++i) *cities[i] = kCities[i];
        mm.CanvasSettings = settingsPanel;
        mm.CanvasGarage = garage;
        mm.CanvasMap = map;
        mm.CanvasLoading = loading;
        mm.Uang = uang;
        mm.KotaText = kota;
        mm.kliksound = clickClip();
        mm.loadingBar = bar;
        mm.RespawnPoint = respawn;
        // vehicles, vehicleNames and Values are read side by side, so a test that replaces prices
        // should keep three entries.
        mm.vehicles = templates;
        mm.vehicleNames = {names[0], names[1], names[2]};
        mm.Values = prices;
        mm.Play = play;
        mm.Buy = buy;
        mm.Shop = shop;
        mm.vehicleNameText = name;
        mm.vehiclePriceText = price;
        mm.urlGambar = url;
        mm.ImageOnPanel = imagePanel;
        mm.KonfirmasiHapus = askReset;
        mm.KonfirmasiKeluar = askQuit;
    }

    static std::shared_ptr<AudioClip> clickClip() {
        // Made once and shared by all runs: 2400 samples in one channel at 48000 a second.
        static auto clip =
            AudioClip::fromSamples("click", std::vector<float>(2400, 0.25f), 1, 48000);  // 50 ms
        return clip;
    }

    // The shown vehicles (the objects tagged "Player" that are not on their way out).
    std::vector<SceneObject*> shown() const { return world->findAllWithTag("Player"); }

    // Whether op plays the click: earlier clicks are let finish first.
    bool clicks(const std::function<void()>& op) {
        // Two frames are 0.2 s, longer than the 50 ms clip. If something still plays after that, a
        // new click could not be told from it, so the answer is false and op is not run.
        frames(2);
        if (menu->audioSource->isPlaying()) return false;
        op();
        return menu->audioSource->isPlaying();
    }
};

}  // namespace ak::test
