// The on-screen wheel: unwinding, the dead zone, the lock, the steering value, and turning it
// with real pointer events on a laid-out canvas.
#include <gtest/gtest.h>

#include <vector>

#include "ControlsFixture.h"
#include "controls/ControlPictures.h"
#include "controls/Setir.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ak::test {
namespace {

constexpr Vector2 kCentre{640, 360};

struct SetirTest : ControlsWorld {
    SceneObject* holder = world.createObject("Holder", &canvas->transform());
    SceneObject* pic = nullptr;
    Setir* wheel = nullptr;

    SetirTest() {
        RectTransform* h = holder->addComponent<RectTransform>();
        h->anchorMin = {0, 0};
        h->anchorMax = {1, 1};
        h->sizeDelta = {0, 0};
        pic = world.createObject("Wheel", &holder->transform());
        RectTransform* rt = pic->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = kCentre;  // the pivot is the middle
        rt->sizeDelta = {300, 300};
        pic->addComponent<Image>();
        pic->addComponent<CanvasGroup>();
        pic->addComponent<EventTrigger>();
        wheel = pic->addComponent<Setir>();
    }
    float pictureAngle() const { return math::deltaAngle(0.0f, pic->transform().eulerAngles().z); }
    float alpha() const { return pic->getComponent<CanvasGroup>()->alpha; }
    // Touch down at one clock position and sweep by `sweep` degrees, 10 a frame; the finger
    // stays down. Returns the frames used.
    int sweep(float from, float degrees, float radius = 120.0f) {
        std::string s = touchAt(0, "down", kCentre, radius, from);
        const int n = static_cast<int>(std::fabs(degrees) / 10.0f);
        for (int i = 1; i <= n; ++i) s += touchAt(i, "move", kCentre, radius, from + degrees * i / n);
        play(s);
        step(n + 2);
        return n + 2;
    }
};

TEST_F(SetirTest, FirstEnablingTakesTheCentreTheOpacityAndTheTag) {
    EXPECT_EQ(wheel->wheelRect.get(), pic->getComponent<RectTransform>());
    EXPECT_EQ(wheel->eventTrigger.get(), pic->getComponent<EventTrigger>());
    EXPECT_EQ(wheel->setir.get(), pic->getComponent<Image>());
    EXPECT_EQ(wheel->wheelCenter, kCentre);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    EXPECT_EQ(world.findWithTag("Setir"), pic);
    EXPECT_FLOAT_EQ(wheel->maxAngle, 500.0f);
    EXPECT_FLOAT_EQ(wheel->wheelFreeSpeed, 10.0f);
    EXPECT_FLOAT_EQ(wheel->centerDeadZoneRadius, 5.0f);
    EXPECT_FLOAT_EQ(wheel->activeAlpha, 1.0f);
    EXPECT_TRUE(wheel->Interactable);
}

TEST_F(SetirTest, ReleasedAtTwentyFiveItUnwindsTenAFrameAndThePictureCatchesUpOnTheFourth) {
    wheel->wheelAngle = 25.0f;
    const float angles[] = {15, 5, 0, 0};
    const float pictures[] = {-15, -5, -5, 0};
    for (int f = 0; f < 4; ++f) {
        step();
        EXPECT_FLOAT_EQ(wheel->wheelAngle, angles[f]) << "frame " << f + 1;
        EXPECT_NEAR(pictureAngle(), pictures[f], 1e-3f) << "frame " << f + 1;
    }
    // The step is per frame, not per second: a long frame unwinds no further.
    wheel->wheelAngle = -500.0f;
    world.runFrames(1, 0.3);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, -490.0f);
    step(48);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, -10.0f);
    step();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
}

TEST_F(SetirTest, SteeringValueHasTwoDecimalsWithHalvesToEven) {
    struct Case {
        float angle, input;
        int whole;
    };
    const Case cases[] = {{62.5f, 0.12f, 62}, {187.5f, 0.38f, 187}, {-62.5f, -0.12f, -63}, {500, 1, 500},
                          {-500, -1, -500},   {250, 0.5f, 250},     {3, 0.01f, 3},         {0, 0, 0},
                          {-0.5f, -0.0f, -1}, {499.9f, 1, 499}};
    for (const Case& c : cases) {
        wheel->wheelAngle = c.angle;
        EXPECT_FLOAT_EQ(wheel->GetInput(), c.input) << c.angle;
        EXPECT_EQ(wheel->GetAngle(), c.whole) << c.angle;
    }
}

TEST_F(SetirTest, AClockwiseDragTurnsItRightOnBothHalves) {
    struct Case {
        float from, sweep;
        bool crosses;  // passes the vertical line through the centre
    };
    // Clock positions, clockwise positive: the right half, the left half, the other way on each,
    // across the top and across the bottom.
    const Case cases[] = {{5, 80, false},    {185, 80, false}, {95, -60, false},
                          {275, -70, false}, {305, 120, true}, {125, 110, true}};
    for (const Case& c : cases) {
        wheel->wheelAngle = 0.0f;
        std::string s = touchAt(0, "down", kCentre, 120, c.from);
        const int n = static_cast<int>(std::fabs(c.sweep) / 10.0f);
        for (int i = 1; i <= n; ++i) s += touchAt(i, "move", kCentre, 120, c.from + c.sweep * i / n);
        play(s);
        float last = 0.0f;
        for (int f = 0; f <= n; ++f) {
            step();
            EXPECT_GE(wheel->wheelAngle * math::sign(c.sweep), last * math::sign(c.sweep) - 0.01f)
                << "from " << c.from << " frame " << f;
            last = wheel->wheelAngle;
        }
        EXPECT_TRUE(wheel->isPressed());
        EXPECT_FLOAT_EQ(alpha(), 1.0f);
        EXPECT_NEAR(pictureAngle(), -wheel->wheelAngle, 0.01f);
        if (!c.crosses) {
            EXPECT_NEAR(wheel->wheelAngle, c.sweep, 0.05f) << "from " << c.from;
        } else {
            // The unsigned finger angle is compared across the line, so the one step that
            // straddles it counts only the difference: here 10 of the 120 are lost.
            EXPECT_NEAR(wheel->wheelAngle, c.sweep - 10.0f, 0.05f) << "from " << c.from;
        }
        play("0 touch up 1\n");
        step();
        EXPECT_FALSE(wheel->isPressed());
    }
}

TEST_F(SetirTest, TurningPastTheLockHoldsItThere) {
    sweep(95, 1440);  // four turns of the finger
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 500.0f);
    EXPECT_FLOAT_EQ(wheel->GetInput(), 1.0f);
    // Nothing was stored past the lock: the first turn back leaves it.
    std::string s;
    for (int i = 1; i <= 3; ++i) s += touchAt(i - 1, "move", kCentre, 120, 95 + 1440 - 10.0f * i);
    play(s);
    step(4);
    EXPECT_NEAR(wheel->wheelAngle, 470.0f, 0.05f);
}

TEST_F(SetirTest, TheDeadZoneKeepsTheAngleButRecordsTheFinger) {
    wheel->wheelAngle = 40.0f;
    play(
        "0 touch down 1 643 360\n"    // 3 px right of the centre: finger angle 90
        "1 touch move 1 640 357\n"    // 3 px below: 180, inside the dead zone
        "2 touch move 1 540 360\n");  // out to the left: 90 again
    step(2);
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 40.0f);
    EXPECT_FLOAT_EQ(wheel->wheelTempAngle, 180.0f);
    step();
    // From the bottom round to the left is a quarter turn clockwise; measured from where the
    // finger was last seen, inside the zone, not from where it went down.
    EXPECT_NEAR(wheel->wheelAngle, 130.0f, 0.01f);
}

TEST_F(SetirTest, ATapLetsGoAndOnlyAnInteractableWheelFollowsTheFinger) {
    play("0 mouse move 700 400\n0 mouse down left\n1 mouse up left\n");
    step();
    EXPECT_TRUE(wheel->isPressed());
    step(2);
    EXPECT_FALSE(wheel->isPressed());
    EXPECT_FLOAT_EQ(alpha(), 0.5f);

    wheel->Interactable = false;
    sweep(5, 90);
    EXPECT_TRUE(wheel->isPressed());
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    // Once it is interactable again it turns by how far the finger went since the wheel last
    // followed it, here since the press at five past.
    wheel->Interactable = true;
    play(touchAt(0, "move", kCentre, 120, 125));
    step(2);
    EXPECT_NEAR(wheel->wheelAngle, 120.0f, 0.05f);
}

TEST_F(SetirTest, AHiddenWheelLetsGoAndCentres) {
    sweep(5, 90);
    ASSERT_NEAR(wheel->wheelAngle, 90.0f, 0.05f);
    holder->setActive(false);  // the panel goes while the finger is still down
    EXPECT_FALSE(wheel->isPressed());
    EXPECT_FLOAT_EQ(wheel->GetInput(), 0.0f);
    play("0 touch up 1\n");
    step(2);
    holder->setActive(true);
    step(2);
    EXPECT_FALSE(wheel->isPressed());
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_NEAR(pictureAngle(), 0.0f, 1e-3f);
}

TEST_F(SetirTest, APressTakesTheCentreAgainAfterTheWheelMoved) {
    // Laid out again elsewhere (another screen size, the other hand) after its first enabling.
    pic->getComponent<RectTransform>()->anchoredPosition = {900, 300};
    std::string s = touchAt(0, "down", {900, 300}, 120, 185);
    for (int i = 1; i <= 9; ++i) s += touchAt(i, "move", {900, 300}, 120, 185 + 10.0f * i);
    play(s);
    step(11);
    EXPECT_EQ(wheel->wheelCenter, (Vector2{900, 300}));
    EXPECT_NEAR(wheel->wheelAngle, 90.0f, 0.05f);
}

TEST_F(SetirTest, BadSetUpsAreLoggedAndLeaveAStillWheel) {
    log::Capture cap;
    SceneObject* bare = world.createObject("Bare", &canvas->transform());
    Setir* lost = bare->addComponent<Setir>();
    EXPECT_EQ(cap.countContaining("no wheel picture"), 1);
    lost->wheelAngle = 0.0f;
    step(3);
    EXPECT_FLOAT_EQ(lost->GetInput(), 0.0f);

    // A picture without an opacity group or event component gets them.
    SceneObject* plain = world.createObject("Plain", &canvas->transform());
    plain->addComponent<RectTransform>();
    plain->addComponent<Image>();
    Setir* fixed = plain->addComponent<Setir>();
    EXPECT_NE(plain->getComponent<CanvasGroup>(), nullptr);
    EXPECT_NE(plain->getComponent<EventTrigger>(), nullptr);
    EXPECT_TRUE(fixed->eventTrigger);

    Setir* zero = world.createObject("Z")->addComponent<Setir>();
    zero->maxAngle = 0.0f;
    zero->wheelAngle = 100.0f;
    EXPECT_FLOAT_EQ(zero->GetInput(), 0.0f);
    wheel->maxAngle = -500.0f;  // a negative lock steers nowhere rather than to full lock
    wheel->isHold = true;
    wheel->touchPos = {700, 500};
    step();
    EXPECT_FLOAT_EQ(wheel->wheelAngle, 0.0f);
    EXPECT_FLOAT_EQ(wheel->GetInput(), 0.0f);
    EXPECT_EQ(world.faultCount(), 0u);
}

// The picture: a ring with spokes and hub, clear around and between them, soft edges.
TEST(SetirPicture, IsASteeringWheelWithTransparentSurroundings) {
    const int s = 256;
    TexturePtr t = controls::steeringWheelTexture(s);
    ASSERT_EQ(t->width(), s);
    ASSERT_EQ(t->height(), s);
    auto at = [&](float fx, float fy) { return t->getPixel(int(fx * s), int(fy * s)); };
    auto polar = [&](float clockDeg, float radius) {
        const float a = clockDeg * kDeg2Rad;
        return at(0.5f + radius * std::sin(a), 0.5f + radius * std::cos(a));
    };
    EXPECT_LT(at(0.02f, 0.02f).a, 0.01f);  // corners
    EXPECT_LT(at(0.98f, 0.98f).a, 0.01f);
    EXPECT_GT(at(0.5f, 0.5f).a, 0.99f);                                                              // hub
    for (float deg : {45.0f, 135.0f, 225.0f, 315.0f}) EXPECT_GT(polar(deg, 0.43f).a, 0.99f) << deg;  // rim
    for (float deg : {90.0f, 180.0f, 270.0f}) EXPECT_GT(polar(deg, 0.28f).a, 0.99f) << deg;          // spokes
    for (float deg : {0.0f, 45.0f, 315.0f}) EXPECT_LT(polar(deg, 0.28f).a, 0.5f) << deg;             // gaps
    const Color mark = polar(0, 0.43f);  // the orange top mark
    EXPECT_GT(mark.r, 0.8f);
    EXPECT_LT(mark.b, 0.3f);
    const Color rim = polar(180, 0.43f);
    EXPECT_LT(rim.r, 0.4f);
    int soft = 0;
    for (int x = 0; x < s; ++x) {
        const float a = t->getPixel(x, s / 2).a;
        soft += a > 0.05f && a < 0.95f;
    }
    EXPECT_GE(soft, 4);  // anti-aliased edges along a line through the middle
    // Left and right halves are alike in shape.
    int differ = 0;
    for (int y = 0; y < s; y += 4)
        for (int x = 0; x < s / 2; x += 4)
            differ += std::fabs(t->getPixel(x, y).a - t->getPixel(s - 1 - x, y).a) > 0.2f;
    EXPECT_LT(differ, 8);
    EXPECT_EQ(controls::steeringWheelTexture(s)->pixels(), t->pixels());
}

}  // namespace
}  // namespace ak::test
