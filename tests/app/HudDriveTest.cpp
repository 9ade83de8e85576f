// The gear sign and the signed speed while the bus rolls either way, and the pause that stops the
// drive's clock under its panel.
#include <gtest/gtest.h>

#include "GameManagerTestScene.h"
#include "app/HudDrive.h"
#include "app/HudPause.h"
#include "platform/input/Keys.h"

using namespace ak;

namespace {
// Scene for the HUD and pause tests: a drive scene with a gear sign, pedals and a pause panel
// wired by hand. Call make() first, since the pointers are null until it runs; after that a test
// changes speed, keys or tags and steps frames so the components can react.
struct HudScene : test::DriveScene {
    HudDrive* drive = nullptr;
    HudPause* pause = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* pedals = nullptr;
    void make() {
        build([this](GameManager& m) {
            drive = object("Speedo")->addComponent<HudDrive>();
            drive->gearSign = text("Gear");
            pedals = object("Pedals");
            drive->seatedOnly = {pedals};
            panel = object("PanelPause", false);
            pause = object("PauseCanvas")->addComponent<HudPause>();
            pause->panel = panel;
            pause->manager = &m;
            // With this set, Escape is expected to toggle the pause rather than leave for the
            // menu; the "back" key still leaves.
            m.escapePauses = true;
        });
    }
    // The velocity follows the bus's own forward axis, so a negative speed is reverse whichever
    // way the bus faces. The single short frame lets the HUD read the speed before physics alters
    // it much.
    void roll(float speed) {
        bus->getComponent<Rigidbody>()->setVelocity(bus->transform().forward() * speed);
        frames(1, 0.02);
    }
    // Press and release go into separate frames, so the game sees a whole keystroke. The name must
    // be one keyFromName knows, because its result is dereferenced directly.
    void key(const char* name) {
        input->queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, *keyFromName(name)));
        frames(1, 0.02);
        input->queueEvent(InputEvent::key(InputEvent::Kind::KeyUp, *keyFromName(name)));
        frames(1, 0.02);
    }
};
}  // namespace

TEST(HudDrive, RollingBackwardsShowsRAndAMinusAndStandingStillDoesNot) {
    HudScene s;
    s.make();
    // Speeds go in as metres per second and show as rounded km/h, padded to five characters: -5 *
    // 3.6 = -18, and 8 * 3.6 = 28.8 shows as 29. At -0.1 the result is -0.36, which must show as a
    // plain 0, without a minus or an R.
    const struct {
        float speed;
        const char* gear;
        const char* shown;
        bool reversing;
    } cases[] = {{-5.0f, "R", "  -18\n\n", true},
                 {8.0f, "D", "   29\n\n", false},
                 {-0.1f, "D", "    0\n\n", false},  // settling on the springs
                 {0.0f, "D", "    0\n\n", false}};
    // The cases share one scene, so the second also proves that R and the reversing flag clear
    // once the bus rolls forwards.
    for (const auto& c : cases) {
        s.roll(c.speed);
        EXPECT_EQ(s.drive->gearSign->text, c.gear) << c.speed;
        EXPECT_EQ(s.gm->kecepatan->text, c.shown) << c.speed;
        EXPECT_EQ(s.drive->reversing(), c.reversing) << c.speed;
        EXPECT_TRUE(s.pedals->activeSelf());
    }
    // On foot the "Player" is the walker: no gear to show.
    s.bus->setTag("Untagged");
    // The bus gave up the tag first, so "Player" names a single object when the HUD next looks.
    s.object("Walker")->setTag("Player");
    s.frames(1, 0.02);
    EXPECT_EQ(s.drive->gearSign->text, "");
    EXPECT_FALSE(s.drive->reversing());
    EXPECT_FALSE(s.pedals->activeSelf()) << "no pedals for a walker";
    s.object("Walker2");
    s.world.find("Walker")->setTag("Untagged");
    // Giving the tag back must restore the pedals, so the HUD has to follow the tag as it moves
    // and not settle on its first answer.
    s.bus->setTag("Player");
    s.frames(1, 0.02);
    EXPECT_TRUE(s.pedals->activeSelf()) << "seated again";
}

TEST(HudPause, EscapeStopsTheClockUnderThePanelAndGoesOnWhereItWas) {
    HudScene s;
    s.make();
    s.frames(2, 0.1);  // the fade-in is under way
    s.key("escape");
    EXPECT_TRUE(s.pause->paused());
    EXPECT_TRUE(s.panel->activeSelf());
    // Read after the key's two frames, when the pause already holds. The fade must still be partly
    // visible, or the later comparisons would prove nothing.
    const float alpha = s.fadeAlpha();
    ASSERT_GT(alpha, 0.0f);
    const double t = s.world.clock().time();
    // Two seconds of frames, plenty for an unpaused clock or fade to move visibly.
    s.frames(20, 0.1);
    EXPECT_DOUBLE_EQ(s.world.clock().time(), t) << "game time stands";
    EXPECT_FLOAT_EQ(s.fadeAlpha(), alpha) << "the timed sequences wait";
    EXPECT_NE(s.world.activeSceneName(), "GameMenu") << "Escape no longer leaves the drive";
    s.key("escape");
    EXPECT_FALSE(s.pause->paused());
    EXPECT_FALSE(s.panel->activeSelf());
    s.frames(2, 0.1);
    EXPECT_GT(s.world.clock().time(), t);
    // A lower alpha shows that the interrupted fade-in carries on from where it stood and does not
    // start again.
    EXPECT_LT(s.fadeAlpha(), alpha);
}

// Each way out gets a scene of its own, because each one ends the drive.
TEST(HudPause, MenuFadesToTheMenuAndNoWayOutLeavesTheClockStopped) {
    {
        HudScene s;
        s.make();
        s.frames(1);
        s.pause->Pause();
        s.pause->Menu();
        // Menu() has to lift the pause at once: the fade runs on game time and would never finish
        // on a stopped clock.
        EXPECT_FALSE(s.pause->paused());
        s.frames(30, 0.1);  // the one-second fade, on a running clock
        EXPECT_EQ(s.world.activeSceneName(), "GameMenu");
        EXPECT_FLOAT_EQ(s.world.clock().timeScale(), 1.0f);
    }
    {
        HudScene s;
        s.make();
        s.frames(1);
        s.pause->Pause();
        s.key("back");  // the phone's back key leaves at once, paused or not
        s.frames(1);
        EXPECT_EQ(s.world.activeSceneName(), "GameMenu");
        EXPECT_FLOAT_EQ(s.world.clock().timeScale(), 1.0f) << "the menu must not open frozen";
    }
    {
        HudScene s;
        s.make();
        s.frames(1);
        s.pause->Pause();
        s.pause->Keluar();
        // Quitting only raises a request on the world, so the test can still inspect the clock
        // afterwards.
        EXPECT_TRUE(s.world.quitRequested());
        EXPECT_FLOAT_EQ(s.world.clock().timeScale(), 1.0f);
    }
}

TEST(HudPause, TheResetAsksFirstAndOnlyYesWipesTheSave) {
    HudScene s;
    s.make();
    SceneObject* ask = s.object("KonfirmasiHapus", false);
    s.pause->confirmReset = ask;
    s.frames(1);
    // This key stands in for the player's save: it has to outlive each answer except yes.
    s.store->setInt("Car2", 3);
    s.pause->Pause();
    s.pause->TanyaHapus();
    EXPECT_TRUE(ask->activeSelf());
    EXPECT_TRUE(s.store->hasKey("Car2")) << "asking wipes nothing";
    s.pause->TutupKonfirmasi();
    EXPECT_FALSE(ask->activeSelf());
    EXPECT_TRUE(s.store->hasKey("Car2")) << "Batal wipes nothing";
    s.pause->TanyaHapus();
    // Resuming with the question still open must close it as well, or it would be waiting at the
    // next pause.
    s.pause->Lanjut();
    EXPECT_FALSE(ask->activeSelf()) << "leaving the pause answers no";
    EXPECT_TRUE(s.store->hasKey("Car2"));
    s.pause->Pause();
    s.pause->TanyaHapus();
    s.pause->YaHapus();
    EXPECT_FALSE(ask->activeSelf());
    EXPECT_FALSE(s.store->hasKey("Car2"));
    // The wipe is pinned by the balance as well as by the missing key: the currency must read
    // 1000000 afterwards.
    EXPECT_EQ(s.store->getInt("Currency"), 1000000);
}
