// Keys, mouse, touches, tilt and axes sampled frame by frame from input scripts.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/AxisTouchButton.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TiltInput.h"

namespace ak {
namespace {

// Feeds scripted events to an InputSystem and checks what it reports after each world frame.
// Script lines begin with a frame number counted from the play() call, so the first step()
// afterwards shows frame 0, and a test can call play() again midway to start a new count. Every
// frame lasts kDt, and the expected touch times, axis ramps and roll angles are worked out from
// that 0.1 second. Later tests add recording and replay, and then components that take over an
// axis from the keyboard.
constexpr double kDt = 0.1;

struct InputFixture : ::testing::Test {
    World world;
    // world has to be declared before this member, because the initialiser already calls addSystem
    // on it. The world receives the owning pointer, so the reference is good only as long as world
    // lives.
    InputSystem& input = world.addSystem(std::make_unique<InputSystem>());

    void play(const char* script) { input.play(InputScript::parse(script)); }
    void step() { world.frame(kDt); }
};

using KeyTest = InputFixture;

TEST_F(KeyTest, DownHeldAndUpFallInTheirFrames) {
    play("0 key down c\n2 key up c\n");
    struct Want {
        bool down, held, up;
    };
    // The key goes down in frame 0 and up in frame 2. Held is already false in the frame that
    // reports up, and the fourth row shows that the up edge lasts a single frame.
    const Want frames[] = {
        {true, true, false}, {false, true, false}, {false, false, true}, {false, false, false}};
    for (const Want& w : frames) {
        step();
        EXPECT_EQ(input.getKeyDown("c"), w.down);
        EXPECT_EQ(input.getKey("c"), w.held);
        EXPECT_EQ(input.getKeyUp("c"), w.up);
    }
}

TEST_F(KeyTest, ATapWithinOneFrameIsStillSeenDownThenUp) {
    // Both events belong to frame 0, yet the release is held over to the second step. Applied
    // together they would cancel out, and code that polls once per frame would miss the tap.
    play("0 key down space\n0 key up space\n");
    step();
    EXPECT_TRUE(input.getKeyDown(keys::Space));
    EXPECT_TRUE(input.getKey(keys::Space));
    EXPECT_FALSE(input.getKeyUp(keys::Space));
    step();
    EXPECT_FALSE(input.getKey(keys::Space));
    EXPECT_TRUE(input.getKeyUp(keys::Space));
}

TEST_F(KeyTest, NamesCoverTheGameKeysAndUnknownOnesAreLoggedOnce) {
    for (const char* name :
         {"c",  "t",  "g",    "b",    "e",     "1", "2", "r", "space", "return",    "escape",
          "f1", "up", "down", "left", "right", "w", "a", "s", "d",     "left shift"}) {
        // Going from name to code and back must give the same spelling, so each name listed here
        // has to be the one keyName chooses for its code.
        auto code = keyFromName(name);
        ASSERT_TRUE(code) << name;
        EXPECT_EQ(keyName(*code), name);
    }
    // Lookup accepts a capital letter although keyName gives the name in lower case.
    EXPECT_EQ(*keyFromName("Escape"), keys::Escape);
    log::Capture cap;
    step();
    // Two different queries ask for the same unknown name, and together they may log only one
    // line.
    EXPECT_FALSE(input.getKey("hyperspace"));
    EXPECT_FALSE(input.getKeyDown("hyperspace"));
    EXPECT_EQ(cap.countContaining("'hyperspace' is not known"), 1);
}

TEST_F(KeyTest, LosingTheFocusLetsGoOfEverything) {
    play("0 key down w\n0 mouse down right\n2 release all\n");
    step();
    step();
    EXPECT_TRUE(input.getKey("w"));
    EXPECT_TRUE(input.getMouseButton(1));
    // The third step reaches frame 2. Keys and buttons let go by "release all" still report their
    // up edge, as an ordinary release would.
    step();
    EXPECT_FALSE(input.getKey("w"));
    EXPECT_TRUE(input.getKeyUp("w"));
    EXPECT_TRUE(input.getMouseButtonUp(1));
}

TEST(InputScriptTest, BadLinesAreLoggedWithTheirNumberAndSkipped) {
    log::Capture cap;
    InputScript s = InputScript::parse(
        "# a comment\n"
        "0 key down up\n"
        "1 key down warpdrive\n"
        "x mouse move 1 2\n"
        "2 touch down 3 10\n"
        "3 touch down 3 10 20   # trailing comment\n"
        "4 wobble\n",
        "test.script");
    EXPECT_EQ(s.errorCount(), 4);
    ASSERT_EQ(s.events().size(), 2u);
    EXPECT_EQ(s.events()[1].frame, 3);
    EXPECT_EQ(s.events()[1].event, InputEvent::touch(InputEvent::Kind::TouchDown, 3, 10, 20));
    EXPECT_TRUE(cap.contains("test.script line 3: unknown key name 'warpdrive'"));
    EXPECT_TRUE(cap.contains("test.script line 4"));
    EXPECT_TRUE(cap.contains("test.script line 7: unknown event 'wobble'"));
}

TEST(InputScriptTest, AMissingFileIsLoggedAndGivesNothing) {
    log::Capture cap;
    EXPECT_FALSE(InputScript::load("/nonexistent/drive.script"));
    EXPECT_TRUE(cap.contains("cannot be read"));
}

using TouchTest = InputFixture;

TEST_F(TouchTest, TheMouseIsOneFinger) {
    play("0 mouse move 100 50\n1 mouse down left\n2 mouse move 130 50\n4 mouse up left\n");
    step();
    // Moving the mouse with no button held makes no touch.
    EXPECT_EQ(input.touchCount(), 0);
    step();
    ASSERT_EQ(input.touchCount(), 1);
    Touch t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 50));
    EXPECT_TRUE(t.fromMouse);
    step();
    t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    // Measured from the position where the button went down: 130 - 100 = 30.
    EXPECT_EQ(t.deltaPosition, Vector2(30, 0));
    EXPECT_NEAR(t.deltaTime, 0.1f, 1e-6f);
    step();
    // Frame 3 has no event, so the finger stays listed with a zero delta instead of repeating the
    // last movement.
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vector2(0, 0));
    step();
    // An ended touch is still listed for the frame of its release and is gone in the next one.
    EXPECT_EQ(input.getTouch(0).phase, TouchPhase::Ended);
    step();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(TouchTest, FingersAreNumberedFromZeroAndTheMouseTakesItsTurn) {
    play(
        "0 mouse move 5 5\n0 mouse down left\n1 touch down 4711 300 200\n2 mouse up left\n"
        "4 touch down 99 10 10\n");
    step();
    step();
    ASSERT_EQ(input.touchCount(), 2);
    // Numbers are handed out in order of touching: the mouse came first and has 0, and the finger
    // the device calls 4711 gets 1.
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_FALSE(input.getTouch(1).fromMouse);
    step();
    step();
    // The mouse's touch ended in frame 2, so by frame 3 only the finger is left, and it keeps its
    // number 1.
    ASSERT_EQ(input.touchCount(), 1);
    step();
    // The mouse's number is free again and goes to the next finger down.
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.touchById(0)->position, Vector2(10, 10));
    EXPECT_EQ(input.touchById(1)->position, Vector2(300, 200));
}

TEST_F(TouchTest, DeltaTimeIsTheTimeBetweenChanges) {
    play("0 touch down 1 0 0\n1 touch move 1 10 0\n4 touch move 1 20 0\n");
    // The moves fall in frames 1 and 4, three frames apart, so deltaTime is 3 * 0.1 = 0.3. The
    // delta is 20 - 10 = 10, counted from the previous move and not from where the finger landed.
    for (int i = 0; i < 5; ++i) step();
    const Touch& t = input.getTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_NEAR(t.deltaTime, 0.3f, 1e-6f);
    EXPECT_EQ(t.deltaPosition, Vector2(10, 0));
}

TEST_F(TouchTest, ATouchAskedForOutOfRangeIsBlankAndLogged) {
    log::Capture cap;
    step();
    // The blank touch has number 0, which a real finger can also have, so callers should check
    // touchCount() rather than the number.
    EXPECT_EQ(input.getTouch(3).fingerId, 0);
    EXPECT_TRUE(cap.contains("touch 3 asked for"));
}

using AxisTest = InputFixture;

TEST_F(AxisTest, KeyboardAxesRampAndRawIsExact) {
    play("0 key down right\n4 key up right\n");
    // The axis moves 3 units a second, or 0.3 a frame. The fourth step would reach 1.2 and is held
    // at 1; after the release in frame 4 it falls by 0.3 a frame.
    const float want[] = {0.3f, 0.6f, 0.9f, 1.0f, 0.7f, 0.4f};
    for (float w : want) {
        step();
        EXPECT_NEAR(input.getAxis("Horizontal"), w, 1e-5f);
    }
    // The smoothed value is still 0.4 from the first script here, while the raw one goes straight
    // to -1.
    play("0 key down left\n");
    step();
    EXPECT_EQ(input.getAxisRaw("Horizontal"), -1.0f);
}

TEST_F(AxisTest, ReversingSnapsThroughZeroAndJumpIsImmediate) {
    play("0 key down d\n3 key up d\n3 key down a\n3 key down space\n");
    for (int i = 0; i < 3; ++i) step();
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.9f, 1e-5f);
    step();
    // The opposite key first resets 0.9 to zero and then takes one 0.3 step. Without the reset the
    // value would be 0.9 - 0.3 = 0.6.
    EXPECT_NEAR(input.getAxis("Horizontal"), -0.3f, 1e-5f);
    EXPECT_EQ(input.getAxis("Jump"), 1.0f);
}

TEST_F(AxisTest, StickOutsideTheDeadZoneAndMouseMovement) {
    play("0 pad axis lefty -1\n0 mouse move 100 100\n1 mouse move 150 80\n2 pad axis lefty 0.1\n");
    step();
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);  // stick up is Vertical +1
    step();
    // Mouse axes read a tenth of the pixels moved: 50 across gives 5 and 80 - 100 = -20 gives -2.
    EXPECT_NEAR(input.getAxis("Mouse X"), 5.0f, 1e-5f);
    EXPECT_NEAR(input.getAxis("Mouse Y"), -2.0f, 1e-5f);
    step();
    // The stick now rests at 0.1, inside the dead zone, so it reads exactly zero. The mouse did
    // not move in this frame, so its axis drops back as well.
    EXPECT_EQ(input.getAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.getAxis("Mouse X"), 0.0f);
}

TEST_F(AxisTest, UnknownAxesReadZeroWithOneLogLine) {
    log::Capture cap;
    step();
    EXPECT_EQ(input.getAxis("Throttle"), 0.0f);
    EXPECT_EQ(input.getAxisRaw("Throttle"), 0.0f);
    EXPECT_EQ(cap.countContaining("axis 'Throttle' is not known"), 1);
}

TEST(RecordingTest, AReplayGivesTheSameStatesFrameByFrame) {
    const char* script =
        "0 key down up\n1 mouse move 10 10\n1 mouse down left\n2 mouse move 40 12\n3 touch down 8 500 300\n"
        "3 touch up 8\n4 key up up\n4 key down left\n5 mouse up left\n6 tilt 0.2 -0.9 -0.3\n7 pad down a\n"
        "8 wheel 0 2\n9 key up left\n10 text %2Fhome%2Fa%20b%23%C3%A9.png\n";
    // Keeps a copy of the whole input state after each frame, so two runs can be compared frame by
    // frame.
    auto run = [](InputSystem& in, World& w, int frames) {
        std::vector<InputFrame> states;
        for (int i = 0; i < frames; ++i) {
            w.frame(kDt);
            states.push_back(in.frame());
        }
        return states;
    };
    World a;
    InputSystem& inA = a.addSystem(std::make_unique<InputSystem>());
    a.runFrames(3, kDt);  // the recording starts in the middle of a run
    inA.startRecording();
    InputScript original = InputScript::parse(script);
    // Feed the script as live events would come, frame by frame.
    std::vector<InputFrame> live;
    // Twelve frames cover the script's last event in frame 10 and one frame after it. Events are
    // queued before the frame that should see them.
    for (int f = 0; f < 12; ++f) {
        for (const ScriptedEvent& e : original.events())
            if (e.frame == f) inA.queueEvent(e.event);
        a.frame(kDt);
        live.push_back(inA.frame());
    }
    InputScript recorded = inA.stopRecording();
    // Recording began after three frames, so equality also shows that recorded frame numbers count
    // from startRecording() and not from the start of the world.
    EXPECT_EQ(recorded, original);

    // Through text and back, then replayed in a fresh world.
    World b;
    InputSystem& inB = b.addSystem(std::make_unique<InputSystem>());
    inB.play(InputScript::parse(recorded.toText()));
    EXPECT_EQ(run(inB, b, 12), live);
    // The state comparison would also pass if both runs had ignored the events, so these checks
    // make sure touches and text really arrived.
    EXPECT_TRUE(
        std::any_of(live.begin(), live.end(), [](const InputFrame& f) { return !f.touches.empty(); }));
    // Script text is percent-encoded, because a plain space would split the field and a # would
    // begin a comment.
    EXPECT_TRUE(std::any_of(live.begin(), live.end(),
                            [](const InputFrame& f) { return f.text == "/home/a b#\xC3\xA9.png"; }));
}

TEST_F(InputFixture, LiveEventsWaitWhileAScriptPlays) {
    play("1 key down e\n");
    // Queued before the first step, the live q would show at once if it were not held back while
    // the script runs.
    input.queueEvent(InputEvent::key(InputEvent::Kind::KeyDown, 'q'));
    step();
    step();
    EXPECT_FALSE(input.getKey("q"));
    EXPECT_TRUE(input.getKey("e"));
    // Playback is over once the script's last frame, here frame 1, has been run.
    EXPECT_FALSE(input.playing());
}

using VirtualAxisTest = InputFixture;

struct Pedals {
    AxisTouchButton *left, *right, *forward, *back;
};

Pedals makeControls(World& world) {
    SceneObject* o = world.createObject("Controls");
    // The fields are filled in while the button is disabled, so it is enabled with its final axis
    // name and value. All buttons are children of one object, which lets a test hide them
    // together.
    auto button = [&](const char* axis, float v) {
        AxisTouchButton* b = world.createObject(std::string(axis) + std::to_string(v), &o->transform())
                                 ->addComponent<AxisTouchButton>();
        b->setEnabled(false);
        b->axisName = axis;
        b->axisValue = v;
        b->setEnabled(true);
        return b;
    };
    // The order must match the fields of Pedals: left, right, forward, back.
    return {button("Horizontal", -1), button("Horizontal", 1), button("Vertical", 1), button("Vertical", -1)};
}

TEST_F(VirtualAxisTest, DesktopKeysPressTheOnScreenButtonsWithExactValues) {
    Pedals p = makeControls(world);
    // Frame by frame: which keys are held, and the exact axis values that must come out.
    play(
        "0 key down right\n1 key up right\n1 key down a\n2 key down up\n3 key down s\n4 key up a\n"
        "4 key up up\n4 key up s\n5 key down w\n");
    struct Want {
        float horizontal, vertical;
    };
    // Frame 1 swaps right for left, and in frame 3 up and s are held together, so +1 and -1 cancel
    // to 0. Each value is complete in its own frame, since on-screen buttons skip the keyboard
    // ramp.
    const Want frames[] = {{1, 0}, {-1, 0}, {-1, 1}, {-1, 0}, {0, 0}, {0, 1}};
    for (const Want& w : frames) {
        step();
        EXPECT_EQ(input.getAxis("Horizontal"), w.horizontal);
        EXPECT_EQ(input.getAxisRaw("Horizontal"), w.horizontal);
        EXPECT_EQ(input.getAxis("Vertical"), w.vertical);
    }
    EXPECT_TRUE(p.forward->isPressed());
    EXPECT_FALSE(p.back->isPressed());
}

TEST_F(VirtualAxisTest, WithoutButtonsTheEngineAxisAnswers) {
    Pedals p = makeControls(world);
    play("0 key down right\n");
    step();
    EXPECT_EQ(input.getAxis("Horizontal"), 1.0f);
    // The steering buttons hidden: the same key now reads through the smoothed engine axis.
    p.left->object().transform().parent()->object().setActive(false);
    EXPECT_FALSE(input.isVirtualAxis("Horizontal"));
    // No frame has run since the buttons were hidden. The engine axis had already taken its first
    // 0.3 step while the buttons were answering for it.
    EXPECT_NEAR(input.getAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(input.getEngineAxisRaw("Horizontal"), 1.0f);
}

TEST_F(VirtualAxisTest, TiltStandsInWithKeysOrComesFromTheSensor) {
    SceneObject* car = world.createObject("Car");
    TiltInput* tilt = car->addComponent<TiltInput>();
    play("0 key down right\n2 key up right\n");
    step();
    step();
    // Two frames of 90 degrees a second: rolled 18 degrees right.
    EXPECT_NEAR(tilt->rollAngle(), 18.0f, 1e-3f);
    // Full steering is reached at 25 degrees, so 18 degrees gives 0.72.
    EXPECT_NEAR(input.getAxis("Horizontal"), 18.0f / 25.0f, 1e-4f);
    step();
    // With the key up, the roll returns at the same 90 degrees a second: 18 - 9 = 9.
    EXPECT_NEAR(tilt->rollAngle(), 9.0f, 1e-3f);

    // A device leaning back 40 degrees and rolled 30 to the left reads the full left.
    const float r = -30 * kDeg2Rad, back = 40 * kDeg2Rad;
    // The x part is sin(-30°) = -0.5, and the other two together have length cos(30°), about
    // 0.866, however far the device leans back. The roll can therefore be found without the lean
    // disturbing it.
    InputScript s;
    s.add(0, InputEvent::tilt(std::sin(r), -std::cos(r) * std::cos(back), -std::cos(r) * std::sin(back)));
    input.play(s);
    step();
    EXPECT_NEAR(tilt->rollAngle(), -30.0f, 1e-3f);
    // -30 / 25 would be -1.2, so the axis is held at -1.
    EXPECT_EQ(input.getAxis("Horizontal"), -1.0f);
    // Disabling the component gives the axis back, just as hiding the buttons does.
    tilt->setEnabled(false);
    EXPECT_FALSE(input.isVirtualAxis("Horizontal"));
}

}  // namespace
}  // namespace ak
