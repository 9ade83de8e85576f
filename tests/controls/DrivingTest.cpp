// A coach in a small scene, driven the way a player does it: the driving input enabled by hand,
// the stored style choosing the panel, and keys, fingers and the mouse on the on-screen controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ControlsFixture.h"
#include "controls/CarInput.h"
#include "controls/ControlPanels.h"
#include "controls/Setir.h"
#include "controls/VehicleTombolInput.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehiclePhysics.h"
#include "platform/vehicle/VehicleSandbox.h"

namespace ak::test {
namespace {

struct DrivingTest : ControlsWorld {
    ControlPanels panels;
    SceneObject* bus = nullptr;
    VehiclePhysics* vp = nullptr;
    Rigidbody* rb = nullptr;
    VehicleTombolInput* in = nullptr;

    void build(const char* style, bool slope = false) {
        settings.setString("Setir", style);
        if (slope)
            sandbox::createSlope(world, 0.08f, 300, 40);
        else
            sandbox::createGround(world, 600, 600);
        panels = buildControlPanels(*canvas);
        {
            World::Batch batch(world);
            bus = sandbox::createBus(world, {0, 0, 0});
            in = bus->addComponent<VehicleTombolInput>();
            in->setEnabled(false);
        }
        vp = bus->getComponent<VehiclePhysics>();
        rb = bus->getComponent<Rigidbody>();
        const std::string s = style;
        SceneObject* shown = s == "Tombol" ? panels.buttons.root
                             : s == "Tilt" ? panels.tilt.root
                                           : panels.wheel.root;
        shown->setActive(true);
        drive(50);             // settle on the suspension
        in->setEnabled(true);  // the player sits down
    }
    void drive(int frames) { world.runFrames(frames, 0.02); }
    float speed() const { return vp->currentSpeed(); }
    float heading() const { return bus->transform().eulerAngles().y; }
    float upright() const { return (rb->rotation() * Vector3::up()).y; }
    Vector2 centreOf(const Component* c) {
        ui.layoutNow();
        const Rect r = c->object().getComponent<RectTransform>()->screenBounds();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    static std::string touch(int frame, const char* what, int finger, Vector2 p) {
        return std::to_string(frame) + " touch " + what + " " + std::to_string(finger) + " " +
               std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    }
};

TEST_F(DrivingTest, OnButtonsItGoesSteersBrakesAndReverses) {
    build("Tombol");
    const float h0 = heading();
    const Vector3 start = rb->position();
    play("0 key down w\n");
    drive(250);
    const float after5s = speed();
    EXPECT_GT(after5s, 2.0f);
    EXPECT_NEAR(math::deltaAngle(h0, heading()), 0.0f, 1.0f);
    EXPECT_GT(rb->position().z - start.z, 5.0f);
    EXPECT_FLOAT_EQ(vp->throttle(), 1.0f);

    play("0 key down d\n");  // still on the gas
    drive(150);
    EXPECT_FLOAT_EQ(vp->steering(), 1.0f);
    const float turned = math::deltaAngle(h0, heading());
    EXPECT_GT(turned, 10.0f) << "to the right";

    // A key's frame is sampled after that frame's physics step: the step after it sees it.
    play("0 key up d\n0 key up w\n0 key down s\n");
    drive(2);
    EXPECT_FLOAT_EQ(vp->brake(), 1.0f);
    EXPECT_FLOAT_EQ(vp->throttle(), 0.0f);
    int frames = 2;
    while (speed() > 0.1f && frames < 500) {
        drive(1);
        ++frames;
    }
    const float stopSeconds = frames * 0.02f;
    EXPECT_LT(stopSeconds, 4.0f);
    // Still holding back: from standstill the same pedal drives backwards.
    drive(250);
    EXPECT_FLOAT_EQ(vp->throttle(), -1.0f);
    EXPECT_FLOAT_EQ(vp->brake(), 0.0f);
    EXPECT_LT(speed(), -0.5f);
    // Forward while rolling back brakes first.
    play("0 key up s\n0 key down w\n");
    drive(2);
    EXPECT_FLOAT_EQ(vp->brake(), 1.0f);
    EXPECT_FLOAT_EQ(vp->throttle(), 0.0f);
    std::printf("[drive] %.1f m/s after 5 s, %.0f deg right in 3 s, stopped in %.1f s, %.1f m/s backwards\n",
                after5s, turned, stopSeconds, speed());
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(DrivingTest, TheHandbrakeHoldsItOnASlope) {
    build("Tombol", true);
    play("0 key down space\n");
    drive(100);
    EXPECT_FLOAT_EQ(vp->handbrake(), 1.0f);
    const Vector3 held = rb->position();
    drive(250);
    EXPECT_LT(Vector3::distance(rb->position(), held), 0.15f);
    play("0 key up space\n");
    drive(250);
    EXPECT_FLOAT_EQ(vp->handbrake(), 0.0f);
    EXPECT_LT(rb->position().z - held.z, -1.0f) << "rolls back down once let go";
}

TEST_F(DrivingTest, ReturnPutsAnOverturnedBusBackOnceForEachPress) {
    build("Tombol");
    auto tip = [&] {
        rb->setPosition(rb->position() + Vector3{0, 2.0f, 0});
        rb->setRotation(Quaternion::euler(0, heading(), 90));
        drive(150);
    };
    tip();
    ASSERT_LT(upright(), 0.3f) << "lying on its side";
    play("0 key down return\n40 key up return\n");
    drive(1);
    EXPECT_TRUE(in->m_doReset);
    drive(1);  // the next physics step
    EXPECT_FALSE(in->m_doReset);
    EXPECT_GT(upright(), 0.99f);
    // Still held: no second reset.
    tip();
    EXPECT_LT(upright(), 0.3f);
    drive(20);
    EXPECT_LT(upright(), 0.3f);
    play("0 key down return\n1 key up return\n");
    drive(3);
    EXPECT_GT(upright(), 0.95f);
}

TEST_F(DrivingTest, TheWheelSteersItAndTheGearButtonReversesIt) {
    build("Kiri");
    ASSERT_EQ(in->steeringWheelController.get(), panels.setir);
    const float h0 = heading();
    const Vector2 c = centreOf(panels.setir);
    // A finger turns the wheel clockwise from five past to the bottom and stays there.
    std::string s = touchAt(0, "down", c, 110, 5);
    for (int i = 1; i <= 17; ++i) s += touchAt(i, "move", c, 110, 5 + 10.0f * i);
    play(s + "18 key down w\n");
    drive(20);
    EXPECT_NEAR(panels.setir->wheelAngle, 170.0f, 0.1f);
    EXPECT_FLOAT_EQ(vp->steering(), 0.34f);
    drive(300);
    EXPECT_GT(math::deltaAngle(h0, heading()), 5.0f) << "to the right";
    // Let go: the wheel comes back and so does the steering.
    play("0 touch up 1\n0 key up w\n0 key down s\n");
    drive(20);
    EXPECT_FLOAT_EQ(panels.setir->wheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(vp->steering(), 0.0f);
    for (int i = 0; i < 400 && speed() > 0.1f; ++i) drive(1);
    play("0 key up s\n");
    drive(10);

    // The gear button by mouse, then a finger on the right pedal, which now drives backwards.
    const Vector2 gear = centreOf(panels.wheel.gear);
    const Vector2 pedal = centreOf(panels.wheel.gas);
    play("0 mouse move " + std::to_string(gear.x) + " " + std::to_string(gear.y) +
         "\n0 mouse down left\n1 mouse up left\n" + touch(3, "down", 2, pedal));
    drive(200);
    EXPECT_TRUE(panels.wheel.gear->ReverseGear);
    EXPECT_TRUE(panels.wheel.reverseGas->isPressed());
    EXPECT_LT(speed(), -0.3f);
    EXPECT_EQ(world.faultCount(), 0u);
}

}  // namespace
}  // namespace ak::test
