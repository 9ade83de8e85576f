// A save written by an earlier build loads unchanged: the menu and the driving scene find the
// player's balance, garage, route, steering and livery where that build left them.
#include <gtest/gtest.h>

#include "HeadlessGame.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "controls/SetirPanelSide.h"
#include "menu/MenuManager.h"
#include "platform/render/Display.h"
#include "platform/render/Texture.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"

using namespace ak;

namespace {
// Starts a game from a copy of a stored settings database and checks what each scene makes of it.
// The save is copied into the game's folder before the engine opens it, so the fixture itself
// stays unchanged. One test reads the menu and then the store, to show that starting up overwrote
// nothing; the other follows the same values into the bus, finish and steering of the drive.
constexpr const char* kSave = AK_GAME_FIXTURES "/settings-2027-01-04.db";
// Compared with the texture's name, which is how a loaded livery can be traced back to its path.
constexpr const char* kLivery = "/home/pemain/Pictures/bus-merah.png";
constexpr int kBalance = 7250000;
}  // namespace

TEST(OldSave, MenuShowsTheBalanceTheSecondBusTheRouteAndTheLivery) {
    test::HeadlessGame game("ak_old_save_menu", kSave);
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    world.runFrames(3, 1.0 / 60.0);
    auto* mm = world.findObjectOfType<MenuManager>();
    ASSERT_NE(mm, nullptr);
    EXPECT_EQ(Keuangan::currency, kBalance);
    // Looks for one group of digits, so the check holds whichever separator is used: 7,250,000 and
    // 7.250.000 both contain "250".
    EXPECT_NE(mm->Uang->text.find("250"), std::string::npos) << mm->Uang->text;
    // Indexes start at zero, so 1 is the second bus and matches the stored CarID.
    EXPECT_EQ(mm->ID, 1) << "the chosen bus is on show";
    EXPECT_TRUE(mm->Play->activeSelf()) << "the bought bus is owned";
    EXPECT_FALSE(mm->Buy->activeSelf());
    EXPECT_EQ(mm->KotaText->text, "Rawa Indah");
    ASSERT_TRUE(mm->MatBody && mm->MatBody->mainTexture);
    EXPECT_EQ(mm->MatBody->mainTexture->name(), kLivery);
    ASSERT_TRUE(mm->MatKaca && mm->MatKaca->mainTexture);
    EXPECT_EQ(mm->MatKaca->mainTexture->name(), kLivery);

    // Nothing the menu start writes replaces what the player had.
    SettingsStore& s = *world.service<SettingsStore>();
    EXPECT_EQ(s.getInt("Currency"), kBalance);
    EXPECT_EQ(s.getInt("CarID"), 1);
    EXPECT_EQ(s.getInt("Car1"), 3);
    // The store keeps the route's key "lima", while the menu shows its display name, checked
    // above.
    EXPECT_EQ(s.getString("Kota"), "lima");
    EXPECT_EQ(s.getInt("Tiket"), 500000);
    EXPECT_EQ(s.getString("Setir"), "Kanan");
    EXPECT_EQ(s.getString("gambarBody"), kLivery);
}

TEST(OldSave, DrivingSceneMakesTheChosenBusOnTheChosenRouteWithTheWheelOnTheRight) {
    test::HeadlessGame game("ak_old_save_drive", kSave);
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(3, 1.0 / 60.0);
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(Keuangan::currency, kBalance);
    EXPECT_NE(gm->playerCurrency->text.find("250"), std::string::npos) << gm->playerCurrency->text;
    // The stored ticket value of 500000 shows up as a text containing "500".
    EXPECT_NE(gm->Tiket->text.find("500"), std::string::npos) << gm->Tiket->text;

    ASSERT_TRUE(GameManager::Player);
    const std::vector<VehicleEntry>& buses = vehicleTemplates(world);
    ASSERT_GE(buses.size(), 2u);
    // Position 0 means the name begins with the template's name, which allows for a suffix on the
    // copy.
    EXPECT_EQ(GameManager::Player->name().find(buses[1].root->name()), 0u)
        << GameManager::Player->name() << " is not a copy of " << buses[1].root->name();

    ASSERT_TRUE(gm->FinishLima);
    EXPECT_TRUE(gm->FinishLima->activeSelf());
    // The list holds addresses, so the loop reads the manager's own references and makes no copies
    // of them.
    for (const Ref<SceneObject>* other : {&gm->FinishSatu, &gm->FinishDua, &gm->FinishTujuh})
        EXPECT_FALSE((*other)->activeSelf()) << (*other)->name();

    EXPECT_TRUE(gm->KontrolSetirKiri->activeSelf()) << "the wheel panel steers for \"Kanan\"";
    EXPECT_FALSE(gm->KontrolTombol->activeSelf());
    // Passing true lets the search take in inactive children too.
    auto* side = gm->KontrolSetirKiri->getComponentInChildren<SetirPanelSide>(true);
    ASSERT_NE(side, nullptr);
    EXPECT_TRUE(side->wheelOnRight);
}
