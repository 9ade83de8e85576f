// Every route driven by itself from a fresh store ends with the balance that route has always
// paid: the route bonus, the fare and 300,000 for each cargo delivery on top of 1,000,000.
#include <gtest/gtest.h>

#include <ostream>

#include "HeadlessGame.h"
#include "app/Autoplay.h"
#include "career/Keuangan.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {

struct RouteBalance {
    const char* route;
    int balance;
};

const RouteBalance kRoutes[] = {{"satu", 2500000}, {"dua", 7600000},  {"tiga", 6600000}, {"empat", 3700000},
                                {"lima", 3800000}, {"enam", 5900000}, {"tujuh", 4000000}};

// ctest names each case by this (".../satu"), which the timeouts in CMakeLists.txt match.
void PrintTo(const RouteBalance& r, std::ostream* os) {
    *os << r.route;
}

class AutoplayRoute : public ::testing::TestWithParam<RouteBalance> {};

}  // namespace

TEST_P(AutoplayRoute, FreshStoreEndsWithTheRoutesBalance) {
    const RouteBalance& row = GetParam();
    test::HeadlessGame game(std::string("ak_autoplay_route_") + row.route);
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    app::Autoplay autoplay(world, row.route);
    autoplay.print = false;
    constexpr double kDt = 1.0 / 60.0;
    for (int i = 0; i < 60 * 60 * 20 && autoplay.step(kDt) == app::Autoplay::State::Running; ++i)
        world.frame(kDt);
    ASSERT_EQ(autoplay.state(), app::Autoplay::State::Done) << autoplay.failure();
    EXPECT_EQ(Keuangan::currency, row.balance) << row.route;
    EXPECT_EQ(world.service<SettingsStore>()->getInt("Currency"), row.balance) << row.route;
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, AutoplayRoute, ::testing::ValuesIn(kRoutes));
