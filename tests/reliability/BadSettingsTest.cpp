// Stored values of the wrong type or out of range, put into the settings file of a game already
// played, before the game starts; then the menu or the driving scene starts as the executable
// starts it. Each row: the line that tells of it, a safe value in play, the rest of the file as
// it was, and the bad value itself left for the player to replace unless the row says otherwise.
#include <functional>

#include "GameRun.h"
#include "career/GameManager.h"
#include "menu/MenuManager.h"
#include "platform/kits/TrafficSpawner.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Text.h"

namespace ak::test {
namespace {

enum class Scene { Menu, Driving };

struct BadSetting {
    const char* name;
    const char* key;
    const char* literal;  // as SQL puts it in the file
    Scene scene;
    log::Level level;
    const char* message;  // part of the line; empty: nothing above a message is logged
    const char* keptAs;   // the key's value in the file afterwards; null: the bad value, untouched
    std::function<void(GameRun&)> check;
};

void PrintTo(const BadSetting& row, std::ostream* os) {
    *os << row.name;
}

MenuManager& menu(GameRun& g) {
    auto* m = g.world->findObjectOfType<MenuManager>();
    if (!m) throw std::runtime_error("no menu");
    return *m;
}
GameManager& manager(GameRun& g) {
    auto* m = g.world->findObjectOfType<GameManager>();
    if (!m) throw std::runtime_error("no manager");
    return *m;
}

void walletStartsAgain(GameRun& g) {
    EXPECT_EQ(Keuangan::currency, Keuangan::kStartingCurrency);
    EXPECT_EQ(menu(g).Uang->text, "1,000,000");
    EXPECT_EQ(menu(g).ID, 2) << "the bus bought stays on show";
    EXPECT_TRUE(menu(g).Play->activeSelf());
}

// The arrival pays the stored fare: a bad one pays nothing and takes nothing.
std::function<void(GameRun&)> fareNotPaid(const char* shown) {
    return [shown](GameRun& g) {
        EXPECT_EQ(manager(g).Tiket->text, shown);
        manager(g).TotalOngkos();
        EXPECT_EQ(Keuangan::currency, 1500000);
        EXPECT_EQ(g.settings().getInt("Currency"), 1500000);
    };
}

const BadSetting kRows[] = {
    {"MoneyAsText", "Currency", "'banyak'", Scene::Menu, log::Level::Warning,
     "Keuangan: the stored balance is not a 32-bit number; it starts again at 1000000", "1000000",
     walletStartsAgain},
    // The store cannot hold these and reads them as absent: a fresh install would wipe everything.
    {"MoneyAbove32Bits", "Currency", "4294967296", Scene::Menu, log::Level::Warning,
     "Keuangan: the stored balance is not a 32-bit number", "1000000", walletStartsAgain},
    {"MoneyWithAFraction", "Currency", "2500.75", Scene::Menu, log::Level::Warning,
     "Keuangan: the stored balance is not a 32-bit number", "1000000", walletStartsAgain},
    {"MoneyNull", "Currency", "NULL", Scene::Menu, log::Level::Warning,
     "Keuangan: the stored balance is not a 32-bit number", "1000000", walletStartsAgain},
    // A debt is a balance the wallet itself can reach: read as it is, never wrapped round.
    {"MoneyNegative", "Currency", "-250000", Scene::Menu, log::Level::Message, "", nullptr,
     [](GameRun& g) {
         EXPECT_EQ(Keuangan::currency, -250000);
         EXPECT_EQ(menu(g).Uang->text, "-250,000");
     }},
    {"BusPastTheGarage", "CarID", "99", Scene::Menu, log::Level::Warning,
     "Menu: the stored vehicle 99 is not in the list of", nullptr,
     [](GameRun& g) {
         EXPECT_EQ(menu(g).ID, 0);
         EXPECT_EQ(menu(g).vehicleNameText->text, vehicleTemplates(*g.world).front().name);
         EXPECT_TRUE(menu(g).Play->activeSelf()) << "the first bus is owned";
     }},
    {"BusNegative", "CarID", "-3", Scene::Menu, log::Level::Warning,
     "Menu: the stored vehicle -3 is not in the list of", nullptr,
     [](GameRun& g) { EXPECT_EQ(menu(g).ID, 0); }},
    {"OwnedFlagAsText", "Car2", "'ya'", Scene::Menu, log::Level::Warning,
     "Menu: the stored \"Car2\" is not a number; it is read as absent", nullptr,
     [](GameRun& g) {
         EXPECT_EQ(menu(g).ID, 2);
         EXPECT_FALSE(menu(g).Play->activeSelf());
         EXPECT_TRUE(menu(g).Buy->activeSelf());
     }},
    // The grant of the first bus runs again; the wallet must not take the game for a new one.
    {"FirstRunAsText", "FirstRun", "'sudah'", Scene::Menu, log::Level::Warning,
     "Menu: the stored \"FirstRun\" is not a number", "3",
     [](GameRun& g) {
         EXPECT_EQ(Keuangan::currency, 1500000);
         EXPECT_EQ(g.settings().getInt("Car2"), 3);
     }},
    {"DestinationAsNumber", "Tujuan", "5", Scene::Menu, log::Level::Warning,
     "Menu: the stored \"Tujuan\" is not text; it is read as absent", nullptr,
     [](GameRun& g) { EXPECT_EQ(menu(g).KotaText->text, menu(g).kotaSatu); }},

    {"BusAsTextWhenDriving", "CarID", "'2'", Scene::Driving, log::Level::Warning,
     "GameManager: the stored \"CarID\" is not a number; it is read as 0", nullptr,
     [](GameRun& g) {
         ASSERT_TRUE(manager(g).target);
         EXPECT_EQ(manager(g).target->name(), vehicleTemplates(*g.world).front().root->name() + "(Clone)");
     }},
    // The driving scene takes CarID as the menu left it; one past the list has no bus to make.
    {"BusPastTheListWhenDriving", "CarID", "99", Scene::Driving, log::Level::Error,
     "GameManager: no vehicle template at CarID 99", nullptr,
     [](GameRun& g) { EXPECT_FALSE(GameManager::Player); }},
    {"UnknownRoute", "Kota", "'delapan'", Scene::Driving, log::Level::Warning,
     "Route \"delapan\" is not in the world; no stops or cargo are placed", nullptr,
     [](GameRun& g) {
         EXPECT_FALSE(manager(g).FinishSatu->activeSelf());
         EXPECT_FALSE(manager(g).FinishTiga->activeSelf());
         EXPECT_TRUE(manager(g).target);
     }},
    {"RouteAsNumber", "Kota", "3", Scene::Driving, log::Level::Warning,
     "GameManager: the stored \"Kota\" is not text; it is read as absent", nullptr,
     [](GameRun& g) {
         EXPECT_TRUE(manager(g).FinishSatu->activeSelf()) << "an absent route drives the first";
         EXPECT_FALSE(manager(g).FinishTiga->activeSelf());
     }},
    {"FareNegative", "Tiket", "-500000", Scene::Driving, log::Level::Warning,
     "GameManager: the stored fare -500000 is not one a route pays", nullptr, fareNotPaid("-500,000")},
    {"FareHuge", "Tiket", "2147483647", Scene::Driving, log::Level::Warning,
     "GameManager: the stored fare 2147483647 is not one a route pays", nullptr,
     fareNotPaid("2,147,483,647")},
    {"FareAsText", "Tiket", "'mahal'", Scene::Driving, log::Level::Warning,
     "GameManager: the stored \"Tiket\" is not a number; it is read as 0", nullptr,
     fareNotPaid("")},  // the fare's format shows nothing for 0
    // No panel is shown (the game's rule); the keys and the wheel's input still steer.
    {"UnknownSteering", "Setir", "'Joystick'", Scene::Driving, log::Level::Warning,
     "GameManager: unknown steering mode \"Joystick\"; no control panel is shown", nullptr,
     [](GameRun& g) {
         EXPECT_FALSE(manager(g).KontrolSetirKiri->activeSelf());
         EXPECT_FALSE(manager(g).KontrolTombol->activeSelf());
         EXPECT_FALSE(manager(g).KontrolTilt->activeSelf());
     }},
    {"UnknownQuality", "Graphic", "'Ultra'", Scene::Driving, log::Level::Warning,
     "GameManager: unknown graphics quality \"Ultra\"; the quality is left as it is", nullptr,
     [](GameRun& g) {
         EXPECT_EQ(g.world->system<RenderSystem>()->quality().level(), QualitySettings::kDefaultLevel);
     }},
    {"QualityAsNumber", "Graphic", "9", Scene::Driving, log::Level::Warning,
     "GameManager: the stored \"Graphic\" is not text; it is read as absent", nullptr,
     [](GameRun& g) { EXPECT_EQ(g.world->system<RenderSystem>()->quality().level(), 2); }},
    {"UnknownTraffic", "Traffic", "'Macet'", Scene::Driving, log::Level::Warning,
     "GameManager: unknown traffic density \"Macet\"; the traffic amount is left as it is", nullptr,
     [](GameRun& g) {
         auto* spawner = g.world->findObjectOfType<TrafficSpawner>();
         ASSERT_NE(spawner, nullptr);
         EXPECT_EQ(spawner->vehicleAmount, TrafficSpawner{}.vehicleAmount);
     }},
};

class BadSettings : public ::testing::TestWithParam<BadSetting> {};

TEST_P(BadSettings, TheGameTellsPicksASafeValueAndKeepsTheRest) {
    const BadSetting& row = GetParam();
    GameRun game;
    game.seed(playedGame);
    game.sql(std::string("INSERT OR REPLACE INTO settings VALUES ('") + row.key + "', " + row.literal + ")");
    std::map<std::string, std::string> before = game.stored();

    game.start();
    {
        log::Capture cap;
        ASSERT_TRUE(game.world->loadSceneNow(row.scene == Scene::Menu ? "GameMenu" : "GamePlay"));
        game.world->runFrames(30, 1.0 / 60.0);
        row.check(game);
        if (*row.message) {
            EXPECT_TRUE(logged(cap, row.level, row.message)) << "expected: " << row.message << "\ngot:\n"
                                                             << logText(cap);
        } else {
            EXPECT_EQ(cap.count(log::Level::Warning) + cap.count(log::Level::Error), 0) << logText(cap);
        }
        game.world->runFrames(30, 1.0 / 60.0);
        EXPECT_EQ(game.world->faultCount(), 0u);
    }
    game.stop();

    std::map<std::string, std::string> after = game.stored();
    if (row.keptAs) before[row.key] = row.keptAs;
    EXPECT_EQ(after, before) << "the file after the run";
}

INSTANTIATE_TEST_SUITE_P(Rows, BadSettings, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ak::test
