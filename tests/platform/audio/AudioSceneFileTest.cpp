// Sound in scene files: a source's fields by name, clips by asset name (synthesised or WAV), and a
// clip that cannot be had.
#include <gtest/gtest.h>

#include <filesystem>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/SceneFile.h"

using namespace ak;
using namespace ak::test;

namespace {

// The clip name is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
// The tests below check the numbers given here, so the two have to change together.
std::string sceneWith(const std::string& clipName) {
    return R"({"format": "antarkota-scene", "version": 1, "objects": [
      {"name": "Bus", "components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "audioClip", "name": ")" +
           clipName + R"("}, "loop": true, "pitch": 1.5, "volume": 0.5, "spatialBlend": 1,
        "minDistance": 3, "maxDistance": 60, "rolloff": "Linear", "mute": false, "playOnAwake": true}}]},
      {"name": "Camera", "components": [{"type": "AudioListener"}]}]})";
}

TEST(AudioSceneFile, ASourceLoadsItsSettingsAndClipAndPlaysOnAwake) {
    HeadlessAudio h;
    // Has to come before the load, because the clip name is looked up while the scene is being
    // read.
    registerAudioAssets(h.world);
    log::Capture logs;
    SceneLoadResult r = loadSceneText(h.world, sceneWith("engineIdle"), "bus.scene");
    ASSERT_TRUE(r.read);
    EXPECT_EQ(r.faults, 0) << (logs.entries().empty() ? "" : logs.entries().front().text);
    auto* s = h.world.find("Bus")->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "engineIdle");
    // Compares sample contents, so the test holds whether or not the two calls return the same
    // clip object.
    EXPECT_EQ(s->clip()->samples(), Synth::engineIdle()->samples());
    EXPECT_TRUE(s->loop());
    EXPECT_EQ(s->pitch(), 1.5f);
    EXPECT_EQ(s->volume(), 0.5f);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    EXPECT_EQ(s->minDistance(), 3.0f);
    EXPECT_EQ(s->maxDistance(), 60.0f);
    EXPECT_EQ(s->rolloff(), AudioRolloff::Linear);
    // No frame has run yet: playOnAwake takes effect during the load, with the clip already in
    // place.
    EXPECT_TRUE(s->isPlaying());
    h.world.runFrames(10, 0.1);
    EXPECT_TRUE(s->isPlaying()) << "looping";
    EXPECT_NE(h.world.find("Camera")->getComponent<AudioListener>(), nullptr);

    // Written back, the clip is named the way it was read.
    nlohmann::json j;
    // Goes through the registered field writer, so the read and write forms of a clip reference
    // are checked against each other.
    TypeRegistry::global().find("AudioSource")->field("clip")->write(*s, j);
    EXPECT_EQ(j, (nlohmann::json{{"asset", "audioClip"}, {"name", "engineIdle"}}));
}

TEST(AudioSceneFile, ClipsThatAreWavFilesComeFromTheAssetFolder) {
    const auto root = std::filesystem::path(AK_BINARY_DIR) / "test-scratch" / "audio-assets";
    std::filesystem::create_directories(root / "sounds");
    // Saved under the name bell, yet the loaded clip is called sounds/bell.wav: the name comes
    // from the scene's reference and not from the clip that was saved.
    ASSERT_TRUE(tone("bell", 880, 0.5)->saveWav(root / "sounds" / "bell.wav"));
    HeadlessAudio h;
    registerAudioAssets(h.world);
    // The root must be set before the load, since the relative name in the scene is resolved
    // against it.
    AssetRegistry::of(h.world).setRoot(root);
    log::Capture logs;
    SceneLoadResult r = loadSceneText(h.world, sceneWith("sounds/bell.wav"), "bell.scene");
    EXPECT_EQ(r.faults, 0);
    auto* s = h.world.find("Bus")->getComponent<AudioSource>();
    ASSERT_TRUE(s->clip());
    EXPECT_EQ(s->clip()->name(), "sounds/bell.wav");
    EXPECT_NEAR(s->clip()->length(), 0.5f, 1e-4f);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSceneFile, AClipThatCannotBeHadIsAFaultAndTheSourceStaysSilent) {
    // One name points to a file that is not there, the other climbs out of the asset folder. Both
    // must end the same way: the scene is read, a fault is counted, and the source exists without
    // a clip.
    for (const char* name : {"sounds/none.wav", "../outside.wav"}) {
        SCOPED_TRACE(name);
        HeadlessAudio h;
        registerAudioAssets(h.world);
        log::Capture logs;
        SceneLoadResult r = loadSceneText(h.world, sceneWith(name), "bad.scene");
        EXPECT_TRUE(r.read);
        // At least one, so the test does not depend on how many faults a single bad clip is
        // counted as.
        EXPECT_GE(r.faults, 1);
        auto* s = h.world.find("Bus")->getComponent<AudioSource>();
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->clip());
        EXPECT_TRUE(s->loop()) << "the other fields still load";
        EXPECT_FALSE(s->isPlaying());
        // Running frames with a looping source that has no clip must do no harm.
        h.world.runFrames(2, 0.1);
    }
}

}  // namespace
