// Clips on transforms: curve sampling, a door swinging on its hinge, blending between states and
// layers, clip events, the clip file reader and the simple clip player.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "AnimationTestSupport.h"
#include "platform/animation/ClipBuilder.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/MechanismClips.h"
#include "platform/scene/Reflect.h"

using namespace ak;
using ak::test::AnimationWorld;
using ak::test::controllerFrom;

namespace {

// Clip events find their target by operation name, so the counter exposes ding() as "Ding", the
// name the event test gives its event. The count then shows how often playback passed the event.
class Counter : public Component {
public:
    int dings = 0;
    void ding() { ++dings; }
    static void reflect(TypeBuilder<Counter>& t) { t.op("Ding", &Counter::ding); }
};

// The tolerance applies to each axis on its own, not to the distance between the points, so a
// failure shows which component is off.
void expectNear(const Vector3& a, const Vector3& b, float tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Compares the angle between the two rotations instead of their components. The test is a strict
// less-than, so a NaN angle counts as different.
bool sameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 0.05f) {
    return Quaternion::angle(a, b) < tolDeg;
}

TEST(CurveSampling, VectorKeysInterpolateAsAsked) {
    auto curve = [](Interpolation i, std::vector<VectorKey> keys) {
        TransformCurve c;
        c.property = CurveProperty::Position;
        c.interpolation = i;
        c.vectors = std::move(keys);
        return c;
    };
    // Two seconds lead to (2, 4, 0), so t = 0.5 is a quarter of the way and must give (0.5, 1, 0).
    const TransformCurve linear = curve(Interpolation::Linear, {{0, {0, 0, 0}}, {2, {2, 4, 0}}});
    // A step curve keeps the earlier key right up to the next one: still 1 at t = 0.99, and 5
    // exactly at t = 1.
    const TransformCurve step = curve(Interpolation::Step, {{0, {1, 0, 0}}, {1, {5, 0, 0}}});
    // The keys rise, fall and rise again, so the cases below can check that smoothing still passes
    // through the inner keys at 1 and 2 as well as the last one.
    const TransformCurve smooth =
        curve(Interpolation::Smooth, {{0, {0, 0, 0}}, {1, {1, 0, 0}}, {2, {0, 0, 0}}, {3, {3, 0, 0}}});
    // Cases point at the curves above instead of copying them. The times -1 and 9 lie outside the
    // linear keys and must give the first and last key, with no extrapolation.
    struct Case {
        const TransformCurve* c;
        float t;
        Vector3 expected;
    } cases[] = {
        {&linear, -1.0f, {0, 0, 0}}, {&linear, 0.5f, {0.5f, 1, 0}}, {&linear, 9.0f, {2, 4, 0}},
        {&step, 0.99f, {1, 0, 0}},   {&step, 1.0f, {5, 0, 0}},      {&smooth, 1.0f, {1, 0, 0}},
        {&smooth, 2.0f, {0, 0, 0}},  {&smooth, 3.0f, {3, 0, 0}},
    };
    for (const Case& c : cases)
        expectNear(c.c->sampleVector(c.t), c.expected, 1e-5f, "t = " + std::to_string(c.t));
    // Flat at the first key, unlike a straight line.
    EXPECT_LT(smooth.sampleVector(0.05f).x, 0.02f);
    // A straight line would give 0.05 at t = 0.05, so staying below 0.02 there shows the slow
    // start. Passing 0.3 by the middle shows that the curve still catches up.
    EXPECT_GT(smooth.sampleVector(0.5f).x, 0.3f);
}

TEST(CurveSampling, EulerKeysTurnTheLongWayWhenAskedAndQuaternionKeysTheShortWay) {
    TransformCurve euler;
    euler.property = CurveProperty::EulerRotation;
    euler.vectors = {{0, {0, 0, 0}}, {3, {0, 270, 0}}};
    // Euler keys interpolate the angles as plain numbers: 270 degrees over 3 s is 90 per second,
    // giving 90 here and 180 at 2 s. The short way would have reached only -30 by now.
    EXPECT_TRUE(sameRotation(euler.sampleRotation(1.0f), Quaternion::euler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(euler.sampleRotation(2.0f), Quaternion::euler(0, 180, 0)));

    TransformCurve quat;
    quat.property = CurveProperty::Rotation;
    // A quaternion does not record how many degrees were turned: 270 about y is the same
    // orientation as -90. Halfway along the short way is therefore -45, not 135.
    quat.rotations = {{0, Quaternion::identity()}, {3, Quaternion::euler(0, 270, 0)}};
    EXPECT_TRUE(sameRotation(quat.sampleRotation(1.5f), Quaternion::euler(0, -45, 0)));
}

TEST(CurveSampling, BuilderDropsKeysThatCannotBeSampled) {
    log::Capture cap;
    // Three kinds of bad input go in at once: a NaN key between two sound ones, a curve with no
    // keys, and an event at 5 s in a clip 1 s long. The log capture has to exist before this,
    // since build() reports what it dropped.
    auto clip = ClipBuilder("broken", 1.0f)
                    .position("A", {{0, {0, 0, 0}}, {0.5f, {std::nanf(""), 0, 0}}, {1, {1, 0, 0}}})
                    .scale("B", {})
                    .event(5.0f, "Late")
                    .build();
    EXPECT_TRUE(cap.contains("dropped 1 key(s) that are not finite"));
    EXPECT_TRUE(cap.contains("dropped 1 curve(s) without keys"));
    EXPECT_TRUE(cap.contains("dropped 1 event(s)"));
    // Only the curve for "A" is left. This has to be an ASSERT, because the next line indexes the
    // list.
    ASSERT_EQ(clip->curves.size(), 1u);
    // With the NaN key gone, the line runs straight from 0 at t = 0 to 1 at t = 1, so the middle
    // is 0.5. A key that had slipped through would make this NaN.
    expectNear(clip->curves[0].sampleVector(0.5f), {0.5f, 0, 0}, 1e-6f, "the sound keys remain");
}

class ClipTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        registerComponent<Counter>("Counter");
    }
};

TEST_F(ClipTest, DoorLeafSwingsToMinus45AboutItsLocalVerticalAxis) {
    ClipLibrary clips;
    // The path "Leaf" is resolved from the object that carries the animator, here the hinge, so
    // the leaf must be its child under exactly that name.
    clips.add(doorOpenClip("door open", "Leaf", -45.0f, 1.0f));
    // "Shut" has no clip and only keeps time. The transition has duration 0, so opening is a cut
    // with no blend, and the leaf's angle comes from the clip alone.
    auto ctl = controllerFrom(R"({"parameters": [{"name": "Open", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "Shut", "length": 1, "transitions": [
          {"to": "Opening", "conditions": [{"parameter": "Open", "mode": "true"}], "duration": 0}]},
        {"name": "Opening", "clip": "door open"}]}]})",
                              &clips);
    // A car parked on a slope, its door hinged on the car's side.
    SceneObject* car = world.createObject("Car");
    // Pitch and yaw together make the car's vertical differ from the world's. A swing wrongly made
    // about the world's up axis would then fail the rotation checks.
    car->transform().setRotation(Quaternion::euler(10, 90, 0));
    SceneObject* hinge = world.createObject("Door", &car->transform());
    hinge->transform().setLocalPosition({0.9f, 0.5f, 1.2f});
    SceneObject* leaf = world.createObject("Leaf", &hinge->transform());
    Animator* a = animatorOn(hinge, ctl);

    a->setBool("Open", true);
    frames(6);  // the state is entered in the first, and runs 0.5 s in the next five
    // An ease that is symmetric about its middle has covered half the angle at half the time, so
    // 0.5 s of the 1 s swing gives -22.5 of -45 degrees.
    EXPECT_TRUE(sameRotation(leaf->transform().localRotation(), Quaternion::angleAxis(-22.5f, Vector3::up())))
        << "halfway through the eased swing";
    frames(5);
    const Quaternion open = Quaternion::angleAxis(-45.0f, Vector3::up());
    EXPECT_TRUE(sameRotation(leaf->transform().localRotation(), open));
    // The hinge has an offset but no rotation of its own, so the leaf's world rotation is just the
    // car's rotation followed by the swing.
    EXPECT_TRUE(sameRotation(leaf->transform().rotation(), car->transform().rotation() * open))
        << "the hinge is the door's own vertical, tilted with the car";
    expectNear(leaf->transform().localPosition(), {0, 0, 0}, 1e-6f, "the leaf only turns");
    frames(10);
    EXPECT_TRUE(sameRotation(leaf->transform().localRotation(), open)) << "a clip played once holds its end";
}

TEST_F(ClipTest, CrossFadeBlendsAndFadesUnsharedCurvesToTheRestPose) {
    ClipLibrary clips;
    // Curves with a single key hold one constant value, which makes the blend sums easy to follow.
    // "a" drives both Door and Lid, while "b" drives only Door, so the lid has nothing to blend
    // towards but its rest pose.
    clips.add(
        ClipBuilder("a", 1.0f).euler("Door", {{0, {0, 0, 0}}}).position("Lid", {{0, {0, 1, 0}}}).build());
    clips.add(ClipBuilder("b", 1.0f).euler("Door", {{0, {0, -90, 0}}}).build());
    auto ctl = controllerFrom(R"({"parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base", "states": [
        {"name": "A", "clip": "a", "loop": true, "transitions": [
          {"to": "B", "conditions": [{"parameter": "Go", "mode": "true"}], "duration": 1.0}]},
        {"name": "B", "clip": "b", "loop": true}]}]})",
                              &clips);
    SceneObject* root = world.createObject("Box");
    SceneObject* door = world.createObject("Door", &root->transform());
    SceneObject* lid = world.createObject("Lid", &root->transform());
    // Set before the animator is added, so that 0.2 is what it finds as the resting height. Clip
    // "a" then moves the lid to 1.
    lid->transform().setLocalPosition({0, 0.2f, 0});  // its rest pose
    Animator* a = animatorOn(root, ctl);
    frames(1);
    expectNear(lid->transform().localPosition(), {0, 1, 0}, 1e-6f, "A lifts the lid");

    a->setBool("Go", true);
    frames(1);  // the transition starts
    // Five frames of 0.1 s are half of the 1 s fade. The door is midway between 0 and -90, and the
    // lid midway between 1 and 0.2, which is 0.6.
    frames(5);
    EXPECT_TRUE(sameRotation(door->transform().localRotation(), Quaternion::euler(0, -45, 0), 0.5f));
    expectNear(lid->transform().localPosition(), {0, 0.6f, 0}, 1e-4f, "halfway back to rest");
    // Six more frames bring the fade to 1.1 s, past its 1 s length, so B is now the current state
    // and has full weight.
    frames(6);
    EXPECT_EQ(a->currentStateInfo(0).name, "B");
    EXPECT_TRUE(sameRotation(door->transform().localRotation(), Quaternion::euler(0, -90, 0)));
    expectNear(lid->transform().localPosition(), {0, 0.2f, 0}, 1e-5f, "B leaves the lid at rest");
}

TEST_F(ClipTest, UpperLayerOverridesByItsWeightOnlyWhatItAnimates) {
    ClipLibrary clips;
    clips.add(
        ClipBuilder("body", 1.0f).euler("Arm", {{0, {0, 0, 0}}}).position("Arm", {{0, {0, 2, 0}}}).build());
    clips.add(ClipBuilder("raise", 1.0f).euler("Arm", {{0, {-90, 0, 0}}}).build());
    // Layers are numbered in file order, so "Arms" is layer 1 in the calls below. Its weight of
    // 0.5 turns the arm halfway from the base layer's 0 to -90, which is -45.
    auto ctl = controllerFrom(R"({"layers": [
        {"name": "Base", "states": [{"name": "Body", "clip": "body", "loop": true}]},
        {"name": "Arms", "weight": 0.5, "states": [{"name": "Raise", "clip": "raise", "loop": true}]}]})",
                              &clips);
    SceneObject* root = world.createObject("Figure");
    SceneObject* arm = world.createObject("Arm", &root->transform());
    Animator* a = animatorOn(root, ctl);
    frames(1);
    EXPECT_TRUE(sameRotation(arm->transform().localRotation(), Quaternion::euler(-45, 0, 0)));
    expectNear(arm->transform().localPosition(), {0, 2, 0}, 1e-6f,
               "position comes from the base layer alone");
    // Full weight replaces the base rotation, giving -90, and zero weight further down leaves only
    // the base, giving the identity. Both changes show after one more frame.
    a->setLayerWeight(1, 1.0f);
    frames(1);
    EXPECT_TRUE(sameRotation(arm->transform().localRotation(), Quaternion::euler(-90, 0, 0)));
    a->setLayerWeight(1, 0.0f);
    frames(1);
    EXPECT_TRUE(sameRotation(arm->transform().localRotation(), Quaternion::identity()));
}

TEST_F(ClipTest, ClipEventsCallTheNamedOperationEachTimePlaybackPassesThem) {
    ClipLibrary clips;
    // The empty path means the animated object itself. The event sits at 0.45 s, between the 0.1 s
    // frame steps, so rounding cannot move it to a neighbouring frame.
    clips.add(ClipBuilder("step", 1.0f).position("", {{0, {0, 0, 0}}}).event(0.45f, "Ding").build());
    auto ctl = controllerFrom(R"({"layers": [{"name": "Base", "states": [
        {"name": "Loop", "clip": "step", "loop": true}, {"name": "Once", "clip": "step", "loop": false}]}]})",
                              &clips);
    SceneObject* o = world.createObject("Walker");
    Counter* counter = o->addComponent<Counter>();
    Animator* a = animatorOn(o, ctl);
    // Thirty frames are 3 s, so the looping 1 s clip passes its event at 0.45, 1.45 and 2.45 s.
    frames(30);
    EXPECT_EQ(counter->dings, 3) << "once in each of three cycles";
    a->play("Once");
    frames(30);
    EXPECT_EQ(counter->dings, 4) << "a clip played once passes its event once";

    log::Capture cap;
    // Without the counter, no component on the object offers "Ding" any more. The 2 s of looping
    // that follow pass the event twice, but the missing operation may be logged only once.
    world.destroy(counter);
    frames(1);
    a->play("Loop", 0, 0.0f);
    frames(20);
    EXPECT_EQ(cap.countContaining("clip event \"Ding\" finds no operation"), 1);
}

// ---- clip files ----

class ClipFileTest : public ::testing::Test {
protected:
    // Creates the folder if needed, replaces a file of the same name and returns its full path.
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before a loader opens it.
    std::string write(const std::string& name, const std::string& text) {
        // The controller loader tests write to this same folder. Their file names differ from the
        // ones used here, and new names should keep it that way so that tests do not overwrite
        // each other's input.
        auto dir = std::filesystem::path(AK_BINARY_DIR) / "test_animation_files";
        std::filesystem::create_directories(dir);
        auto p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
};

TEST_F(ClipFileTest, ReadsCurvesKeysAndEvents) {
    std::vector<std::string> faults;
    auto clip = loadClipFile(write("wiper_sweep.json", R"({"version": 1, "length": 1.2, "loop": true,
      "curves": [
        {"path": "Arm", "property": "euler", "interpolation": "smooth",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.6, "value": [0, 0, 80]}, {"time": 1.2, "value": [0, 0, 0]}]},
        {"path": "Arm/Blade", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 1]}]},
        {"path": "", "property": "scale", "interpolation": "step", "keys": [{"time": 0, "value": [1, 1, 1]}]}],
      "events": [{"time": 0.6, "function": "Turn"}]})"),
                             &faults);
    ASSERT_NE(clip, nullptr);
    // The message is evaluated only when the check fails, so front() is not reached on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(clip->name, "wiper_sweep") << "named after the file";
    EXPECT_FLOAT_EQ(clip->length, 1.2f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->curves.size(), 3u);
    // "rotation" keys are quaternions of four numbers, while "euler" keys are three angles. The
    // two must end up as different curve properties.
    EXPECT_EQ(clip->curves[1].property, CurveProperty::Rotation);
    EXPECT_EQ(clip->curves[2].interpolation, Interpolation::Step);
    // Sampled exactly on the middle key, where the result is 80 degrees whatever the smoothing
    // does between keys.
    EXPECT_TRUE(sameRotation(clip->curves[0].sampleRotation(0.6f), Quaternion::euler(0, 0, 80)));
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_EQ(clip->events[0].function, "Turn");
}

TEST_F(ClipFileTest, ReportsEachBadValueWithFileAndPath) {
    // Each fault text is matched as a substring, so it may stop before the part that lists the
    // permitted values or range. The file name and the path to the value are part of the match.
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {R"({"curves": []})", "clip.json: length: missing; using 1 s"},
        {R"({"length": -2})", "clip.json: length: -2 is outside"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "colour", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
         "clip.json: curves[0].property: \"colour\" is not one of"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "position", "keys": [{"time": -1, "value": [0, 0, 0]}]}]})",
         "clip.json: curves[0].keys[0].time: missing or not a time"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]})",
         "clip.json: curves[0].keys[0].value: expected 3 numbers"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0, 0]}]}]})",
         "clip.json: curves[0].keys[0].value: a zero quaternion is no rotation"},
        {R"({"length": 1, "curves": [{"path": "A", "property": "scale", "keys": []}]})",
         "clip.json: curves[0].keys: no keys; curve dropped"},
        {R"({"length": 1, "lenght": 2})", "clip.json: lenght: unknown key; ignored"},
        {R"({"length": 1, "events": [{"time": 3, "function": "X"}]})",
         "clip.json: events[0].time: 3 is outside"},
        {R"({"length": 1, "loop": "yes"})", "clip.json: loop: expected true or false"},
        {R"({"length": 1,)", "clip.json: not valid JSON"},
        {R"([1, 2])", "clip.json: expected a clip object"},
    };
    for (const Case& c : cases) {
        log::Capture cap;
        std::vector<std::string> faults;
        // The cases reuse one file name, so each write replaces the previous case's text.
        auto clip = loadClipFile(write("clip.json", c.json), &faults);
        bool found = false;
        for (const std::string& f : faults) found = found || f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << "expected \"" << c.fault << "\" for " << c.json;
        EXPECT_TRUE(cap.contains(c.fault)) << "and in the log";
        // Whether a clip comes back at all is left open here. If one does, its length must be
        // usable even where the file gave none or a negative one.
        if (clip) {
            EXPECT_GE(clip->length, AnimationClip::kMinLength);
        }
    }
    std::vector<std::string> faults;
    // The file written is none.json, but the path asked for has an extra suffix. The folder
    // therefore exists and the file does not.
    EXPECT_EQ(loadClipFile(write("none.json", "") + ".missing", &faults), nullptr);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("cannot open the file"), std::string::npos);
}

// ---- the simple clip player ----

class ClipPlayerTest : public ClipTest {
protected:
    void SetUp() override {
        ClipTest::SetUp();
        root = world.createObject("Prop");
        box = world.createObject("Box", &root->transform());
        player = root->addComponent<ClipPlayer>();
        // The box moves 1 unit in 1 s, so its x equals the seconds played and the tests can read
        // x() like a clock. "spin" makes a full turn in 2 s, 180 degrees per second, and carries
        // its own loop flag.
        player->addClip(ClipBuilder("slide", 1.0f).position("Box", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}).build());
        player->addClip(
            ClipBuilder("spin", 2.0f).loop().euler("Box", {{0, {0, 0, 0}}, {2, {0, 360, 0}}}).build());
    }
    float x() const { return box->transform().localPosition().x; }
    SceneObject* root = nullptr;
    SceneObject* box = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, OnceStopsAtTheEndAndHoldsThePose) {
    // Adding clips starts nothing; this player was given no default clip.
    EXPECT_FALSE(player->isPlaying());
    ASSERT_TRUE(player->play("slide"));
    EXPECT_TRUE(player->isPlaying("slide"));
    frames(5);
    EXPECT_NEAR(x(), 0.5f, 1e-5f);
    // Playing a clip that is already running must not rewind it. Had it restarted, the next five
    // frames would end at 0.5 instead of 1.
    EXPECT_TRUE(player->play("slide")) << "already playing: goes on";
    frames(5);
    EXPECT_NEAR(x(), 1.0f, 1e-5f);
    EXPECT_FALSE(player->isPlaying());
    frames(5);
    EXPECT_NEAR(x(), 1.0f, 1e-5f);
    player->play("slide");  // finished, so it starts again
    frames(2);
    // Two frames after the restart give 0.2. A player that resumed from the held end would still
    // read 1.
    EXPECT_NEAR(x(), 0.2f, 1e-5f);
}

TEST_F(ClipPlayerTest, LoopKeepsPlayingAndStopHoldsWhereItWas) {
    // "slide" has no loop flag, so only the player's wrap mode makes it repeat. After 1.5 s it is
    // 0.5 s into its second pass.
    player->wrapMode = ClipPlayer::Wrap::Loop;
    player->play("slide");
    frames(15);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(x(), 0.5f, 1e-4f);
    player->stop("spin");
    EXPECT_TRUE(player->isPlaying()) << "stopping another clip changes nothing";
    // With no name given, whatever is playing stops. The box stays at 0.5: stopping neither
    // rewinds the clip nor restores the starting pose.
    player->stop();
    frames(3);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(x(), 0.5f, 1e-4f);

    // The clip's own loop flag under the default wrap.
    player->wrapMode = ClipPlayer::Wrap::Default;
    player->play("spin");
    // 2.5 s of a 2 s turn is 0.5 s into the second cycle, and 180 degrees per second makes that
    // 90.
    frames(25);
    EXPECT_TRUE(player->isPlaying("spin"));
    EXPECT_TRUE(sameRotation(box->transform().localRotation(), Quaternion::euler(0, 90, 0)));
}

TEST_F(ClipPlayerTest, UnknownClipIsRefusedAndLoggedOnce) {
    log::Capture cap;
    EXPECT_FALSE(player->play("fly"));
    // The second try must be refused like the first, yet the log holds a single line for the two,
    // so a call repeated every frame cannot flood it.
    EXPECT_FALSE(player->play("fly"));
    EXPECT_EQ(cap.countContaining("no clip \"fly\""), 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(ClipPlayerTest, PlaysItsDefaultClipWhenFirstEnabled) {
    ClipPlayer* p = nullptr;
    SceneObject* o = nullptr;
    {
        // The clip list and the default clip are set while the batch is open, and the check comes
        // right after its scope closes, before a frame has run. Moving these assignments out of
        // the block would set them too late for the first enabling.
        World::Batch batch(world);
        o = world.createObject("Auto");
        world.createObject("Box", &o->transform());
        p = o->addComponent<ClipPlayer>();
        p->clips = player->clips;
        p->clip = "slide";
    }
    EXPECT_TRUE(p->isPlaying("slide"));
    frames(3);
    EXPECT_NEAR(o->transform().find("Box")->localPosition().x, 0.3f, 1e-5f);
    // Operations by name, as a button or a delayed call would use them.
    EXPECT_TRUE(p->call("Stop"));
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ClipPlayerTest, WiperSwingsOutAndBackEachCycle) {
    player->addClip(wiperClip("wiper", "Box", 80.0f, 1.2f));
    player->play("wiper");
    // The 1.2 s cycle is out for 0.6 s and back for 0.6 s: six frames reach the full 80 degrees,
    // and six more return to rest.
    frames(6);
    EXPECT_TRUE(sameRotation(box->transform().localRotation(), Quaternion::euler(0, 0, 80), 0.1f));
    frames(6);
    EXPECT_TRUE(sameRotation(box->transform().localRotation(), Quaternion::identity(), 0.1f));
    // Now 1.5 s have passed, 0.3 s into the second cycle, so the blade must be well on its way out
    // again. The loose bound of 10 degrees leaves the exact easing open.
    frames(3);
    EXPECT_TRUE(player->isPlaying("wiper"));
    EXPECT_GT(box->transform().localEulerAngles().z, 10.0f);
}

}  // namespace
