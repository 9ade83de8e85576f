// A short soak: the shortest route driven, then random input (which drives too: its taps find the
// play and finish buttons), at fixed frames headless.
// The memory, the live engine objects and the log must hold steady; wall time is not judged.
#include <gtest/gtest.h>

#include <filesystem>

#include "HeadlessGame.h"
#include "app/CommandLine.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "app/Soak.h"
#include "career/GameManager.h"
#include "career/Keuangan.h"
#include "controls/VehicleTombolInput.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TiltInput.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {
std::string describe(const app::SoakReport& r) {
    std::string s;
    for (const auto& d : r.drives) s += "  drive " + d + "\n";
    for (const auto& b : r.betweenDrives) s += "  " + app::formatSample("between drives", b) + "\n";
    s += "  " + app::formatSample("end", r.end) + "\n";
    for (const auto& l : r.log) s += std::string("  ") + (l.error ? "error: " : "warning: ") + l.text + "\n";
    return s;
}
}  // namespace

TEST(Soak, DrivesThenRandomInputLeaveMemoryAndEngineObjectsSteady) {
    test::HeadlessGame game("ak_soak_test");
    World& world = game.world;
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));

    app::SoakOptions so;
    // Five minutes of game time: half a minute of wall time here, about seven under
    // AddressSanitizer in a Debug build, where frames cost many times more.
    so.minutes = 5.0;
    so.routes = {"satu"};
    so.seed = 20261230;
    const app::SoakReport r = app::runSoak(world, so);
    const std::string all = describe(r);

    ASSERT_GE(r.drives.size(), 1u) << all;
    ASSERT_GE(r.betweenDrives.size(), 2u) << all;
    EXPECT_TRUE(r.driveFailures.empty()) << all;
    for (const auto& d : r.drives) EXPECT_NE(d.find(": done"), std::string::npos) << d;
    EXPECT_EQ(r.errors, 0) << all;
    // The warnings random hands may rightly provoke, each with why it is not a fault.
    static const char* const expected[] = {
        // The rating button: the menu scene carries no store identifier of the game yet.
        "Menu: the scene gives no game identifier",
    };
    for (const auto& l : r.log) {
        if (l.error) continue;
        bool known = false;
        for (const char* e : expected) known = known || l.text.find(e) != std::string::npos;
        EXPECT_TRUE(known) << "unexpected warning at " << l.time << " s: " << l.text;
    }
    // Every line was kept (far under the report's cap), so the loop above saw them all.
    EXPECT_EQ(r.log.size(), static_cast<size_t>(r.warnings + r.errors));
    EXPECT_LT(r.heapGrowth, 5ll << 20) << all;
    // The menu before the drive, after it and after the random input holds the same.
    std::vector<const app::SoakSample*> menus;
    for (const auto& s : r.betweenDrives) menus.push_back(&s);
    menus.push_back(&r.end);
    for (const app::SoakSample* s : menus) {
        EXPECT_EQ(s->scene, "GameMenu") << all;
        EXPECT_EQ(s->objects, r.warmUp.objects) << all;
        EXPECT_EQ(s->components, r.warmUp.components) << all;
        EXPECT_EQ(s->bodies, r.warmUp.bodies) << all;
        EXPECT_EQ(s->colliders, r.warmUp.colliders) << all;
        EXPECT_EQ(s->sources, r.warmUp.sources) << all;
    }
    EXPECT_GT(r.warmUp.objects, 0u);
    // The random hands got into a drive and out of the menu, or they proved little.
    EXPECT_GT(r.randomDrivingSeconds, 0.0) << all;
    EXPECT_GE(r.randomSceneChanges, 1) << all;
    EXPECT_TRUE(r.passed()) << all;
}

TEST(Soak, CommandLineTakesMinutesAndRefusesNonsense) {
    auto ok = app::parseCommandLine({"--soak", "60"});
    EXPECT_EQ(ok.error, "");
    EXPECT_DOUBLE_EQ(ok.options.soakMinutes, 60.0);
    EXPECT_DOUBLE_EQ(app::parseCommandLine({"--soak", "0.5"}).options.soakMinutes, 0.5);
    for (const char* bad : {"0", "-3", "abc", "nan", "1e9"})
        EXPECT_NE(app::parseCommandLine({"--soak", bad}).error, "") << bad;
    EXPECT_NE(app::parseCommandLine({"--soak"}).error, "");
}

// Found by the soak: with steering by tilt chosen, no bus had a tilt reader, so nothing steered.
TEST(Soak, SteeringByTiltSteersTheBusInTheDrivingScene) {
    test::HeadlessGame game("ak_soak_tilt");
    World& world = game.world;
    log::Capture capture;
    ASSERT_TRUE(world.loadSceneNow("GamePlay"));
    world.runFrames(5, 1.0 / 60.0);
    // Chosen once the scene is up: a fresh save is wiped by the wallet's first load.
    world.service<SettingsStore>()->setString("Setir", "Tilt");
    auto* gm = world.findObjectOfType<GameManager>();
    ASSERT_TRUE(gm && gm->target);
    auto* drive = gm->target->getComponent<VehicleTombolInput>();
    ASSERT_NE(drive, nullptr);
    // What boarding does: the bus's input comes on.
    drive->setEnabled(true);

    auto* input = world.system<InputSystem>();
    input->queueEvent(InputEvent::tilt(0.5f, -0.85f, 0.0f));  // rolled right about 30 degrees
    world.runFrames(10, 1.0 / 60.0);
    auto* tilt = gm->target->getComponent<TiltInput>();
    ASSERT_NE(tilt, nullptr);
    EXPECT_TRUE(tilt->enabled());
    EXPECT_GT(input->getAxis("Horizontal"), 0.5f);
    EXPECT_EQ(capture.countContaining("no TiltInput"), 0);
    // Another style turns the reader off again.
    drive->setEnabled(false);
    world.runFrames(1, 1.0 / 60.0);
    EXPECT_FALSE(tilt->enabled());
}
