// A controller through SDL's game-controller layer, with SDL's virtual joystick standing in for
// the device: hot-plug, the stick and triggers on the driving axes, buttons as the controls' keys,
// and a whole bus driven by it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/Autoplay.h"
#include "career/GameManager.h"
#include "game/HeadlessGame.h"
#include "menu/MenuManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "player/DriveVehicle.h"

using namespace ak;

namespace {

// A virtual pad laid out as SDL's standard controller, so it gets a mapping of its own.
struct VirtualPad {
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    VirtualPad() {
        // Triggers start let go, as a real pad's do.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) joystick = SDL_JoystickOpen(index);
        if (joystick) {
            axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
            axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        }
    }
    ~VirtualPad() {
        if (joystick) SDL_JoystickClose(joystick);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
};

struct Pad : ::testing::Test {
    test::HeadlessGame game{"ak_gamepad_" +
                            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())};
    World& world = game.world;
    InputSystem& input = *world.system<InputSystem>();
    // What the executable does each frame: poll SDL's queue into the input, then the frame.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_JoystickUpdate();
            game.engine.display->pollEvents([&](const SDL_Event& e) { input.handleEvent(e); });
            world.runFrames(1, 1.0 / 60.0);
        }
    }
};

}  // namespace

TEST_F(Pad, PluggedInLaterIsOpenedAndItsStickTriggersAndButtonsReachTheGame) {
    ASSERT_TRUE(input.padNames().empty());
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
    frames(2);
    ASSERT_EQ(input.padNames().size(), 1u) << "hot-plugged";

    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pad->button(SDL_CONTROLLER_BUTTON_Y, true);
    frames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_TRUE(input.getKeyDown("e")) << "Y gets on or off";
    frames(1);
    EXPECT_TRUE(input.getKey("e"));
    EXPECT_FALSE(input.getKeyDown("e"));

    // The brake trigger pulls the pedals back; the on-screen controls' axes still see the pad.
    // A virtual trigger's range is a whole stick's: -32768 is let go.
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pad->button(SDL_CONTROLLER_BUTTON_Y, false);
    AxisDriver onScreen = input.driveAxis("Vertical");
    frames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f);
    EXPECT_TRUE(input.getKeyUp("e"));

    // At rest the pad adds nothing: an on-screen button still reads exactly 1.
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    onScreen.set(1.0f);
    frames(1);
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);

    // Unplugged mid-turn: the steering lets go.
    pad.reset();
    frames(2);
    EXPECT_TRUE(input.padNames().empty());
    EXPECT_EQ(input.getAxis("Horizontal"), 0.0f);
}

TEST_F(Pad, TheOptionsNameThePadWhileItIsPluggedIn) {
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    world.findObjectOfType<MenuManager>()->TombolSettings();
    frames(2);
    Text* name = world.find("PadName")->getComponent<Text>();
    EXPECT_EQ(name->text, "Tidak ada");
    {
        VirtualPad pad;
        ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
        frames(2);
        ASSERT_EQ(input.padNames().size(), 1u);
        EXPECT_EQ(name->text, input.padNames().front());
    }
    frames(2);
    EXPECT_EQ(name->text, "Tidak ada");
}

// In every steering style: in the wheel styles the stick turns the on-screen wheel as keys do.
struct PadStyle : Pad, ::testing::WithParamInterface<const char*> {};

TEST_P(PadStyle, StickRightAndFullThrottleSteerTheBusRightAndSpeedItUp) {
    world.service<SettingsStore>()->setString("Setir", GetParam());
    ASSERT_TRUE(world.loadSceneNow("GameMenu"));
    // The player's own way to the driver's seat, then the pad takes over.
    auto autoplay = std::make_unique<app::Autoplay>(world, "satu");
    autoplay->print = false;
    DriveVehicle* walker = nullptr;
    for (int i = 0; i < 60 * 120; ++i) {
        ASSERT_EQ(autoplay->step(1.0 / 60.0), app::Autoplay::State::Running) << autoplay->failure();
        frames(1);
        if (world.activeSceneName() == "GamePlay" && !walker) walker = world.findObjectOfType<DriveVehicle>();
        if (walker && walker->playerCarStatus == DriveVehicle::PlayerCarStatus::Sit) break;
    }
    ASSERT_TRUE(walker && walker->playerCarStatus == DriveVehicle::PlayerCarStatus::Sit);
    autoplay.reset();
    SceneObject* bus = world.findObjectOfType<GameManager>()->target.get();
    ASSERT_NE(bus, nullptr);
    auto* rb = bus->getComponent<Rigidbody>();
    frames(60);  // whatever the autoplay left rolling settles
    const float speed0 = rb->velocity().magnitude();
    const Vector3 forward0 = bus->transform().forward();

    VirtualPad pad;
    ASSERT_NE(pad.joystick, nullptr) << SDL_GetError();
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(180);
    auto* vp = bus->getComponent<VehiclePhysics>();
    ASSERT_NE(vp, nullptr);
    EXPECT_GT(vp->currentSteerAngle(), 10.0f) << "Horizontal reads " << input.getAxis("Horizontal");
    const Vector3 forward1 = bus->transform().forward();
    EXPECT_GT(rb->velocity().magnitude(), speed0 + 2.0f);
    // Turning right: the nose moves clockwise seen from above (+y turns forward toward right).
    const float turn = forward0.z * forward1.x - forward0.x * forward1.z;
    EXPECT_GT(turn, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Styles, PadStyle, ::testing::Values("Tombol", "Kiri", "Kanan"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
