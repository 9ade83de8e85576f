// The driving-scene manager: the wallet on a fresh install and after a reset, the stored options,
// the bus it creates, the heads-up texts, the fades, the tutorial, the destination marker and map
// picture, and the ways out of the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameManagerTestScene.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/AssetRegistry.h"

using namespace ak;
using ak::test::DriveScene;

namespace {

// The fixture's constructor stores a balance so that a wallet load finds one. Deleting every key
// before the build removes it, and the load then takes its fresh-install path and writes 1,000,000
// to both memory and store.
TEST_F(DriveScene, FreshInstallShowsTheStartingBalanceAndAResetTakesTheGrantAway) {
    store->deleteAll();
    build();
    frames(1);
    EXPECT_EQ(Keuangan::currency, 1000000);
    EXPECT_EQ(store->getInt("Currency"), 1000000);
    EXPECT_EQ(gm->playerCurrency->text, "1,000,000");

    // The menu grants vehicle 0 after its own load; a later load must not reset again.
    store->setInt("Car0", 3);
    // Both keys are written after the first frame, so a reset repeated in any of the next three
    // frames would wipe Car0 and fail the check below.
    store->setInt("FirstRun", 3);
    frames(3);
    EXPECT_EQ(store->getInt("Car0"), 3);

    // Reset in the menu, then play at once: vehicle 0 is no longer owned until the menu restarts.
    Keuangan::currency = 250;
    // No frame runs between this call and the checks, so the operation itself has to clear the
    // keys, restore the balance from 250 and rewrite the label.
    gm->Hapus();
    EXPECT_FALSE(store->hasKey("Car0"));
    EXPECT_FALSE(store->hasKey("FirstRun"));
    // The key is gone, so this reads the store's default. It must differ from 3, the value that
    // marks a granted vehicle here.
    EXPECT_NE(store->getInt("Car0"), 3);
    EXPECT_EQ(gm->playerCurrency->text, "1,000,000");
    EXPECT_EQ(store->getInt("Currency"), 1000000);
}

// The number locale is provided before the build so that it is in the world when the manager
// wakes. The same digits are then grouped with dots instead of the commas seen in the other tests.
TEST_F(DriveScene, BalanceIsReadOnceAndFollowsTheWalletInTheLocaleOfThePlayer) {
    world.provide(std::make_shared<NumberLocale>(NumberLocale::indonesian()));
    build([&](GameManager&) { store->setInt("Currency", 1234567); });
    frames(1);
    EXPECT_EQ(gm->playerCurrency->text, "1.234.567");
    // 1,234,567 - 1,239,567 = -5,000. The wallet does not clamp at zero, and the label keeps the
    // sign.
    Keuangan::DeductCurrency(1239567);  // a debit below zero: shown as it is
    frames(1);
    EXPECT_EQ(gm->playerCurrency->text, "-5.000");
    // The store is not copied into the wallet every frame.
    store->setInt("Currency", 42);
    // The label follows the wallet in memory. If the manager reloaded the store each frame, the
    // balance would jump from -5000 to 42 here.
    frames(2);
    EXPECT_EQ(Keuangan::currency, -5000);
    EXPECT_EQ(gm->playerCurrency->text, "-5.000");
}

// One row of the steering table. When `present` is false the key is never written and `stored`
// only labels a failure.
struct SteeringCase {
    const char* stored;
    bool present;
    const char* shown;  // nullptr: no panel
};

// Only "Tombol" and "Tilt" have panels of their own. A missing key, "Kiri" and "Kanan" all lead to
// KontrolSetirKiri, and an unknown mode shows no panel and is logged. No frame is run, so the
// choice has to be made by the time build() returns.
TEST(GameManagerOptions, SteeringPanelByStoredMode) {
    const SteeringCase cases[] = {
        {"", false, "KontrolSetirKiri"},     {"Kiri", true, "KontrolSetirKiri"},
        {"Kanan", true, "KontrolSetirKiri"}, {"Tombol", true, "KontrolTombol"},
        {"Tilt", true, "KontrolTilt"},       {"Joystick", true, nullptr},
    };
    for (const SteeringCase& c : cases) {
        // Each row needs a new scene, because the constructor resets the static wallet and player
        // and the destructor unbinds the store before the next row starts. The log capture comes
        // before build(), where the message is written.
        DriveScene s;
        log::Capture cap;
        s.build([&](GameManager&) {
            if (c.present) s.store->setString("Setir", c.stored);
        });
        const std::pair<const char*, Ref<SceneObject>> panels[] = {
            {"KontrolSetirKiri", s.gm->KontrolSetirKiri},
            {"KontrolTombol", s.gm->KontrolTombol},
            {"KontrolTilt", s.gm->KontrolTilt}};
        // All three panels are compared in every row, so an extra panel left on fails as surely as
        // a missing one. The null test on `shown` must come first, since a std::string cannot be
        // made from a null pointer.
        for (const auto& [name, panel] : panels)
            EXPECT_EQ(panel->activeSelf(), c.shown && std::string(c.shown) == name)
                << c.stored << " / " << name;
        if (!c.shown) {
            EXPECT_TRUE(cap.contains("Joystick"));
        }
    }
}

// An absent key has a default of its own, quality 2 and 10 vehicles, which is not the same as an
// unknown value, where the earlier setting stays.
TEST(GameManagerOptions, QualityLevelAndTrafficAmountByStoredOption) {
    struct Case {
        const char* key;
        const char* value;  // nullptr: the key is absent
        int expected;
    };
    // Unknown values leave what was there: quality 0 set beforehand, the spawner's own 7.
    const Case cases[] = {
        {"Graphic", nullptr, 2}, {"Graphic", "Low", 0},    {"Graphic", "Medium", 1},  {"Graphic", "High", 3},
        {"Graphic", "Ultra", 0}, {"Traffic", nullptr, 10}, {"Traffic", "Medium", 10}, {"Traffic", "Low", 5},
        {"Traffic", "High", 20}, {"Traffic", "Jammed", 7},
    };
    for (const Case& c : cases) {
        DriveScene s;
        // This has to precede build(), which applies the stored option. Level 0 differs from the
        // absent-key default of 2, so "Ultra" ending at 0 shows that no default was applied.
        s.render->quality().setLevel(0);
        s.build([&](GameManager&) {
            if (c.value) s.store->setString(c.key, c.value);
        });
        const std::string what = std::string(c.key) + "=" + (c.value ? c.value : "(absent)");
        if (std::string(c.key) == "Graphic")
            EXPECT_EQ(s.render->quality().level(), c.expected) << what;
        else
            EXPECT_EQ(s.spawner->vehicleAmount, c.expected) << what;
    }
}

TEST_F(DriveScene, TrafficAmountReachesASpawnerFoundOnlyAtStart) {
    build([&](GameManager& m) {
        store->setString("Traffic", "High");
        m.spawner.reset();  // the scene forgot the reference; the spawner is still in the scene
    });
    // With the reference cleared, the option has nowhere to go during the build and the spawner
    // keeps its 7. The first frame finds the spawner and hands it the 20.
    EXPECT_EQ(spawner->vehicleAmount, 7);
    frames(1);
    EXPECT_EQ(gm->spawner.get(), spawner);
    EXPECT_EQ(spawner->vehicleAmount, 20);
}

// CarID is an index into Vehicle: 1 picks the second template. The copy takes the manager's
// position and is tagged "Player" even though its template is not.
TEST_F(DriveScene, CreatesTheStoredVehicleOnlyWhenNoPlayerExists) {
    SceneObject* templates[2];
    for (int i = 0; i < 2; ++i) {
        templates[i] = world.createTemplate("Bus" + std::to_string(i));
        templates[i]->setTag(i == 0 ? "Player" : "Untagged");  // the second template forgot its tag
    }
    build(
        [&](GameManager& m) {
            m.Vehicle = {templates[0], templates[1]};
            m.transform().setPositionAndRotation({10, 0, 20}, Quaternion::euler(0, 90, 0));
            store->setInt("CarID", 1);
        },
        false);
    // An assertion rather than an expectation, because the next lines dereference Player.
    ASSERT_TRUE(GameManager::Player);
    EXPECT_EQ(GameManager::Player->name(), "Bus1(Clone)");
    EXPECT_TRUE(GameManager::Player->compareTag("Player"));
    EXPECT_TRUE(Vector3::samePosition(GameManager::Player->transform().position(), {10, 0, 20}));
    frames(1);
    EXPECT_EQ(gm->target.get(), GameManager::Player.get());

    // A bus already in the scene is driven as it is.
    DriveScene again;
    // Constructing `again` cleared the static Player and bound the wallet to its own store, so the
    // first scene is not run after this point. Player stays empty because it refers to a created
    // bus only; the manager still takes the existing one as its target.
    again.build([&](GameManager& m) { m.Vehicle = {templates[0]}; });
    EXPECT_FALSE(GameManager::Player);
    again.frames(1);
    EXPECT_EQ(again.gm->target.get(), again.bus);
}

// The list has one entry, so index 4 is out of range. The capture is opened before build() because
// the report is written there, and the later frames check that a manager without any bus raises no
// faults.
TEST_F(DriveScene, VehicleIndexOutsideTheListIsReportedAndNothingIsCreated) {
    SceneObject* t = world.createTemplate("Bus0");
    t->setTag("Player");
    log::Capture cap;
    build(
        [&](GameManager& m) {
            m.Vehicle = {t};
            store->setInt("CarID", 4);
        },
        false);
    EXPECT_FALSE(GameManager::Player);
    EXPECT_TRUE(cap.contains("CarID 4"));
    frames(3);
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(DriveScene, SpeedTextIsSignedKilometresPerHourRightAlignedInFive) {
    const std::pair<float, const char*> cases[] = {{-12.5f, "  -45\n\n"},
                                                   {0.0f, "    0\n\n"},
                                                   {27.78f, "  100\n\n"},
                                                   {0.1f, "    0\n\n"},
                                                   {-0.1f, "    0\n\n"}};
    build();
    for (const auto& [speed, shown] : cases) {
        // The velocity is laid along the bus's own forward axis, so a negative speed means
        // reversing, which is where the sign in the text comes from.
        bus->getComponent<Rigidbody>()->setVelocity(bus->transform().forward() * speed);
        frames(1, 0.02);
        EXPECT_EQ(gm->kecepatan->text, shown) << speed << " m/s";
    }
}

// Each row builds its own scene; the fixture's own world stays unused. The label starts as
// "stale", so a manager that skipped writing it when there is no fare would be caught.
TEST_F(DriveScene, FareLabelIsGroupedAndEmptyForNoFare) {
    struct Case {
        bool present;
        int fare;
        const char* shown;
    };
    const Case cases[] = {
        {false, 0, ""}, {true, 0, ""}, {true, 700000, "700,000"}, {true, 200000, "200,000"}};
    for (const Case& c : cases) {
        DriveScene s;
        s.build([&](GameManager& m) {
            m.Tiket->text = "stale";
            if (c.present) s.store->setInt("Tiket", c.fare);
        });
        s.frames(1);
        EXPECT_EQ(s.gm->Tiket->text, c.shown) << c.fare;
    }
}

// The image starts clear, so the manager first makes it opaque and then takes 0.1 / 2 = 0.05 off
// per frame. That leaves about 0.95 after one frame, 0.5 after ten and 0.1 after eighteen. The
// tolerance of 0.06 allows for one frame either way.
TEST_F(DriveScene, OpeningFadeClearsInTwoSecondsAndLeavesAnOpaqueImageAlone) {
    build();
    frames(1);  // start covers the screen, then the first step
    EXPECT_GT(fadeAlpha(), 0.9f);
    frames(9);  // 1 s
    EXPECT_NEAR(fadeAlpha(), 0.5f, 0.06f);
    frames(8);  // 1.8 s
    EXPECT_GT(fadeAlpha(), 0.0f);
    frames(3);  // 2.1 s
    EXPECT_EQ(fadeAlpha(), 0.0f);

    DriveScene o;
    // An image that is not fully clear at the start is left out of the opening fade: 0.4 is still
    // there after 3 s.
    o.build([](GameManager& m) { m.screenFade->color = Color{0, 0, 0, 0.4f}; });
    o.frames(30);
    EXPECT_FLOAT_EQ(o.fadeAlpha(), 0.4f);
}

TEST_F(DriveScene, LeavingFadesToBlackInOneSecondThenLoadsTheMenu) {
    build();
    frames(5);  // half-way through the opening fade
    // The requested name has no effect on the destination, which is the menu. The call restarts
    // the opacity from zero and takes its first step before returning, hence 0.1 with no frame
    // run.
    gm->GantiScene("AnyOtherScene");
    EXPECT_NEAR(fadeAlpha(), 0.1f, 1e-4f);  // from clear, one frame's worth at speed 1
    // Eight steps of 0.1 on top of the first give 0.9. An opening fade still running would pull
    // the value lower.
    frames(8);
    EXPECT_NEAR(fadeAlpha(), 0.9f, 1e-4f);  // only this fade moves the opacity now
    // The screen is fully black for one frame before the scene changes, so the load comes in the
    // frame after the opacity reaches 1.
    frames(1);
    EXPECT_EQ(fadeAlpha(), 1.0f);
    EXPECT_NE(world.activeSceneName(), "GameMenu");
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

// The first frame, not the build, stores the visit. The panel is checked at 3.9 s and 4.1 s, a
// frame either side of the limit, so rounding in the summed frame times cannot decide the result.
TEST_F(DriveScene, TutorialShowsForFourSecondsOnTheFirstVisitOnly) {
    build();
    EXPECT_FALSE(store->hasKey("pertama"));
    frames(1);
    EXPECT_EQ(store->getString("pertama"), "Ya");
    frames(38);  // 3.9 s
    EXPECT_TRUE(gm->PanelTutorial->activeSelf());
    frames(2);
    EXPECT_FALSE(gm->PanelTutorial->activeSelf());

    DriveScene second;
    second.build([&](GameManager&) { second.store->setString("pertama", "Ya"); });
    second.frames(1);
    // The panel is built active, so on a later visit the manager has to hide it itself.
    EXPECT_FALSE(second.gm->PanelTutorial->activeSelf());
}

// The route code picks two things separately: one of seven markers, and a picture named "gps/"
// plus the code. An absent code still falls back to the first marker but gets no picture, while an
// unknown code gets neither.
TEST(GameManagerRoute, DestinationMarkerAndMapPictureByRouteCode) {
    struct Case {
        const char* kota;  // nullptr: absent
        int marker;        // 1..7, 0: none
    };
    const Case cases[] = {{nullptr, 1}, {"satu", 1}, {"dua", 2},   {"tiga", 3},   {"empat", 4},
                          {"lima", 5},  {"enam", 6}, {"tujuh", 7}, {"delapan", 0}};
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        DriveScene s;
        // The texture loader is registered before build() so that the manager's request reaches
        // it. It records each name asked for and returns null for "gps/delapan", standing for a
        // picture that does not exist.
        AssetRegistry::of(s.world).registerKind("texture",
                                                [&](const std::string& name) -> std::shared_ptr<void> {
                                                    asked.push_back(name);
                                                    if (name == "gps/delapan") return nullptr;
                                                    return Texture::create(4, 4, Color::white(), name);
                                                });
        auto original = Texture::create(2, 2, Color::black(), "before");
        log::Capture cap;
        s.build([&](GameManager& m) {
            if (c.kota) s.store->setString("Kota", c.kota);
            SceneObject* map = s.object("Map");
            auto* mr = map->addComponent<MeshRenderer>();
            mr->setSharedMaterial(Material::create("Unlit"));
            mr->sharedMaterial()->mainTexture = original;
            m.gps = map;
        });
        s.frames(1);
        const std::string code = c.kota ? c.kota : "";
        const Ref<SceneObject> markers[] = {s.gm->FinishSatu,  s.gm->FinishDua,  s.gm->FinishTiga,
                                            s.gm->FinishEmpat, s.gm->FinishLima, s.gm->FinishEnam,
                                            s.gm->FinishTujuh};
        // Markers count from 1, so a row with marker 0 matches no index and requires all seven to
        // be inactive.
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(markers[i]->activeSelf(), i + 1 == c.marker) << code << " " << i + 1;
        const TexturePtr shown = s.gm->gps->getComponent<MeshRenderer>()->sharedMaterial()->mainTexture;
        if (code.empty()) {
            // "gps/" names no picture: asked for, refused, the map keeps its look.
            EXPECT_TRUE(asked.empty());
            EXPECT_TRUE(cap.contains("\"gps/\""));
            EXPECT_EQ(shown, original);
        } else if (code == "delapan") {
            // Comparing the whole list also checks that the failed picture is asked for once and
            // not retried.
            EXPECT_EQ(asked, std::vector<std::string>{"gps/delapan"});
            EXPECT_EQ(shown, original);
        } else {
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->name(), "gps/" + code);
        }
    }
}

TEST_F(DriveScene, BackKeyLeavesAtOnceWithoutAFade) {
    build();
    frames(3);
    EXPECT_NE(world.activeSceneName(), "GameMenu");
    // The event waits in the queue until the next frame reads it. One frame is enough to reach the
    // menu, whereas the fading exit takes about a second.
    input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, keys::Escape));
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

TEST_F(DriveScene, WithAPausePanelEscapeStaysAndTheBackKeyStillLeaves) {
    build();
    // With this flag set Escape no longer leaves the scene, but the key named "back" keeps doing
    // so. The two keys must therefore be told apart.
    gm->escapePauses = true;
    frames(3);
    input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, keys::Escape));
    frames(2);
    EXPECT_NE(world.activeSceneName(), "GameMenu");
    input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, *keyFromName("back")));
    frames(1);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

TEST_F(DriveScene, MapAndHideButtons) {
    build();
    frames(1);
    gm->TampilMap();
    EXPECT_FALSE(gm->PanelKontrol->activeSelf());
    EXPECT_FALSE(gm->PanelTopMenu->activeSelf());
    EXPECT_TRUE(gm->PanelMap->activeSelf());
    gm->TutupMap();
    EXPECT_TRUE(gm->PanelKontrol->activeSelf());
    EXPECT_TRUE(gm->PanelTopMenu->activeSelf());
    EXPECT_FALSE(gm->PanelMap->activeSelf());

    // Each press takes 0.33 off the opacity: 1 to 0.67, 0.34 and 0.01. The next would fall below
    // zero, so it returns to 1 and the cycle starts again.
    const float steps[] = {0.67f, 0.34f, 0.01f, 1.0f, 0.67f};
    for (float expected : steps) {
        gm->SembunyiKontrol();
        EXPECT_NEAR(gm->PanelSembunyi->alpha, expected, 1e-5f);
    }

    gm->naikKendaraan();
    EXPECT_TRUE(gm->driving);
    gm->turunKendaraan();
    EXPECT_FALSE(gm->driving);
}

// build() is not used, so the manager wakes with no panel, text or bus. Frames run before and
// after the button calls, so a message repeated per frame or per press would push its count above
// 1.
TEST_F(DriveScene, AnEmptyManagerRunsWithoutFaultsAndReportsEachMissingPartOnce) {
    log::Capture cap;
    {
        World::Batch batch(world);
        gm = object("GameManager")->addComponent<GameManager>();
    }
    frames(20);
    // call() returning true shows that the operation is registered under that name and is accepted
    // even when the part it needs is absent.
    for (const char* op :
         {"TombolLampuUtama", "TombolLampuKiri", "TombolLampuHazard", "TombolWiper", "PickupBarang",
          "PutBarang", "PickupPenumpang", "TampilMap", "SembunyiKontrol", "TotalOngkos"})
        EXPECT_TRUE(gm->call(op)) << op;
    frames(20);
    EXPECT_EQ(world.faultCount(), 0u);
    EXPECT_EQ(cap.countContaining("PanelKontrol is not set"), 1);
    EXPECT_EQ(cap.countContaining("ButtonPenumpang is not set"), 1);
    // The parts the buttons forward to, once each however many buttons ask.
    EXPECT_EQ(cap.countContaining("no BusLights"), 1);
    EXPECT_EQ(cap.countContaining("no CargoHold"), 1);
    EXPECT_EQ(cap.countContaining("PanelFinish has no OngkosManager"), 1);
}

// These names are looked up as strings in the type registry, so renaming a member in C++ without
// keeping its registered name breaks whatever refers to it by name.
TEST_F(DriveScene, NamesForScenesButtonsAndSequences) {
    build();
    frames(1);
    const TypeInfo* info = TypeRegistry::global().find("GameManager");
    ASSERT_NE(info, nullptr);
    for (const char* f :
         {"Vehicle", "PanelFinish", "kecepatan", "spawner", "FinishTujuh", "screenFade", "driving"})
        EXPECT_NE(info->field(f), nullptr) << f;
    for (const char* op : {"PilihTraffic", "TombolLampuStrobo", "TotalOngkos", "Kembali", "Hapus"})
        EXPECT_NE(info->operation(op), nullptr) << op;
    ASSERT_NE(info->operation("GantiScene"), nullptr);
    EXPECT_TRUE(info->operation("GantiScene")->callWithArgument);
    for (const char* seq : {"ScreenFadeOut", "ScreenFadeIn", "hideTutorial", "DoTheDance", "Example"})
        EXPECT_EQ(info->sequences.count(seq), 1u) << seq;

    // The named fade-to-black is the scene's own: speed 1, then the menu.
    frames(21);  // the opening fade is over
    // Despite its name this sequence fades to black. Twelve frames cover its one second and the
    // frame that loads the menu. The wait before it keeps the opening fade from moving the same
    // opacity.
    gm->startSequence("ScreenFadeIn");
    frames(12);
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}

TEST_F(DriveScene, ExampleHoldsTheBusStillAfterThreeSeconds) {
    build();
    frames(1);
    // Here the sequence object itself is passed, not its registered name. The body is still free
    // at 2.8 s and kinematic by 3.1 s, which brackets the three-second wait.
    gm->startSequence(gm->Example());
    frames(28);
    EXPECT_FALSE(bus->getComponent<Rigidbody>()->isKinematic());
    frames(3);
    EXPECT_TRUE(bus->getComponent<Rigidbody>()->isKinematic());
}

}  // namespace
