// The controllers shipped in assets/animation: they load cleanly, offer the states and
// parameters the game's components name, and run the boarding chains the way the boarding
// sequences drive them (restart the clip, write the next status, wait for the clip's end).
#include <cmath>

#include "AnimationTestSupport.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/SceneFile.h"

using namespace ak;
using ak::test::AnimationWorld;

namespace {

// Names are relative to the animation folder. The registry test at the end sets its root one level
// higher and so writes "animation/door.json".
std::string asset(const char* name) {
    return std::string(AK_ASSET_DIR) + "/animation/" + name;
}

// The clip library is filled before a controller is loaded, because the loader is handed it to
// find the clips that the states name.
class SampleAssets : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        human::addHumanClips(clips);
    }
    // Turns each fault into a test failure, so every test that loads a controller also checks that
    // it loads cleanly. A fault does not end the test; the controller is returned as the loader
    // left it.
    std::shared_ptr<AnimatorController> load(const char* name) {
        ControllerLoad l = loadAnimatorController(asset(name), &clips);
        for (const std::string& f : l.faults) ADD_FAILURE() << f;
        return l.controller;
    }
    ClipLibrary clips;
};

TEST_F(SampleAssets, ControllersLoadCleanlyWithTheNamedStatesAndParameters) {
    struct Case {
        const char* file;
        std::vector<std::string> states;
        std::vector<std::pair<std::string, ParameterType>> parameters;
    } cases[] = {
        {"character.json",
         {"idle1", "walk", "run", "Lompat", "Drive Car", "Drive Bike", "Drive Sholat"},
         {{"CarStatus", ParameterType::Float},
          {"DriveCar", ParameterType::Bool},
          {"BikeStatus", ParameterType::Float},
          {"DriveBike", ParameterType::Bool},
          {"SholatStatus", ParameterType::Float},
          {"DriveSholat", ParameterType::Bool}}},
        {"driver.json",
         {"Sit", "Grip", "Open"},
         {{"leftOpen", ParameterType::Bool}, {"rightOpen", ParameterType::Bool}}},
        {"door.json", {"Open", "Close"}, {}},
    };
    // The rows list what must be present, not all that may be: further states or parameters in a
    // file do not fail the test.
    for (const Case& c : cases) {
        auto ctl = load(c.file);
        ASSERT_NE(ctl, nullptr) << c.file;
        for (const std::string& s : c.states) {
            bool found = false;
            // The state may be on any layer; findState gives a negative index on a layer that
            // lacks it.
            for (const AnimatorLayer& l : ctl->layers) found = found || l.findState(s) >= 0;
            EXPECT_TRUE(found) << c.file << " has state " << s;
        }
        for (const auto& [name, type] : c.parameters) {
            int i = ctl->findParameter(name);
            // This has to be an assert: a negative index cast to size_t below would become a huge
            // one and read outside the list.
            ASSERT_GE(i, 0) << c.file << " has parameter " << name;
            EXPECT_EQ(ctl->parameters[static_cast<size_t>(i)].type, type) << name;
        }
        for (const AnimatorLayer& l : ctl->layers)
            for (const AnimatorState& s : l.states)
                EXPECT_NE(s.clip, nullptr) << c.file << ": " << s.name << " moves";
    }
    EXPECT_TRUE(load("driver.json")->layers[0].ikPass) << "the driver's hands are solved on the base layer";
}

// One boarding sequence as data. The test plays the states in order and raises the status by one
// at the end of each state but the last, where it clears the flag instead.
struct Chain {
    const char* entry;                                  // state played on leaving Idle
    const char* status;                                 // float parameter
    float first;                                        // value written on leaving Idle
    const char* flag;                                   // bool parameter, true while boarded
    std::vector<std::pair<const char*, float>> states;  // name, clip length
    // flagOffAt must be smaller than endAt, or the loop over the last state ends before the flag
    // is cleared. For the car, with a last clip of 1.2 s, the flag goes off just after 0.24 s and
    // the watch ends at 0.6 s.
    float flagOffAt, endAt;                             // fractions of the last clip
};

TEST_F(SampleAssets, BoardingChainsFollowTheSequenceThatDrivesThem) {
    const Chain chains[] = {
        {"Drive Car",
         "CarStatus",
         1,
         "DriveCar",
         {{"Drive Car", 1.5f},
          {"Climb In", 2.0f},
          {"Close Door In", 1.2f},
          {"Sit", 2.0f},
          {"Climb Out", 2.0f},
          {"Close Door Out", 1.2f}},
         0.2f,
         0.5f},
        {"Drive Bike",
         "BikeStatus",
         1,
         "DriveBike",
         {{"Drive Bike", 2.0f}, {"Ride", 2.0f}, {"Dismount", 2.0f}},
         0.4f,
         0.8f},
        {"Drive Sholat",
         "SholatStatus",
         0,
         "DriveSholat",
         {{"Drive Sholat", 1.5f}, {"Kneel", 2.0f}, {"Stand Up", 1.5f}},
         0.4f,
         0.8f},
    };
    const double dt = 0.02;
    for (const Chain& chain : chains) {
        SceneObject* fig = human::buildFigure(world, chain.entry);
        Animator* a = animatorOn(fig, load("character.json"));
        // Time is counted in clip lengths, so 1.0 is the end of one pass whatever the clip's
        // length.
        auto t = [&] { return a->currentStateInfo(0).normalizedTime; };
        auto current = [&] { return a->currentStateInfo(0).name; };
        // Plays the current state again from time 0 on layer 0, which leaves the state the same
        // and only resets its time.
        auto restart = [&] { a->play(current(), 0, 0.0f); };
        frames(10, dt);
        ASSERT_EQ(current(), "idle1");

        // The order copies the sequences: restart, then the parameters, then the entry state. The
        // status and the flag are already set when the entry state begins, so its transitions
        // never see the old values.
        restart();
        a->setFloat(chain.status, chain.first);
        a->setBool(chain.flag, true);
        a->play(chain.entry);
        for (size_t i = 0; i < chain.states.size(); ++i) {
            const auto& [name, length] = chain.states[i];
            // On the first pass no frame has run since play(), so the entry state must be current
            // at once. On later passes the single frame at the end of the previous pass must have
            // been enough for the transition.
            ASSERT_EQ(current(), name) << chain.entry;
            const bool last = i + 1 == chain.states.size();
            int n = 0;
            // The cap of 1000 frames is 20 s, far longer than any clip here, so a state whose time
            // stands still ends in a failed check and not in an endless loop.
            while (t() < (last ? chain.endAt : 1.0f) && n < 1000) {
                // The state has to outlast the flag. For "Dismount", 2.0 s long, the flag clears
                // just after 0.8 s, yet the state must still be current at 1.6 s, when the loop
                // ends.
                if (last && t() > chain.flagOffAt) a->setBool(chain.flag, false);
                frames(1, dt);
                ++n;
            }
            // "Climb In" should take about 100 frames of 0.02 s. The two frames of tolerance cover
            // the frame spent on the transition and the one that steps past the end.
            EXPECT_NEAR(n * dt, length * (last ? chain.endAt : 1.0f), 2 * dt) << name << " runs its clip";
            EXPECT_EQ(current(), name) << "the sequence saw its own state's time to the end";
            if (!last) {
                // The restart puts the state back at time 0 before the new status is written, and
                // only one frame follows. A transition that waited for the clip to end would not
                // fire in time.
                restart();
                // The car starts at 1, so the end of "Drive Car" writes 2 and the end of "Climb
                // Out" writes 6. The Sholat chain starts at 0 and writes 1, then 2.
                a->setFloat(chain.status, chain.first + static_cast<float>(i) + 1.0f);
                frames(1, dt);
            }
        }
        EXPECT_FALSE(a->getBool(chain.flag));
        // These 2 s cover what is left of the last clip, at most 0.6 s for the car, and the way
        // back to idle.
        frames(100, dt);
        EXPECT_EQ(current(), "idle1") << chain.entry << " returns to standing";
        // The state's name alone would not show that the body has risen again, so the height of
        // the hips is checked too.
        const Vector3 hips = fig->transform().find(human::path(HumanJoint::Hips))->localPosition();
        EXPECT_NEAR(hips.y, human::kHipsHeight, 0.02f);
        world.destroy(fig);
    }
}

TEST_F(SampleAssets, SeatedStateLowersTheHips) {
    SceneObject* fig = human::buildFigure(world, "Passenger");
    Animator* a = animatorOn(fig, load("character.json"));
    // Jumps straight into the seated state, with no status or flag written. The expected hip
    // height is the one the "sit" clip gives when a ClipPlayer plays it.
    a->play("Sit");
    frames(3);
    EXPECT_NEAR(fig->transform().find("Hips")->localPosition().y, 0.53f, 0.01f);
}

TEST_F(SampleAssets, AutomaticDoorOpensAndCloses) {
    SceneObject* door = world.createObject("Pintu");
    Animator* a = animatorOn(door, load("door.json"));
    frames(12);
    // Nothing has been played yet, so this checks that the controller's default state leaves the
    // door closed.
    EXPECT_LT(Quaternion::angle(door->transform().localRotation(), Quaternion::identity()), 0.05f);
    a->play("Open");
    frames(11);
    EXPECT_LT(Quaternion::angle(door->transform().localRotation(), Quaternion::angleAxis(-90, Vector3::up())),
              0.05f);
    a->play("Close");
    frames(11);
    EXPECT_LT(Quaternion::angle(door->transform().localRotation(), Quaternion::identity()), 0.05f);
}

TEST_F(SampleAssets, SceneFilesNameControllersAndClipsAsAssets) {
    // The root and the asset types are set up before the scene is loaded, since loading resolves
    // the asset fields by type and name.
    AssetRegistry::of(world).setRoot(AK_ASSET_DIR);
    registerAnimationAssets(world);
    log::Capture cap;
    // The second clip is fetched by its file name but is known afterwards by its own name, "door
    // open", which is what the "clip" field and the checks below use.
    SceneLoadResult r = loadSceneText(world, R"({
      "format": "antarkota-scene", "version": 1, "name": "Gate",
      "objects": [
        {"name": "Pintu", "components": [
          {"type": "Animator", "fields": {"controller": {"asset": "animatorController", "name": "animation/door.json"},
                                          "speed": 2}}]},
        {"name": "Scarecrow", "components": [
          {"type": "ClipPlayer", "fields": {
             "clips": [{"asset": "animationClip", "name": "wave"},
                       {"asset": "animationClip", "name": "animation/clips/door_open.json"}],
             "clip": "door open", "wrapMode": "Once"}}]}]})",
                                      "gate.json");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0) << (cap.entries().empty() ? "" : cap.entries().front().text);
    SceneObject* door = world.find("Pintu");
    ASSERT_NE(door, nullptr);
    Animator* a = door->getComponent<Animator>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->controller, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 2.0f);
    a->play("Open");
    // At speed 2 six frames are enough for the opening that is given eleven frames at speed 1 in
    // the test above.
    frames(6);
    EXPECT_LT(Quaternion::angle(door->transform().localRotation(), Quaternion::angleAxis(-90, Vector3::up())),
              0.05f);

    ClipPlayer* p = world.find("Scarecrow")->getComponent<ClipPlayer>();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->clips.size(), 2u);
    EXPECT_EQ(p->wrapMode, ClipPlayer::Wrap::Once);
    EXPECT_NE(p->getClip("wave"), nullptr);
    // Both objects share the world, so the six frames run for the door have also advanced this
    // clip; the five below take it past its end.
    EXPECT_TRUE(p->isPlaying("door open")) << "the default clip plays from the start";
    frames(5);
    EXPECT_FALSE(p->isPlaying()) << "once, for its second";

    // A name that leaves the asset folder is refused.
    EXPECT_EQ(AssetRegistry::of(world).load("animatorController", "../secrets.json"), nullptr);
}

}  // namespace
