// The desktop's chords in the garage: Alt+Enter switches fullscreen and, like Ctrl+Return, never
// presses the buy or play button that plain Return presses.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/Engine.h"
#include "game/HeadlessGame.h"
#include "menu/MenuManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/WindowKeys.h"
#include "platform/render/Display.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

namespace {

SDL_Event keyEvent(bool down, SDL_Keycode sym, Uint16 mod) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

struct Garage : ::testing::Test {
    test::HeadlessGame game{"ak_desktop_keys"};
    World& world = game.world;
    MenuManager* menu = nullptr;
    SettingsStore& store() { return *world.service<SettingsStore>(); }

    void SetUp() override {
        ASSERT_TRUE(world.loadSceneNow("GameMenu"));
        world.runFrames(2, 1.0 / 60.0);
        menu = world.findObjectOfType<MenuManager>();
        ASSERT_NE(menu, nullptr);
    }
    // What the executable does with each window event.
    void send(const SDL_Event& e) {
        handleWindowKeys(world, *game.engine.display, e);
        world.system<InputSystem>()->handleEvent(e);
    }
    // Modifier down, Return down, both up, a frame for each step.
    void chord(SDL_Keycode modifier, Uint16 mod, SDL_Keycode key = SDLK_RETURN) {
        if (modifier) send(keyEvent(true, modifier, mod));
        world.runFrames(1, 1.0 / 60.0);
        send(keyEvent(true, key, mod));
        world.runFrames(1, 1.0 / 60.0);
        send(keyEvent(false, key, mod));
        if (modifier) send(keyEvent(false, modifier, 0));
        world.runFrames(2, 1.0 / 60.0);
    }
};

}  // namespace

TEST_F(Garage, ChordsWithReturnNeitherBuyNorDriveAndAltEnterSwitchesFullscreen) {
    store().setInt("Currency", 50000000);
    menu->NextCar();  // a bus not owned yet: Return would buy it
    world.runFrames(1, 1.0 / 60.0);
    ASSERT_TRUE(menu->Buy->activeSelf());

    chord(SDLK_LALT, KMOD_LALT);
    EXPECT_EQ(store().getInt("Currency"), 50000000);
    EXPECT_TRUE(menu->Buy->activeSelf());
    EXPECT_TRUE(game.engine.display->fullscreen());
    EXPECT_EQ(store().getInt("Fullscreen"), 1) << "kept for the next start";

    chord(SDLK_RCTRL, KMOD_RCTRL);
    chord(SDLK_LGUI, KMOD_LGUI, SDLK_KP_ENTER);
    // Alt already down when the window got the focus: only SDL's flag tells.
    chord(0, KMOD_RALT);
    EXPECT_EQ(store().getInt("Currency"), 50000000);
    EXPECT_TRUE(menu->Buy->activeSelf());
    EXPECT_FALSE(game.engine.display->fullscreen()) << "the second Alt+Enter switches back";

    // Plain Return still buys, then plays: the binding itself works.
    chord(0, KMOD_NONE);
    EXPECT_LT(store().getInt("Currency"), 50000000);
    ASSERT_TRUE(menu->Play->activeSelf());
    chord(SDLK_LALT, KMOD_LALT);
    EXPECT_FALSE(menu->CanvasLoading->activeSelf()) << "Alt+Enter on an owned bus starts no drive";
    chord(0, KMOD_NONE);
    EXPECT_TRUE(menu->CanvasLoading->activeSelf());
}

TEST(WindowKeys, OnlyF11AloneAndAltEnterSwitchFullscreen) {
    struct Case {
        SDL_Keycode sym;
        Uint16 mod;
        bool toggles;
    } cases[] = {
        {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LCTRL, false},
        {SDLK_RETURN, KMOD_LALT, true},   {SDLK_KP_ENTER, KMOD_RALT, true},
        {SDLK_RETURN, KMOD_NONE, false},  {SDLK_RETURN, KMOD_LALT | KMOD_LCTRL, false},
        {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_a, KMOD_LALT, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFullscreenToggle(keyEvent(true, c.sym, c.mod)), c.toggles) << c.sym << " " << c.mod;
    SDL_Event repeat = keyEvent(true, SDLK_F11, KMOD_NONE);
    repeat.key.repeat = 1;
    EXPECT_FALSE(isFullscreenToggle(repeat));
    EXPECT_FALSE(isFullscreenToggle(keyEvent(false, SDLK_F11, KMOD_NONE)));
}
