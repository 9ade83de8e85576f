// The animator's state machine: transitions from parameters and exit times, normalized time,
// play, blending, speed, bad names and copies.
#include <cmath>

#include "AnimationTestSupport.h"
#include "platform/scene/Reflect.h"

using namespace ak;
using ak::test::AnimationWorld;
using ak::test::controllerFrom;

namespace {

// Idle comes first and is the state an animator starts in. The durations of 0 make a change
// complete within one frame, with no blend to wait for. Jump can be entered from any state and
// leaves by itself at its end, while Reverse has no way out. Run needs Speed above 0.5 and gives
// way below 0.5, so at exactly 0.5 neither edge fires.
const char* kMachine = R"({
  "parameters": [
    {"name": "Moving", "type": "bool"},
    {"name": "Speed", "type": "float"},
    {"name": "Jump", "type": "trigger"},
    {"name": "Gear", "type": "int", "default": 1}
  ],
  "layers": [{
    "name": "Base",
    "states": [
      {"name": "Idle", "length": 1, "loop": true, "transitions": [
        {"to": "Walk", "conditions": [{"parameter": "Moving", "mode": "true"}], "duration": 0},
        {"to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "value": 0.5}], "duration": 0},
        {"to": "Reverse", "conditions": [{"parameter": "Gear", "mode": "equals", "value": -1}], "duration": 0}
      ]},
      {"name": "Walk", "length": 1, "loop": true, "transitions": [
        {"to": "Idle", "conditions": [{"parameter": "Moving", "mode": "false"}], "duration": 0}
      ]},
      {"name": "Run", "length": 1, "loop": true, "transitions": [
        {"to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "value": 0.5}], "duration": 0}
      ]},
      {"name": "Reverse", "length": 1, "loop": true},
      {"name": "Jump", "length": 0.5, "transitions": [{"to": "Idle", "exitTime": 1, "duration": 0}]}
    ],
    "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}], "duration": 0}]
  }]
})";

std::string current(const Animator& a, int layer = 0) {
    return a.currentStateInfo(layer).name;
}

class AnimatorTest : public AnimationWorld {};

TEST_F(AnimatorTest, BoolParameterDrivesTransitionsBothWays) {
    Animator* a = makeAnimator(kMachine);
    // With Moving still false and the other parameters at their defaults, no condition out of Idle
    // holds.
    frames(3);
    EXPECT_EQ(current(*a), "Idle");
    a->setBool("Moving", true);
    EXPECT_EQ(current(*a), "Idle") << "transitions are taken in the animate step, not by the setter";
    frames(1);
    EXPECT_EQ(current(*a), "Walk");
    EXPECT_TRUE(a->getBool("Moving"));
    // Walk stays while the bool is true, since a bool is not used up by the transition it allows,
    // unlike a trigger.
    frames(5);
    EXPECT_EQ(current(*a), "Walk");
    a->setBool("Moving", false);
    frames(1);
    EXPECT_EQ(current(*a), "Idle");
}

TEST_F(AnimatorTest, FloatGreaterThanFiresOnlyAboveTheThreshold) {
    struct Case {
        float speed;
        const char* expected;
    } cases[] = {{0.0f, "Idle"}, {0.4f, "Idle"}, {0.5f, "Idle"}, {0.5001f, "Run"}, {7.0f, "Run"}};
    // The cases close in on the limit from both sides: 0.5 itself must stay in Idle, while 0.5001
    // is enough for Run.
    for (const Case& c : cases) {
        // A new animator for each case keeps a Run reached earlier from carrying over into the
        // next speed.
        Animator* a = makeAnimator(kMachine);
        a->setFloat("Speed", c.speed);
        frames(1);
        EXPECT_EQ(current(*a), c.expected) << "Speed " << c.speed;
        EXPECT_FLOAT_EQ(a->getFloat("Speed"), c.speed);
    }
}

TEST_F(AnimatorTest, IntegerEqualityComparesWholeNumbers) {
    Animator* a = makeAnimator(kMachine);
    EXPECT_EQ(a->getInteger("Gear"), 1) << "the default from the file";
    // Neither the default 1 nor 0 equals -1, so Idle holds until the exact value is set.
    a->setInteger("Gear", 0);
    frames(2);
    EXPECT_EQ(current(*a), "Idle");
    a->setInteger("Gear", -1);
    frames(1);
    EXPECT_EQ(current(*a), "Reverse");
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsConsumed) {
    Animator* a = makeAnimator(kMachine);
    a->setTrigger("Jump");
    // A trigger reads as a bool: true while it is waiting to be used.
    EXPECT_TRUE(a->getBool("Jump"));
    frames(1);
    EXPECT_EQ(current(*a), "Jump");
    EXPECT_FALSE(a->getBool("Jump")) << "the transition that used the trigger consumed it";
    // Jump lasts 0.5 s and leaves at its end; with the trigger spent it is not entered again.
    frames(5);
    EXPECT_EQ(current(*a), "Idle");
    // The transition from any state could fire in each of these frames, so a trigger left set
    // would show up as another Jump.
    frames(20);
    EXPECT_EQ(current(*a), "Idle");

    // A trigger reset before the animate step fires nothing.
    a->setTrigger("Jump");
    // The transition is only looked for in the next frame, so taking the trigger back before then
    // leaves nothing to act on.
    a->resetTrigger("Jump");
    frames(1);
    EXPECT_EQ(current(*a), "Idle");
}

TEST_F(AnimatorTest, ExitTimeFiresOnTheFrameTheNormalizedTimePassesIt) {
    Animator* a = makeAnimator(R"({"layers": [{"name": "Base", "states": [
        {"name": "A", "length": 1, "loop": true, "transitions": [{"to": "B", "exitTime": 0.75, "duration": 0}]},
        {"name": "B", "length": 1, "loop": true}]}]})");
    // With a length of 1 s each frame adds 0.1. Seven frames reach 0.7, short of 0.75, and the
    // eighth steps over it to 0.8.
    frames(7);
    EXPECT_EQ(current(*a), "A");
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.7f, 1e-5f);
    frames(1);
    EXPECT_EQ(current(*a), "B");
    // The 0.05 by which A overshot the exit time is not handed on to B.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.0f, 1e-6f) << "B starts at its offset, 0";
}

TEST_F(AnimatorTest, ExitTimeBelowOneComesRoundEachCycleAndAboveOneOnce) {
    const char* json = R"({"parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "length": 1, "loop": true, "transitions": [
          {"to": "B", "exitTime": 0.5, "conditions": [{"parameter": "Go", "mode": "true"}], "duration": 0}]},
        {"name": "Late", "length": 1, "loop": true, "transitions": [
          {"to": "B", "exitTime": 1.5, "conditions": [{"parameter": "Go", "mode": "true"}], "duration": 0}]},
        {"name": "B", "length": 1, "loop": true}]}]})";
    // The condition holds only after 0.5 has passed: nothing until 1.5 comes round.
    Animator* a = makeAnimator(json);
    // At 0.7 the first chance, at 0.5, has gone by while Go was false. Seven more frames reach
    // 1.4, and the fifteenth arrives at 1.5, which is 0.5 in the second cycle.
    frames(7);
    a->setBool("Go", true);
    frames(7);
    EXPECT_EQ(current(*a), "A") << "at t = 1.4 the exit time has not come round again";
    frames(1);
    EXPECT_EQ(current(*a), "B");

    // An exit time of 1.5 missed once is never met again.
    Animator* late = makeAnimator(json);
    // Late is not the starting state and nothing leads to it, so it has to be played directly.
    late->play("Late");
    // Twenty frames reach 2.0, already past 1.5. Thirty more with Go set end at 5.0, crossing 2.5,
    // 3.5 and 4.5 without leaving, since an exit time above 1 does not repeat with the cycle.
    frames(20);
    late->setBool("Go", true);
    frames(30);
    EXPECT_EQ(current(*late), "Late");
    EXPECT_NEAR(late->currentStateInfo(0).normalizedTime, 5.0f, 1e-4f);
}

TEST_F(AnimatorTest, NormalizedTimeGrowsPastOneLoopingOrNot) {
    for (bool loop : {true, false}) {
        Animator* a = makeAnimator(std::string(R"({"layers": [{"name": "Base", "states": [
            {"name": "S", "length": 2, "loop": )") +
                                   (loop ? "true" : "false") + "}]}]}");
        // 25 frames of 0.2 s make 5 s, which is 2.5 times the length of 2 s. The whole part counts
        // the rounds, and a state that does not loop goes on counting in the same way.
        frames(25, 0.2);
        AnimatorStateInfo info = a->currentStateInfo(0);
        EXPECT_TRUE(info.isName("S"));
        // A state answers to its plain name and to the layer's name, a dot and its own name; the
        // hash below is taken from the plain name.
        EXPECT_TRUE(info.isName("Base.S"));
        EXPECT_TRUE(info.isNameHash(AnimatorController::hashName("S")));
        EXPECT_FALSE(info.isName("T"));
        EXPECT_NEAR(info.normalizedTime, 2.5f, 1e-4f) << (loop ? "looping" : "once");
        EXPECT_FLOAT_EQ(info.length, 2.0f);
        EXPECT_EQ(info.loop, loop);
    }
}

TEST_F(AnimatorTest, PlayStartsStatesAndRestartsOnlyWhenGivenATime) {
    Animator* a = makeAnimator(kMachine);
    frames(3);
    // Already current: the default time carries on.
    a->play("Idle");
    // Three frames gave 0.3, and a restart would have put it back to 0.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.3f, 1e-5f);
    // A given time restarts even the current state, at once.
    a->play("Idle", 0, 0.0f);
    // No frame has run since play(), so the time was set inside the call and can be compared
    // exactly.
    EXPECT_EQ(a->currentStateInfo(0).normalizedTime, 0.0f);
    frames(1);
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.1f, 1e-5f);
    // Another state without a time starts from its beginning; with one, there.
    a->play("Walk");
    // play() switches at once, while a parameter only acts in the next animate step.
    EXPECT_EQ(current(*a), "Walk");
    EXPECT_EQ(a->currentStateInfo(0).normalizedTime, 0.0f);
    a->play("Run", 0, 0.5f);
    EXPECT_EQ(current(*a), "Run");
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.5f, 1e-6f);
    // This moves the time within the current state, so Run stays current.
    a->setNormalizedTime(0, 0.25f);
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.25f, 1e-6f);
    // The overload that takes a hash finds the same state as the one that takes its name.
    a->play(AnimatorController::hashName("Walk"), 0, 0.75f);
    EXPECT_EQ(current(*a), "Walk");
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.75f, 1e-6f);
}

TEST_F(AnimatorTest, PlayWithBadInputLogsAndStaysSafe) {
    Animator* a = makeAnimator(kMachine);
    frames(2);
    log::Capture cap;
    // Two identical calls give one message, so a bad name used each frame does not fill the log.
    a->play("Nowhere");
    a->play("Nowhere");
    EXPECT_EQ(cap.countContaining("no state \"Nowhere\""), 1);
    EXPECT_EQ(current(*a), "Idle");
    // The machine has one layer, number 0. The state name is valid here, but the call is still
    // ignored as a whole.
    a->play("Walk", 4);
    EXPECT_TRUE(cap.contains("has no layer 4"));
    EXPECT_EQ(current(*a), "Idle");
    // Only the time is refused: the state does change, and it starts from its beginning.
    a->play("Walk", 0, std::nanf(""));
    EXPECT_TRUE(cap.contains("is not a time"));
    EXPECT_EQ(current(*a), "Walk");
    EXPECT_EQ(a->currentStateInfo(0).normalizedTime, 0.0f);
    // Asking about a layer that does not exist returns an info marked invalid, so callers can test
    // valid before using the rest.
    EXPECT_FALSE(a->currentStateInfo(3).valid);
    frames(1);
    // A NaN that had slipped into the time would survive each addition, so the check is repeated
    // after a frame.
    EXPECT_TRUE(std::isfinite(a->currentStateInfo(0).normalizedTime));
}

TEST_F(AnimatorTest, TransitionBlendsOverItsDurationAndReportsBothStates) {
    Animator* a = makeAnimator(R"({"parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "length": 1, "loop": true, "transitions": [
          {"to": "B", "conditions": [{"parameter": "Go", "mode": "true"}], "duration": 0.4, "offset": 0.1}]},
        {"name": "B", "length": 2, "loop": true}]}]})");
    frames(2);
    a->setBool("Go", true);
    // A moves from 0.2 to 0.3 in this frame, and then the blend begins. B stands at its offset of
    // 0.1 and has not advanced yet.
    frames(1);
    ASSERT_TRUE(a->isInTransition(0));
    EXPECT_EQ(current(*a), "A") << "the state being left stays current during the blend";
    EXPECT_EQ(a->nextStateInfo(0).name, "B");
    EXPECT_NEAR(a->nextStateInfo(0).normalizedTime, 0.1f, 1e-6f);
    // Three frames are 0.3 s of the 0.4 s blend, so both states are still active, and A has gone
    // on from 0.3 to 0.6.
    frames(3);
    EXPECT_TRUE(a->isInTransition(0));
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.6f, 1e-5f) << "the source keeps its own time";
    // The fourth frame completes the 0.4 s, and B becomes the current state.
    frames(1);
    EXPECT_FALSE(a->isInTransition(0));
    EXPECT_EQ(current(*a), "B");
    // B ran during the whole blend. Its length is 2 s, so 0.4 s adds 0.2 to the offset and gives
    // 0.3.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.1f + 0.4f / 2.0f, 1e-5f);
    EXPECT_FALSE(a->nextStateInfo(0).valid);
}

TEST_F(AnimatorTest, SpeedAndSpeedParameterScaleTime) {
    const char* json = R"({"parameters": [{"name": "Mult", "type": "float", "default": 1}],
      "layers": [{"name": "Base", "states": [{"name": "S", "length": 1, "loop": true, "speed": 0.5,
                                              "speedParameter": "Mult"}]}]})";
    Animator* a = makeAnimator(json);
    a->speed = 2.0f;
    a->setFloat("Mult", 3.0f);
    frames(5);
    // Five frames are 0.5 s. The animator's 2, the parameter's 3 and the state's own 0.5 multiply
    // to 3, which gives 1.5.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.5f * 2.0f * 3.0f * 0.5f, 1e-5f);
    // The reported speed is the state's 0.5 times the parameter's 3. The animator's own factor of
    // 2 is not part of it.
    EXPECT_FLOAT_EQ(a->currentStateInfo(0).speed, 1.5f);

    log::Capture cap;
    // A NaN speed would make the time NaN for good, so the step is dropped and the time stays at
    // 1.5.
    a->speed = std::nanf("");
    frames(3);
    EXPECT_TRUE(cap.contains("is not a finite step"));
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 1.5f, 1e-5f) << "holds still";

    a->speed = 1.0f;
    a->setEnabled(false);
    frames(3);
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 1.5f, 1e-5f) << "a disabled animator does not advance";
    a->setEnabled(true);
    frames(1);
    // The three disabled frames are not made up for. One frame at speed 1 adds 0.1 times 1.5, from
    // 1.5 to 1.65.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 1.65f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownNamesAndWrongKindsAreLoggedOnceAndIgnored) {
    Animator* a = makeAnimator(kMachine);
    log::Capture cap;
    // Repeating both bad calls shows that each complaint is logged once, although the two faults
    // alternate.
    for (int i = 0; i < 3; ++i) {
        a->setFloat("Nope", 1.0f);
        a->setBool("Speed", true);
    }
    // Reading an unknown parameter gives zero or false, so callers need no check of their own.
    EXPECT_EQ(a->getFloat("Nope"), 0.0f);
    EXPECT_FALSE(a->getBool("Nope"));
    EXPECT_EQ(cap.countContaining("no parameter \"Nope\""), 1);
    EXPECT_EQ(cap.countContaining("\"Speed\" is a float, not a bool"), 1);
    EXPECT_TRUE(cap.contains("Animator on \"Figure\""));
    EXPECT_FALSE(a->hasParameter("Nope"));
    EXPECT_TRUE(a->hasParameter("Speed"));

    a->setFloat("Speed", 0.25f);
    // A value that is not finite leaves the last good one in place, so 0.25 can still be read.
    a->setFloat("Speed", std::nanf(""));
    EXPECT_TRUE(cap.contains("not a finite number"));
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.25f);

    // No controller at all: every call is a logged no-op.
    Animator* bare = world.createObject("Bare")->addComponent<Animator>();
    // Without a controller these calls and the frame have nothing to work on; the message names
    // the object so that it can be found in the scene.
    bare->setBool("Moving", true);
    bare->play("Idle");
    frames(1);
    EXPECT_TRUE(cap.contains("Animator on \"Bare\": has no controller"));
    EXPECT_FALSE(bare->currentStateInfo(0).valid);
}

TEST_F(AnimatorTest, LayerMinusOnePlaysOnTheFirstLayerThatHasTheState) {
    Animator* a = makeAnimator(R"({"layers": [
        {"name": "Body", "states": [{"name": "Stand", "length": 1}]},
        {"name": "Arms", "weight": 0.5, "states": [{"name": "Rest", "length": 1}, {"name": "Wave", "length": 1}]}]})");
    // Asserted, because the lines below read layer 1.
    ASSERT_EQ(a->layerCount(), 2);
    EXPECT_EQ(a->layerIndex("Arms"), 1);
    EXPECT_FLOAT_EQ(a->layerWeight(1), 0.5f);
    // play() without a layer searches them in order. Only Arms has Wave, so Body, the first layer,
    // stays in Stand.
    a->play("Wave");
    EXPECT_EQ(current(*a, 0), "Stand");
    EXPECT_EQ(current(*a, 1), "Wave");
    EXPECT_EQ(a->currentStateInfo(1).fullPath, "Arms.Wave");
}

TEST_F(AnimatorTest, CopyFromTemplateSharesTheControllerAndStartsFresh) {
    auto ctl = controllerFrom(kMachine);
    SceneObject* tmpl = world.createTemplate("Walker");
    Animator* original = tmpl->addComponent<Animator>();
    original->controller = ctl;
    original->speed = 1.5f;
    // The template is put well away from its defaults in both state and parameters, so that
    // anything carried over would show in the copy.
    original->play("Run", 0, 0.7f);
    original->setFloat("Speed", 9.0f);

    SceneObject* copy = world.instantiate(*tmpl, Vector3{}, Quaternion::identity());
    Animator* a = copy->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // The pointers are equal: both animators use one controller object and keep only their playing
    // state to themselves.
    EXPECT_EQ(a->controller, ctl);
    EXPECT_FLOAT_EQ(a->speed, 1.5f);
    EXPECT_EQ(current(*a), "Idle");
    EXPECT_EQ(a->getFloat("Speed"), 0.0f);
    // If Speed had been copied as 9, the condition above 0.5 would send the copy to Run in this
    // very frame.
    frames(1);
    EXPECT_EQ(current(*a), "Idle") << "the template's parameters did not travel";
    EXPECT_EQ(current(*original), "Run") << "and the template is untouched";
}

TEST_F(AnimatorTest, ReplacingTheControllerStartsItsDefaults) {
    Animator* a = makeAnimator(kMachine);
    a->play("Run");
    a->controller = controllerFrom(R"({"layers": [{"name": "Base", "defaultState": "Two",
        "states": [{"name": "One", "length": 1}, {"name": "Two", "length": 1}]}]})");
    // No frame has run since the assignment, so the query itself must notice the new controller.
    // The named default wins over the first state in the list.
    EXPECT_EQ(current(*a), "Two");
    frames(2);
    // Time counts from the start of the new controller: two frames of 0.1 s in a 1 s state.
    EXPECT_NEAR(a->currentStateInfo(0).normalizedTime, 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, ControllerBuiltInCodeIsCheckedBeforeItRuns) {
    auto ctl = std::make_shared<AnimatorController>();
    ctl->name = "handmade";
    ctl->parameters.push_back({"Go", ParameterType::Bool});
    AnimatorLayer empty;
    empty.name = "Empty";
    AnimatorLayer base;
    base.name = "Base";
    AnimatorState a, b;
    a.name = "A";
    b.name = "B";
    // A length that is not a number would spoil each normalized time divided by it; the last check
    // of this test covers that.
    b.length = std::nanf("");
    AnimatorTransition sound, missingState, missingParam, wrongMode;
    // One good transition is copied three times, and each copy gets a single fault, so each fault
    // has to be found on its own.
    sound.to = 1;
    sound.duration = 0;
    sound.conditions.push_back({0, ConditionMode::True, 0});
    missingState = sound;
    // States are addressed by index, and this layer has only 0 and 1.
    missingState.to = 7;
    missingParam = sound;
    // Parameters are addressed by index too, and this controller has just one.
    missingParam.conditions[0].parameter = 3;
    wrongMode = sound;
    // Greater needs a number to compare, while Go is a bool.
    wrongMode.conditions[0].mode = ConditionMode::Greater;
    // The sound transition comes last, so reaching B shows that the three before it were left out
    // and did not stop the rest of the list.
    a.transitions = {missingState, missingParam, wrongMode, sound};
    base.states = {a, b};
    // The empty layer comes first, so leaving it out moves Base from index 1 to 0, where current()
    // then looks for it.
    ctl->layers = {empty, base};

    log::Capture cap;
    Animator* anim = animatorOn(world.createObject("Handmade"), ctl);
    anim->setBool("Go", true);
    // The first frame takes A to B, and the other two advance B, whose length was not a number.
    frames(3);
    EXPECT_TRUE(cap.contains("1 layer(s) without states left out"));
    EXPECT_TRUE(cap.contains("3 transition(s) to missing states or on unsound conditions left out"));
    ASSERT_EQ(anim->layerCount(), 1);
    EXPECT_EQ(current(*anim), "B");
    EXPECT_TRUE(std::isfinite(anim->currentStateInfo(0).normalizedTime));
}

}  // namespace
