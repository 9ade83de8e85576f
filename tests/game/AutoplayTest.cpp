// The self-playing drive of the shortest route, headless, from the menu back to the menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessGame.h"
#include "app/Autoplay.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "career/Keuangan.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"

using namespace ak;

TEST(Autoplay, RouteSatuDrivesFromTheMenuToThePaidFinish) {
    test::HeadlessGame game("ak_autoplay_satu");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));

    app::Autoplay autoplay(world, "satu");
    autoplay.print = false;
    // The autoplay and the world advance by the same step. The loop's limit is 72,000 frames, 20
    // minutes of game time, and running into it fails the Done check.
    constexpr double kDt = 1.0 / 60.0;
    // The autoplay's own budgets end it long before this.
    for (int i = 0; i < 60 * 60 * 20 && autoplay.step(kDt) == app::Autoplay::State::Running; ++i)
        world.frame(kDt);

    // The log is joined into one text, so the checks below can search it and a failure can print
    // the whole drive.
    std::string all;
    for (const auto& l : autoplay.lines()) all += l + "\n";
    ASSERT_EQ(autoplay.state(), app::Autoplay::State::Done) << autoplay.failure() << "\n" << all;
    for (const char* step :
         {"picked destination satu", "boarded the bus", "paused the drive", "reversed: gear R, speed",
          "drove through the start ring", "stopped at passenger stop", "passengers aboard",
          "arrived at the destination", "pressed finish", "back in the menu"})
        EXPECT_NE(all.find(step), std::string::npos) << step << "\n" << all;
    // With the default options the whole drive is in daylight.
    const size_t at = all.find("arrived at the destination at ");
    ASSERT_NE(at, std::string::npos) << all;
    int hour = 0, minute = 0;
    float daylight = 0;
    ASSERT_EQ(std::sscanf(all.c_str() + at, "arrived at the destination at %d:%d, daylight %f", &hour,
                          &minute, &daylight),
              3)
        << all;
    EXPECT_GE(hour, 7);
    EXPECT_LT(hour, 12);
    EXPECT_GT(daylight, 0.95f);
    // The arrival panel says what the drive earned, and its total is what the finish paid.
    const size_t panel = all.find("arrival panel: ");
    ASSERT_NE(panel, std::string::npos) << all;
    // Cut at the end of the line, so digits from later log lines cannot get into the total.
    const std::string summary = all.substr(panel, all.find('\n', panel) - panel);
    for (const char* part : {"Ongkos tiket: 200", "Penumpang: ", "Barang: 1 antar", "Total diterima: "})
        EXPECT_NE(summary.find(part), std::string::npos) << part << "\n" << summary;
    // Collects only the digits after the label, so separators or a currency sign in the panel do
    // not matter when the total is compared with the plain number paid.
    std::string totalDigits;
    for (char c : summary.substr(summary.find("Total diterima: ")))
        if (c >= '0' && c <= '9') totalDigits += c;
    int paid = -1;
    const size_t paidAt = all.find("the finish paid ");
    ASSERT_NE(paidAt, std::string::npos) << all;
    ASSERT_EQ(std::sscanf(all.c_str() + paidAt, "the finish paid %d", &paid), 1);
    EXPECT_EQ(totalDigits, std::to_string(paid)) << summary;
    EXPECT_EQ(paid, 1200000);  // route satu: bonus 1,000,000 and fare 200,000
    // A fresh wallet, and the drive paid something into it.
    const std::string& last = autoplay.lines().back();
    int before = 0, after = 0;
    ASSERT_EQ(std::sscanf(last.c_str(), "balance: %d -> %d", &before, &after), 2) << last;
    EXPECT_EQ(before, 1000000);
    // The gain is larger than the finish payment, because cargo is paid separately: 1,000,000 +
    // 1,200,000 + 300,000 gives the 2,500,000 listed for this route in AutoplayRoutesTest.cpp.
    // Here only a rise is required.
    EXPECT_GT(after, before);
    EXPECT_EQ(after, Keuangan::currency);
}

TEST(Autoplay, UnknownRouteFailsSayingWhich) {
    test::HeadlessGame game("ak_autoplay_unknown");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    app::Autoplay autoplay(world, "delapan");
    autoplay.print = false;
    // At most ten seconds of game time. The state must then be Failed, so an autoplay that merely
    // keeps running does not pass.
    for (int i = 0; i < 600 && autoplay.step(1.0 / 60.0) == app::Autoplay::State::Running; ++i)
        world.frame(1.0 / 60.0);
    EXPECT_EQ(autoplay.state(), app::Autoplay::State::Failed);
    EXPECT_NE(autoplay.failure().find("delapan"), std::string::npos) << autoplay.failure();
    // An unknown route must be refused before anything is loaded, leaving the player in the menu.
    EXPECT_EQ(world.activeSceneName(), "GameMenu");
}
