// Both scenes load headless with no error line, and hold what the game's components look up.
#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessGame.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "career/BusLights.h"
#include "career/CarManager.h"
#include "career/CargoHold.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "career/OngkosManager.h"
#include "career/UILoadingStreamer.h"
#include "content/BusBuilder.h"
#include "controls/CameraController.h"
#include "menu/MenuManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/CarComponents.h"
#include "player/DriveVehicle.h"
#include "world/Anime.h"

using namespace ak;

namespace {
// Exercises both scenes through a headless game whose data folder carries the running test's name,
// so a test starts from empty settings. The tests store any settings the scene should read, load
// the scene, run a few frames, then look objects up by type, name or tag and check their state.
// Buttons and panels are driven by direct calls instead of pointer input. The world belongs to the
// game member, which has to be declared before the reference to it.
struct GameFixture : ::testing::Test {
    // GoogleTest builds a new fixture for each test while that test is already current, so the
    // test info is set here and gives a folder such as "ak_game_MenuLoadsCleanAndShowsTheFirstBus"
    // plus the process id.
    test::HeadlessGame game{"ak_game_" +
                            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    World& world = game.world;
    SettingsStore& settings() { return *world.service<SettingsStore>(); }
};
}  // namespace

TEST_F(GameFixture, MenuLoadsCleanAndShowsTheFirstBus) {
    // The capture opens before the load, so lines logged while the scene is being built count as
    // well as those from the ten frames.
    log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    world.runFrames(10, 1.0 / 60.0);
    EXPECT_EQ(cap.count(log::Level::Error), 0) << (cap.entries().empty() ? "" : cap.entries().front().text);
    auto* mm = world.findObjectOfType<MenuManager>();
    ASSERT_NE(mm, nullptr);
    EXPECT_GE(mm->vehicles.size(), 4u);
    EXPECT_EQ(mm->Values.front(), 0);
    // The data folder began empty, so these values were put there by the game's own start and not
    // by the test.
    EXPECT_EQ(settings().getInt("Currency"), 1000000);
    EXPECT_EQ(settings().getInt("Car0"), 3);
    EXPECT_EQ(settings().getString("Kota"), "satu");
}

TEST_F(GameFixture, DrivingSceneLoadsCleanWithTheBusAndTheWalker) {
    // Settings go in before the load because the scene reads them as it builds: "tujuh" decides
    // which finish is active, and 700000 comes back below as the text "700,000".
    settings().setString("Kota", "tujuh");
    settings().setInt("Tiket", 700000);
    settings().setInt("Currency", 1000000);
    log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(10, 1.0 / 60.0);
    for (const auto& e : cap.entries()) EXPECT_NE(e.level, log::Level::Error) << e.text;
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    // An ASSERT leaves the test here, which keeps the lines below from following a null target.
    ASSERT_TRUE(gm->target);
    EXPECT_TRUE(gm->target->getComponent<CarComponents>() != nullptr);
    EXPECT_TRUE(gm->carManager);
    EXPECT_TRUE(gm->pickupManager);
    EXPECT_TRUE(gm->penumpangManager);
    // One route's finish is on and another's is off, which shows that the stored route made the
    // choice. With both active, the first check alone would still pass.
    EXPECT_TRUE(gm->FinishTujuh && gm->FinishTujuh->activeSelf());
    EXPECT_FALSE(gm->FinishSatu->activeSelf());
    // On foot: the walker is the player, the bus waits frozen.
    SceneObject* player = world.findWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->getComponent<DriveVehicle>(), nullptr);
    EXPECT_TRUE(gm->target->getComponent<Rigidbody>()->isKinematic());
    EXPECT_LT(Vector3::distance(player->transform().position(), gm->target->transform().position()), 12.0f);
    auto* cam = world.findObjectOfType<CameraController>();
    ASSERT_NE(cam, nullptr);
    // The camera has to follow the same object the tag lookup gave, so it is compared by address.
    EXPECT_EQ(cam->target.get(), player);
    EXPECT_EQ(gm->Tiket->text, "700,000");
}

TEST_F(GameFixture, EveryVehicleTemplateHasWhatTheGameLooksUp) {
    const auto& list = vehicleTemplates(world);
    ASSERT_GE(list.size(), 4u);
    // Starting at -1 lets the free first bus pass the strict comparison: 0 > -1. From then on two
    // equal prices fail, as does a cheaper later one.
    int previous = -1;
    for (const VehicleEntry& v : list) {
        ASSERT_TRUE(v.root);
        EXPECT_EQ(v.root->tag(), "Player");
        content::BusParts parts = content::findBusParts(*v.root);
        // missing() has to be empty for every template, and the vehicle's name in the message
        // tells which one lacks a part.
        EXPECT_TRUE(parts.missing().empty()) << v.name;
        auto* record = v.root->getComponent<CarComponents>();
        ASSERT_NE(record, nullptr) << v.name;
        EXPECT_TRUE(record->handleTrigger && record->door && record->sitPoint && record->openDoor &&
                    record->closeDoor);
        EXPECT_GT(v.price, previous) << "prices rise through the garage";
        previous = v.price;
    }
    EXPECT_EQ(list.front().price, 0);
}

// The display's switches reach the parts on the bus this scene made, never the template's.
TEST_F(GameFixture, DrivingSceneButtonsSwitchTheMadeBusAndItsFinishPanelCoversTheControls) {
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(3, 1.0 / 60.0);
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->target);
    SceneObject& bus = *gm->target;
    auto* lights = bus.getComponent<BusLights>();
    ASSERT_NE(lights, nullptr);
    EXPECT_NE(bus.getComponent<CargoHold>(), nullptr);
    // Climbs from the object itself to the root and compares addresses, so a part of the same name
    // on a template does not pass. A null object gives a null start and returns false.
    auto onBus = [&](const SceneObject* o) {
        for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
            if (&t->object() == &bus) return true;
        return false;
    };
    // An ASSERT inside a lambda returns from the lambda alone. A missing button is recorded as a
    // failure and the remaining buttons are still pressed.
    auto press = [&](const char* name) {
        SceneObject* o = world.find(name);
        ASSERT_TRUE(o && o->getComponent<Button>()) << name;
        o->getComponent<Button>()->click();
    };
    // No frame runs between these clicks and the checks below, so a click has to take effect at
    // once. Work put off to an update would fail here.
    for (const char* name : {"ButtonLampu", "ButtonStrobo", "ButtonWiper", "ButtonHazard"}) press(name);
    // The same four switches are kept twice, on the bus's lights and on the game manager, and the
    // two sets must agree.
    EXPECT_TRUE(lights->mainLights && lights->strobe && lights->wipers && lights->hazard);
    EXPECT_TRUE(gm->isShowing && gm->isStrobo && gm->isWiper && gm->isHazard);
    ASSERT_TRUE(onBus(lights->strobeBar.get()));
    EXPECT_TRUE(lights->strobeBar->activeSelf());
    const auto* record = bus.getComponent<CarManager>();
    ASSERT_TRUE(record && onBus(record->LampuUtama.get()) && onBus(record->LampuRetingKiri.get()));
    EXPECT_TRUE(record->LampuUtama->activeSelf());
    // Hazard mode lights the left and the right lamp together.
    EXPECT_TRUE(record->LampuRetingKiri->activeSelf() && record->LampuRetingKanan->activeSelf());
    for (const VehicleEntry& v : vehicleTemplates(world)) {
        const content::BusParts parts = content::findBusParts(*v.root);
        // A template without a strobe bar passes, since the null test ends the expression; one
        // that has the part must have it switched off.
        EXPECT_FALSE(parts.strobeBar && parts.strobeBar->activeSelf()) << v.name;
        EXPECT_FALSE(parts.headLampLights && parts.headLampLights->activeSelf()) << v.name;
    }

    auto* finish = gm->PanelFinish->getComponent<OngkosManager>();
    ASSERT_NE(finish, nullptr);
    // The finish is called directly, so no drive is needed, and both panels must be hidden by the
    // time the call returns.
    finish->showFinish();
    EXPECT_FALSE(gm->PanelKontrol->activeSelf());
    EXPECT_FALSE(gm->PanelTopMenu->activeSelf());
}

// Loaded from the menu, the drive opens on its own loading screen and builds behind it: nothing of
// the drive wakes until its loads are all at 1, and the screen stays until then. Built in one go
// (no frame to show it), the screen never stands over the drive.
TEST_F(GameFixture, DrivingSceneOpensBehindItsOwnLoadingBar) {
    log::Capture cap;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    auto op = world.loadSceneAsync("GamePlay");
    // One frame is enough to change scenes. The new scene is active from here on although the load
    // operation is not yet done.
    world.frame(1.0 / 60.0);
    ASSERT_EQ(world.activeSceneName(), "GamePlay");
    EXPECT_EQ(world.findObjectOfType<MenuManager>(), nullptr);
    SceneObject* screen = world.find("CanvasLoadingGamePlay");
    ASSERT_NE(screen, nullptr);
    auto* loading = screen->getComponent<UILoadingStreamer>();
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->progressImg);
    std::vector<float> fills;
    int frames = 0;
    // The game manager appearing marks the end of the build. The limit of 30 frames turns a load
    // that hangs into a failed ASSERT below instead of an endless loop.
    while (!world.findObjectOfType<GameManager>() && frames++ < 30) {
        EXPECT_TRUE(screen->activeInHierarchy());
        EXPECT_FALSE(op->isDone);
        world.frame(1.0 / 60.0);
        // Sampled after the frame, so the last entry belongs to the frame in which the manager
        // appeared.
        fills.push_back(loading->progressImg->fillAmount);
    }
    ASSERT_NE(world.findObjectOfType<GameManager>(), nullptr);
    EXPECT_TRUE(op->isDone);
    // At least four samples also keep the index size() - 3 below in range.
    ASSERT_GE(fills.size(), 4u);
    // Equal neighbours count as sorted, so the bar may pause but may not go back.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_LT(fills.front(), 0.5f);
    // With six samples this reads index 3, which must still be short of full: the bar may not
    // reach 1 well before the build ends.
    EXPECT_LT(fills[fills.size() - 3], 1.0f);
    // Everything in: the bar is full and the screen leaves after its wait.
    EXPECT_TRUE(screen->activeSelf());
    // 60 frames are one second of game time, which has to cover the screen's wait.
    world.runFrames(60, 1.0 / 60.0);
    EXPECT_EQ(loading->progressImg->fillAmount, 1.0f);
    EXPECT_FALSE(screen->activeSelf());
    for (const auto& e : cap.entries()) EXPECT_NE(e.level, log::Level::Error) << e.text;

    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.frame(1.0 / 60.0);
    // The lookup with true also returns inactive objects and the one without it does not. Together
    // they show that the screen exists but is switched off.
    EXPECT_NE(world.findObjectOfType<UILoadingStreamer>(true), nullptr);
    EXPECT_EQ(world.findObjectOfType<UILoadingStreamer>(), nullptr);
    EXPECT_EQ(world.find("CanvasLoadingGamePlay"), nullptr);
}

// The gauge's warning lamp: dark on foot and with the hazards off; with them on it shows and its
// light blinks every half second.
TEST_F(GameFixture, WarningLampBlinksOnTheGaugeWhileTheHazardsAreOn) {
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(5, 1.0 / 60.0);
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->target);
    SceneObject* lamp = world.find("Speedo");  // hidden on foot with the gauge
    EXPECT_EQ(lamp, nullptr);
    // The call is a toggle: this one turns the hazards on to test them on foot, and the second one
    // below turns them off again before the seated part.
    gm->TombolLampuHazard();
    world.runFrames(5, 1.0 / 60.0);
    EXPECT_EQ(world.find("LampuPeringatan"), nullptr) << "lit on foot";
    gm->TombolLampuHazard();
    // Seated: the bus is the player.
    SceneObject* walker = world.findWithTag("Player");
    ASSERT_NE(walker, gm->target.get());
    // The walker gives up the tag before the bus takes it, so the two do not carry it together.
    walker->setTag("Untagged");
    gm->target->setTag("Player");
    world.runFrames(5, 1.0 / 60.0);
    ASSERT_NE(world.find("Speedo"), nullptr);
    EXPECT_EQ(world.find("LampuPeringatan"), nullptr) << "lit with the hazards off";
    gm->TombolLampuHazard();
    ASSERT_TRUE(gm->isHazard);
    world.runFrames(2, 1.0 / 60.0);
    lamp = world.find("LampuPeringatan");
    ASSERT_NE(lamp, nullptr);
    Transform* lightAt = lamp->transform().find("LampuPeringatanNyala");
    ASSERT_NE(lightAt, nullptr);
    // The pointer is kept and polled, because a lookup by name through the world returns null
    // while an object is hidden.
    SceneObject* light = &lightAt->object();
    std::vector<bool> seen;
    for (int i = 0; i < 90; ++i) {
        world.frame(1.0 / 60.0);
        // Stores a value only when it differs from the last one, so the size is the number of
        // phases seen. Toggling every half second over 90 frames (1.5 s) gives at least three,
        // such as on, off, on.
        if (seen.empty() || seen.back() != light->activeSelf()) seen.push_back(light->activeSelf());
    }
    EXPECT_GE(seen.size(), 3u) << "the light did not blink in 1.5 s";
    gm->TombolLampuHazard();
    world.runFrames(2, 1.0 / 60.0);
    EXPECT_FALSE(lamp->activeSelf());
}

// On foot the walker's jump button shows and starts the jump; seated it is gone.
TEST_F(GameFixture, TheJumpButtonShowsOnFootAndMakesTheWalkerJump) {
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(5, 1.0 / 60.0);
    SceneObject* walker = world.findWithTag("Player");
    ASSERT_NE(walker, nullptr);
    auto* anime = walker->getComponent<Anime>();
    ASSERT_NE(anime, nullptr);
    ASSERT_TRUE(anime->m_Animator);
    SceneObject* jump = world.find("ButtonLompat");
    ASSERT_NE(jump, nullptr);
    // Ruling out the jump state beforehand means that the check after the click proves the click
    // caused it.
    EXPECT_NE(anime->m_Animator->currentStateInfo(0).name, "Lompat");
    jump->getComponent<Button>()->click();
    // Two frames give the animator time to enter the state the click asked for.
    world.runFrames(2, 1.0 / 60.0);
    EXPECT_EQ(anime->m_Animator->currentStateInfo(0).name, "Lompat");

    auto* gm = world.findObjectOfType<GameManager>();
    walker->setTag("Untagged");
    gm->target->setTag("Player");
    world.runFrames(2, 1.0 / 60.0);
    EXPECT_EQ(world.find("ButtonLompat"), nullptr);
}
