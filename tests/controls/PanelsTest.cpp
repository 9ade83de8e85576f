// The three control panels as built for the driving scene: where things land on phones of
// several shapes, the wheel's hand, and every control pressed by finger, mouse and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "controls/CarInput.h"
#include "controls/ControlPanels.h"
#include "controls/Setir.h"
#include "controls/SetirPanelSide.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ak::test {
namespace {

// The rectangle comes from the latest layout, so a test that has moved, shown or resized something
// calls ui.layoutNow() before reading it.
Rect boundsOf(const SceneObject* o) {
    return o->getComponent<RectTransform>()->screenBounds();
}
Rect boundsOf(const Component* c) {
    return boundsOf(&c->object());
}
Vector2 middle(const Rect& r) {
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}
// Strict comparisons: two rectangles that only share an edge do not overlap. One ending at x = 100
// and one starting at x = 100 count as apart.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}
// Edges count as inside here, so a control flush with the screen border passes.
bool inside(const Rect& r, float w, float h) {
    return r.x >= 0 && r.y >= 0 && r.xMax() <= w && r.yMax() <= h;
}

struct PanelsTest : ControlsWorld {
    ControlPanels p;
    // ControlsWorld has already made the canvas with a constant pixel size; this switches it to
    // scaling before the panels are built. Matching the height alone makes one canvas unit height
    // / 720 pixels: exactly 1 at 1280 x 720, where the other tests run.
    PanelsTest() {
        Canvas* c = canvas->getComponent<Canvas>();
        c->scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
        c->referenceResolution = {1280, 720};
        c->matchWidthOrHeight = 1.0f;
        p = buildControlPanels(*canvas);
    }
    // Leaves one panel active and lays out at once, so bounds can be read without running a frame.
    // Hiding the other two also takes their buttons off the input axes.
    void show(SceneObject* panel) {
        for (SceneObject* o : {p.wheel.root, p.buttons.root, p.tilt.root}) o->setActive(o == panel);
        ui.layoutNow();
    }
    // Input and interface must be told the same size, or pointer positions in a script would no
    // longer match the laid-out rectangles.
    void screen(int w, int h) {
        input.setScreenSize(w, h);
        ui.setScreenSize(w, h);
        ui.layoutNow();
    }
    // Press and release fall on neighbouring frames, so playing it takes at least frame + 2 steps.
    // Frame numbers count from the play() call: click(p, 1) presses on frame 1 and lets go on
    // frame 2.
    std::string click(Vector2 at, int frame = 0) {
        return std::to_string(frame) + " mouse move " + std::to_string(at.x) + " " + std::to_string(at.y) +
               "\n" + std::to_string(frame) + " mouse down left\n" + std::to_string(frame + 1) +
               " mouse up left\n";
    }
    // Every control of a panel that takes a press, shown at the moment.
    std::vector<Rect> controlsOf(const DrivePanel& d) {
        std::vector<Rect> out;
        // The vector type is spelled out because the members point to different component classes.
        // The forward pedals stand for both sets; the gear test checks that the reverse gas pedal
        // takes the forward one's place.
        for (Component* c : std::vector<Component*>{d.gas, d.brake, d.handbrake, d.gear})
            out.push_back(boundsOf(c));
        return out;
    }
};

TEST_F(PanelsTest, PanelsStartHiddenAndHoldWhatTheSceneWiresUp) {
    for (const DrivePanel* d : {&p.wheel, &p.buttons, &p.tilt}) {
        ASSERT_NE(d->root, nullptr);
        EXPECT_FALSE(d->root->activeSelf());
        EXPECT_EQ(d->gear->Maju.get(), d->maju);
        EXPECT_EQ(d->gear->Mundur.get(), d->mundur);
        EXPECT_TRUE(d->maju->activeSelf());
        // activeSelf() is the object's own flag, so the forward set reads active although its root
        // is still hidden.
        EXPECT_FALSE(d->mundur->activeSelf());
        EXPECT_EQ(d->gas->axisName, "Vertical");
        EXPECT_FLOAT_EQ(d->gas->axisValue, 1.0f);
        EXPECT_FLOAT_EQ(d->brake->axisValue, -1.0f);
        // The reverse set has the signs swapped: its gas pushes the Vertical axis to -1 and its
        // brake to +1.
        EXPECT_FLOAT_EQ(d->reverseGas->axisValue, -1.0f);
        EXPECT_FLOAT_EQ(d->reverseBrake->axisValue, 1.0f);
        EXPECT_EQ(d->handbrake->axisName, "Jump");
    }
    EXPECT_EQ(world.findWithTag("Setir"), nullptr);  // hidden
    show(p.wheel.root);
    EXPECT_EQ(world.findWithTag("Setir"), &p.setir->object());
    EXPECT_EQ(p.steerLeft->axisName, "Horizontal");
    EXPECT_FLOAT_EQ(p.steerLeft->axisValue, -1.0f);
    EXPECT_FLOAT_EQ(p.steerRight->axisValue, 1.0f);
}

TEST_F(PanelsTest, OnEveryPhoneShapeTheControlsSitInTheBottomCornersApart) {
    // With the height matched, the width in canvas units varies: 2400 x 1080 gives 1600 units,
    // 1024 x 768 only 960. The last is the tightest fit for the two corners.
    const Vector2 screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {960, 540}, {1024, 768}};
    for (Vector2 s : screens) {
        screen(int(s.x), int(s.y));
        const float unit = s.y / 720.0f;  // screen pixels per canvas unit
        const std::string at = std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));

        show(p.wheel.root);
        const Rect wheel = boundsOf(p.setir);
        EXPECT_TRUE(inside(wheel, s.x, s.y)) << at;
        EXPECT_LT(wheel.xMax(), s.x * 0.5f) << at;  // left thumb
        EXPECT_LT(wheel.yMax(), s.y * 0.6f) << at;  // low
        // The size follows the screen height only: 300 units are 450 pixels at 1080 lines and 225
        // at 540.
        EXPECT_NEAR(wheel.width, 300 * unit, 1.0f) << at;
        for (const Rect& r : controlsOf(p.wheel)) {
            EXPECT_TRUE(inside(r, s.x, s.y)) << at;
            EXPECT_GT(r.x, s.x * 0.5f) << at;  // right thumb
            EXPECT_FALSE(overlap(r, wheel)) << at;
            EXPECT_GE(std::min(r.width, r.height), 90 * unit) << at << ": a thumb wide";
        }
        const std::vector<Rect> c = controlsOf(p.wheel);
        // Starting j at i + 1 checks each pair once and never a control against itself.
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = i + 1; j < c.size(); ++j)
                EXPECT_FALSE(overlap(c[i], c[j])) << at << " " << i << j;

        show(p.buttons.root);
        const Rect left = boundsOf(p.steerLeft), right = boundsOf(p.steerRight);
        EXPECT_LT(left.xMax(), right.x) << at;
        EXPECT_LT(right.xMax(), s.x * 0.5f) << at;
        for (const Rect& r : controlsOf(p.buttons)) EXPECT_FALSE(overlap(r, right)) << at;

        show(p.tilt.root);
        for (const Rect& r : controlsOf(p.tilt)) EXPECT_TRUE(inside(r, s.x, s.y)) << at;
    }
}

TEST_F(PanelsTest, TheWheelGoesToTheHandThePlayerChose) {
    show(p.wheel.root);
    // The panel's side is set during a frame's update, so a step has to pass before the bounds
    // mean anything. After a later change of the setting, a layout must follow the step as well.
    step();
    const Rect leftWheel = boundsOf(p.setir);
    settings.setString("Setir", "Kanan");
    step();
    ui.layoutNow();
    const Rect rightWheel = boundsOf(p.setir);
    EXPECT_GT(rightWheel.x, 640.0f);
    // The gap to the right border now equals the old gap to the left one: a wheel that began at x
    // = 40 would have to end at 1240.
    EXPECT_NEAR(rightWheel.xMax(), 1280.0f - leftWheel.x, 0.5f);  // mirrored
    for (const Rect& r : controlsOf(p.wheel)) {
        EXPECT_TRUE(inside(r, 1280, 720));
        EXPECT_LT(r.xMax(), 640.0f);
        EXPECT_FALSE(overlap(r, rightWheel));
    }
    // Still the gas pedal to the right of the brake: only the sides swap.
    EXPECT_GT(boundsOf(p.wheel.gas).x, boundsOf(p.wheel.brake).x);

    // Turned where it now is: clockwise is still to the right.
    const Vector2 c = middle(rightWheel);
    // The sweep runs from 100 to 160 degrees, wholly on the right half. Crossing the vertical line
    // through the centre would lose one 10 degree step and spoil the expected 60.
    std::string s = touchAt(0, "down", c, 110, 100);
    for (int i = 1; i <= 6; ++i) s += touchAt(i, "move", c, 110, 100 + 10.0f * i);
    play(s + "8 touch up 1\n");
    // Seven steps play frames 0 to 6, so the finger, lifted only on frame 8, still holds the wheel
    // when the angle is read. Otherwise it would already be unwinding.
    step(7);
    EXPECT_NEAR(p.setir->wheelAngle, 60.0f, 0.05f);

    settings.setString("Setir", "Kiri");
    step(3);
    ui.layoutNow();
    EXPECT_NEAR(middle(boundsOf(p.setir)).x, middle(leftWheel).x, 0.01f);
    settings.deleteKey("Setir");  // nothing chosen: the left hand
    step();
    EXPECT_FALSE(p.wheelSide->wheelOnRight);
}

TEST_F(PanelsTest, KeysFingersAndTheMousePressTheShownPanelsControls) {
    show(p.buttons.root);
    struct Case {
        std::string script;
        const char* axis;
        float value;
    };
    // Read while the button panel is shown and laid out; the touch scripts below carry these
    // positions as fixed numbers.
    const Vector2 gas = middle(boundsOf(p.buttons.gas)), left = middle(boundsOf(p.steerLeft));
    const std::string touchGas =
        "0 touch down 1 " + std::to_string(gas.x) + " " + std::to_string(gas.y) + "\n";
    const std::string touchLeft =
        "0 touch down 2 " + std::to_string(left.x) + " " + std::to_string(left.y) + "\n";
    const Case cases[] = {
        {"0 key down w\n", "Vertical", 1},       {"0 key down up\n", "Vertical", 1},
        {"0 key down s\n", "Vertical", -1},      {"0 key down down\n", "Vertical", -1},
        {"0 key down space\n", "Jump", 1},       {"0 key down a\n", "Horizontal", -1},
        {"0 key down right\n", "Horizontal", 1}, {touchGas, "Vertical", 1},
        {touchLeft, "Horizontal", -1},
    };
    for (const Case& c : cases) {
        play(c.script);
        step();
        EXPECT_FLOAT_EQ(input.getAxis(c.axis), c.value) << c.script;
        // One release script serves every case: "release all" for the keys, and a lift for finger
        // 1 and finger 2 whichever was used. The axis must be back at zero, or the next case would
        // start with a press left over.
        play("0 release all\n0 touch up 1\n0 touch up 2\n");
        step(2);
        EXPECT_FLOAT_EQ(input.getAxis(c.axis), 0.0f) << c.script;
    }
    // The hidden panels' buttons are gone from the axes: one press counts once.
    show(p.wheel.root);
    play("0 key down w\n");
    step();
    // If the hidden panels still listened to W, their presses could add to this one.
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_TRUE(p.wheel.gas->isPressed());
    EXPECT_FALSE(p.buttons.gas->isPressed());
    play("0 release all\n");
    step(2);
    // With the wheel shown, the steering keys turn the wheel picture itself, at its own rate,
    // towards their side; let go, it unwinds.
    Setir* wheel = p.setir;
    const float rate = wheel->wheelFreeSpeed;
    // The counts below start from a centred wheel, so a leftover angle stops the test here.
    ASSERT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    play("0 key down d\n");
    step(5);
    EXPECT_NEAR(wheel->wheelAngle, 5 * rate, 0.01f);
    EXPECT_GT(wheel->GetInput(), 0.0f);
    // Clockwise is positive for the wheel but negative for the picture's z rotation. deltaAngle
    // folds the Euler angle into a signed one: 310 becomes -50.
    EXPECT_NEAR(math::deltaAngle(0.0f, wheel->wheelRect->transform().eulerAngles().z), -5 * rate, 0.05f);
    play("0 release all\n0 key down left\n");
    // Sixty frames are enough with the default 10 degrees a frame and lock of 500: 5 to come back
    // from 50, then 50 to reach -500. The unwinding further down needs 50 as well.
    step(60);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, -wheel->maxAngle);  // held at the lock
    EXPECT_FLOAT_EQ(wheel->GetInput(), -1.0f);
    play("0 release all\n");
    step(60);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(PanelsTest, TheGearButtonSwapsThePedalSetsAndTwicePressedComesBack) {
    show(p.tilt.root);
    DrivePanel& d = p.tilt;
    const Vector2 gear = middle(boundsOf(d.gear));
    // Taken before the swap, because the forward pedals are hidden afterwards; the touch in
    // reverse uses this same point.
    const Vector2 rightPedal = middle(boundsOf(d.gas));
    Image* picture = d.gear->ReverseTarget.get();
    ASSERT_NE(picture, nullptr);
    // A copy, kept to compare with after the button has changed the picture twice.
    const Sprite forwardPicture = picture->sprite;
    EXPECT_EQ(forwardPicture, d.gear->ReverseSprite_D);

    play(click(gear));
    step(3);
    EXPECT_TRUE(d.gear->ReverseGear);
    EXPECT_EQ(picture->sprite, d.gear->ReverseSprite_R);
    EXPECT_FALSE(d.maju->activeSelf());
    EXPECT_TRUE(d.mundur->activeSelf());
    // In reverse the same place on the screen drives backwards, and W now brakes the roll back.
    EXPECT_EQ(middle(boundsOf(d.reverseGas)), rightPedal);
    play("0 touch down 1 " + std::to_string(rightPedal.x) + " " + std::to_string(rightPedal.y) + "\n");
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), -1.0f);
    play("0 touch up 1\n0 key down w\n");
    step();
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1.0f);
    EXPECT_TRUE(d.reverseBrake->isPressed());
    // W is let go on frame 0, before the gear button goes down on frame 1 and up on frame 2, so no
    // pedal is held while the sets change places.
    play("0 key up w\n" + click(gear, 1));
    step(4);
    EXPECT_FALSE(d.gear->ReverseGear);
    EXPECT_EQ(picture->sprite, forwardPicture);
    EXPECT_TRUE(d.maju->activeSelf());
    EXPECT_FALSE(d.mundur->activeSelf());
    EXPECT_EQ(world.faultCount(), 0u);
}

TEST_F(PanelsTest, ACopiedPanelWorksOnItsOwnParts) {
    // The copy is made from a hidden panel and is switched on by itself. The original stays hidden
    // at its own place, so the click and the touch below can reach only the copy.
    SceneObject* copy = world.instantiate(*p.wheel.root, &canvas->transform());
    copy->setActive(true);
    ui.layoutNow();
    CarInput* gear = copy->getComponentInChildren<CarInput>();
    Setir* wheel = copy->getComponentInChildren<Setir>();
    ASSERT_NE(gear, nullptr);
    ASSERT_NE(wheel, nullptr);
    EXPECT_NE(gear, p.wheel.gear);
    // References inside the panel must point into the copy. The forward pedal set sits two levels
    // below the root, hence the two parent() calls; a reference still aimed at the original would
    // end at the wrong root.
    EXPECT_EQ(gear->Maju->transform().parent()->parent(), &copy->transform());
    EXPECT_EQ(wheel->eventTrigger->object().transform().parent(), &copy->transform());

    play(click(middle(boundsOf(gear))));
    step(3);
    EXPECT_TRUE(gear->ReverseGear);
    EXPECT_TRUE(gear->Mundur->activeSelf());
    EXPECT_FALSE(p.wheel.gear->ReverseGear);
    EXPECT_FALSE(p.wheel.mundur->activeSelf());

    const Vector2 c = middle(boundsOf(wheel));
    std::string s = touchAt(0, "down", c, 100, 20);
    for (int i = 1; i <= 4; ++i) s += touchAt(i, "move", c, 100, 20 + 10.0f * i);
    // The script never lifts the finger, so the wheel keeps its 40 degrees through the spare step
    // after the last move.
    play(s);
    step(6);
    EXPECT_NEAR(wheel->wheelAngle, 40.0f, 0.05f);
    EXPECT_FLOAT_EQ(p.setir->wheelAngle, 0.0f);
}

}  // namespace
}  // namespace ak::test
