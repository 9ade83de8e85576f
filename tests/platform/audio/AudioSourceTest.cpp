// Sources in a headless world: they play in game time, loop, pause, stop with their component,
// overlap one-shots, and are copied without their playback.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "SignalAnalysis.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"

using namespace ak;
using namespace ak::test;

namespace {

// framesToEnd is the clip length divided by pitch and by frame time, rounded up: 0.3 s at pitch
// 0.5 lasts 0.6 s, which is 6 frames of 0.1 s.
struct TimingCase {
    const char* what;
    double clipSeconds;
    float pitch;
    double frameSeconds;
    int framesToEnd;  // the clip is still playing after one frame fewer
};

class PlaysInGameTime : public ::testing::TestWithParam<TimingCase> {};

// Checks both sides of the end: still playing one frame before it, stopped on the frame itself.
// Once finished, the time reads 0 and not the clip length.
TEST_P(PlaysInGameTime, StopsOnTheFrameItsLengthIsUsedUp) {
    const TimingCase& c = GetParam();
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 440, c.clipSeconds), {});
    s->setPitch(c.pitch);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    h.world.runFrames(c.framesToEnd - 1, c.frameSeconds);
    EXPECT_TRUE(s->isPlaying()) << c.what;
    h.world.runFrames(1, c.frameSeconds);
    EXPECT_FALSE(s->isPlaying()) << c.what;
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

// At 60 fps, 60 frames of 16667 us make 1.00002 s, just enough to use up the clip. Cutting the
// frame to 16666 us would leave it 40 us short and need a 61st frame.
INSTANTIATE_TEST_SUITE_P(Clips, PlaysInGameTime,
                         ::testing::Values(TimingCase{"1 s at pitch 2, 0.1 s frames", 1.0, 2.0f, 0.1, 5},
                                           TimingCase{"0.3 s at pitch 0.5, 0.1 s frames", 0.3, 0.5f, 0.1, 6},
                                           // 1/60 s rounds to 16667 us: no drift over 60 frames
                                           TimingCase{"1 s at pitch 1, 60 fps", 1.0, 1.0f, 1.0 / 60.0, 60},
                                           TimingCase{"1 s at pitch 1, one long frame", 1.0, 1.0f, 0.25, 4}));

TEST(AudioSource, TimeFollowsGameTimeAndPitch) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 440, 2.0), {});
    s->setPitch(1.5f);
    s->play();
    h.world.runFrames(4, 0.1);
    // Four frames of 0.1 s at pitch 1.5 give 0.6 s of clip.
    EXPECT_NEAR(s->time(), 0.6f, 1e-3f);
    // Slow motion does not slow sound down, as on a sound card.
    h.world.clock().setTimeScale(0.25f);
    // Adds the full 0.2 * 1.5 = 0.3 s. If the time scale counted, the total would be 0.675 instead
    // of 0.9.
    h.world.runFrames(2, 0.1);
    EXPECT_NEAR(s->time(), 0.9f, 1e-3f);
}

TEST(AudioSource, LoopingKeepsPlayingUntilTheLoopIsTurnedOff) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 440, 0.3), {});
    s->setLoop(true);
    s->play();
    h.world.runFrames(31, 0.1);  // ten passes and a bit
    EXPECT_TRUE(s->isPlaying());
    // 3.1 s is ten passes of 0.3 s and 0.1 s of the eleventh; time is the place within the current
    // pass.
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
    // Turned off 0.1 s into a pass, so one more frame reaches 0.2 s and the second ends it at 0.3
    // s.
    s->setLoop(false);
    h.world.runFrames(1, 0.1);
    EXPECT_TRUE(s->isPlaying());  // finishes the pass it is in
    h.world.runFrames(1, 0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, StopDisableAndDeactivateSilenceIt) {
    HeadlessAudio h;
    auto clip = tone("t", 440, 5.0);
    AudioSource* s = h.source("s", clip, {});
    // A looping 5 s clip cannot end by itself, so any silence below is caused by the call being
    // tested.
    s->setLoop(true);

    s->play();
    h.world.runFrames(2, 0.1);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->play();
    h.world.runFrames(1, 0.1);
    EXPECT_NEAR(s->time(), 0.1f, 1e-3f) << "play after stop starts again";
    s->play();
    EXPECT_FLOAT_EQ(s->time(), 0.0f) << "and so does play while playing";

    // Disabling ends the playback and does not merely pause it: enabling again starts at 0.
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Set while the source is disabled, because the setting is acted on at the moment of enabling.
    s->setPlayOnAwake(true);
    s->setEnabled(true);  // plays on enable, from the start
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);

    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    h.audio.startCapture();
    h.world.runFrames(2, 0.1);
    auto mix = h.audio.stopCapture();
    // A mix is still produced, filled with zeros, unlike under pauseAll, where nothing is
    // captured.
    ASSERT_TRUE(mix);
    EXPECT_EQ(peak(mix->samples()), 0.0) << "an inactive object makes no sound";

    log::Capture logs;
    // The request is refused with a log line and the source stays stopped.
    s->play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(logs.contains("cannot play while the source is disabled or its object inactive"));
}

TEST(AudioSource, PauseHoldsThePlaceAndPlayGoesOn) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 440, 1.0), {});
    s->play();
    h.world.runFrames(3, 0.1);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    h.world.runFrames(5, 0.1);
    // The five paused frames add nothing to the 0.3 s already played.
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    h.world.runFrames(6, 0.1);
    EXPECT_TRUE(s->isPlaying());
    h.world.runFrames(1, 0.1);
    EXPECT_FALSE(s->isPlaying()) << "0.3 s before the pause and 0.7 s after";
}

// Differs from pausing a single source, which then reports that it is not playing. Here isPlaying
// stays true and only time and mixing stand still.
TEST(AudioSystem, PauseAllFreezesEverySoundWhichStillCountsAsPlaying) {
    HeadlessAudio h;
    AudioSource* a = h.source("a", tone("t", 440, 1.0), {});
    AudioSource* b = h.source("b", tone("u", 660, 0.5), {});
    a->play();
    b->play();
    h.world.runFrames(2, 0.1);
    h.audio.pauseAll();
    h.audio.startCapture();
    h.world.runFrames(10, 0.1);
    auto quiet = h.audio.stopCapture();
    EXPECT_FALSE(quiet) << "nothing is mixed while paused";
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(b->isPlaying());
    EXPECT_NEAR(a->time(), 0.2f, 1e-3f);
    h.audio.resumeAll();
    // b was 0.2 s into its 0.5 s clip, so three more frames finish it, while a moves on to 0.5 s
    // of its 1 s.
    h.world.runFrames(3, 0.1);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_NEAR(a->time(), 0.5f, 1e-3f);
}

TEST(AudioSource, OneShotsOverlapTheClipAndEndWithStop) {
    HeadlessAudio h;
    // Tones on analysis bins (4096 points at 48 kHz), so their levels compare directly.
    auto click = tone("click", 1500, 0.2, 0.4f);
    // A bin is 48000 / 4096 = 11.71875 Hz wide, so 187.5 Hz falls on bin 16 and the 1500 Hz click
    // on bin 128, with little leaking from one into the other.
    AudioSource* s = h.source("s", tone("hum", 187.5, 2.0, 0.4f), {});
    s->play();
    h.audio.startCapture();
    h.world.runFrames(1, 0.1);
    // Both shots start on the same frame and so in phase, which lets their levels add up to 0.5 +
    // 1.0 = 1.5 times the hum.
    s->playOneShot(click, 0.5f);
    s->playOneShot(click, 1.0f);  // a second one on top of the first
    h.world.runFrames(1, 0.1);
    auto mix = h.audio.stopCapture();
    ASSERT_TRUE(mix);
    auto left = channel(mix->samples(), 2, 0);
    // One 0.1 s frame is 4800 samples at 48 kHz: the first stretch holds the hum alone, the second
    // the hum with both clicks.
    Spectrum before = spectrum(left, mix->sampleRate(), 4096, 0, 4800);
    Spectrum during = spectrum(left, mix->sampleRate(), 4096, 4800, 9600);
    // band is compared as power, so the square root turns it back into a level before the ratio is
    // taken.
    double hum = std::sqrt(during.band(150, 225));
    double clicks = std::sqrt(during.band(1450, 1550));
    EXPECT_NEAR(clicks / hum, 1.5, 0.05) << "one-shots at 0.5 and 1 over a clip of the same level";
    EXPECT_LT(std::sqrt(before.band(1450, 1550)), 0.01 * hum);

    // The 0.2 s clicks are only half played here, so stop has to end them along with the clip.
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    s->playOneShot(click);
    EXPECT_TRUE(s->isPlaying()) << "a one-shot alone counts as playing";
    h.world.runFrames(2, 0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, OneShotsGiveWayToEachOtherBeforeTheDeviceRunsOutOfVoices) {
    HeadlessAudio h;
    // A click lasts 1 s and no frames run between the bursts, so no voice is freed by a click
    // simply ending.
    auto click = tone("click", 2000, 1.0);
    std::vector<AudioSource*> sources;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i)
            sources.push_back(h.source(fmt::format("s{}", sources.size()), click, {}));
    };
    // Goes round all the sources in turn, so the load is spread and no single source fills the
    // device.
    auto burst = [&](int rounds) {
        for (int round = 0; round < rounds; ++round)
            for (AudioSource* s : sources) s->playOneShot(click);
    };
    log::Capture logs;
    add(25);
    burst(20);  // 500 one-shots; the device has about 256 voices
    EXPECT_EQ(logs.countContaining("out of voices"), 0);
    // Although 500 shots were asked for, every source keeps at least one: newer shots replace
    // older ones without silencing a source.
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying());

    // More sources than voices: the device refuses, once, and the rest goes on.
    add(15);
    // 40 sources ask for 8 shots each, 320 in all. However many are refused, the log gets one
    // line.
    burst(8);
    EXPECT_EQ(logs.countContaining("out of voices"), 1);
    EXPECT_TRUE(sources.front()->isPlaying());
    // 1.1 s outlasts every 1 s click, so all voices should be free for the last round.
    h.world.runFrames(11, 0.1);
    for (AudioSource* s : sources) EXPECT_FALSE(s->isPlaying());
    for (AudioSource* s : sources) s->playOneShot(click);
    for (AudioSource* s : sources) EXPECT_TRUE(s->isPlaying()) << "voices came back when the clicks ended";
}

TEST(AudioSource, MuteIsSilentButTimeGoesOn) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 440, 1.0), {});
    s->setMute(true);
    s->play();
    h.audio.startCapture();
    h.world.runFrames(3, 0.1);
    auto mix = h.audio.stopCapture();
    ASSERT_TRUE(mix);
    // The capture exists but is all zeros: a muted source goes on being mixed at no level.
    EXPECT_EQ(peak(mix->samples()), 0.0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
}

TEST(AudioSource, SettingsKeepToTheirRanges) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", nullptr, {});
    log::Capture logs;
    // Values out of range are moved to the nearest limit.
    s->setVolume(3.0f);
    EXPECT_EQ(s->volume(), 1.0f);
    s->setPitch(-1.0f);
    EXPECT_EQ(s->pitch(), 0.0f);
    s->setPitch(1.25f);
    // Not a number has no nearest limit, so it is ignored and the old value stays. Setting 1.25
    // first tells that apart from a reset to a default.
    s->setPitch(std::nanf(""));
    EXPECT_EQ(s->pitch(), 1.25f);
    EXPECT_TRUE(logs.contains("pitch nan ignored"));
    s->setSpatialBlend(7.0f);
    EXPECT_EQ(s->spatialBlend(), 1.0f);
    s->setMinDistance(-4.0f);
    EXPECT_GT(s->minDistance(), 0.0f);
    // Without a clip there is nothing to play, and nothing goes wrong.
    s->play();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, ACopyTakesTheSettingsButNotThePlayback) {
    HeadlessAudio h;
    auto clip = tone("t", 440, 2.0);
    SceneObject* tpl = h.world.createObject("horn");
    auto* src = tpl->addComponent<AudioSource>();
    // Copied along with the other settings. If it were on, the copy would start by itself and the
    // check that playback is not copied would mean nothing.
    src->setPlayOnAwake(false);
    src->setClip(clip);
    src->setLoop(true);
    src->setPitch(1.5f);
    src->setVolume(0.25f);
    src->setSpatialBlend(1.0f);
    src->setMinDistance(3.0f);
    src->setMaxDistance(40.0f);
    src->setRolloff(AudioRolloff::Linear);
    src->play();
    h.world.runFrames(2, 0.1);

    SceneObject* copy = h.world.instantiate(*tpl);
    auto* c = copy->getComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->isPlaying());
    // The copy refers to the same clip object, not to a duplicate of its samples.
    EXPECT_EQ(c->clip(), clip);
    EXPECT_TRUE(c->loop());
    EXPECT_EQ(c->pitch(), 1.5f);
    EXPECT_EQ(c->volume(), 0.25f);
    EXPECT_EQ(c->spatialBlend(), 1.0f);
    EXPECT_EQ(c->minDistance(), 3.0f);
    EXPECT_EQ(c->maxDistance(), 40.0f);
    EXPECT_EQ(c->rolloff(), AudioRolloff::Linear);
    c->stop();  // the copy has its own voice: stopping it leaves the original alone
    EXPECT_TRUE(src->isPlaying());
    c->play();
    h.world.runFrames(1, 0.1);
    // One frame at pitch 1.5 is 0.15 s for the copy, while the original has run three frames and
    // stands at 0.45 s.
    EXPECT_NEAR(c->time(), 0.15f, 1e-3f);
    EXPECT_NEAR(src->time(), 0.45f, 1e-3f);
}

TEST(AudioSource, PlayOnAwakeStartsWhenTheObjectComesAlive) {
    HeadlessAudio h;
    SceneObject* o = h.world.createObject("engine");
    // Inactive before the source is added, so the clip is in place when the object comes alive. On
    // an active object the source would be enabled before it had a clip.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->setClip(tone("t", 440, 1.0));
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioSource, WithoutAMixerItSaysSoOnceAndStaysSilent) {
    World world;
    SceneObject* o = world.createObject("lonely");
    auto* s = o->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(tone("t", 440, 1.0));
    log::Capture logs;
    s->play();
    s->play();
    s->playOneShot(s->clip());
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    // Three calls, one line: the warning is given once for the source and not for each attempt.
    EXPECT_EQ(logs.countContaining("has no AudioSystem"), 1);
    // Frames must still run with a source in the world but no mixer.
    world.runFrames(2, 0.1);
}

TEST(AudioSystem, AMissingSoundCardFallsBackToGameTime) {
    log::Capture logs;
    World world;
    AudioOptions o;
    o.output = AudioOptions::Output::Device;
    o.deviceName = "no such sound card";
    auto& audio = world.addSystem(std::make_unique<AudioSystem>(o));
    EXPECT_TRUE(logs.contains("no such sound card did not open; mixing silently in game time"));
    EXPECT_TRUE(audio.headless());
    // The fallback counts as working audio: headless tells how it mixes, available that sounds can
    // be played.
    EXPECT_TRUE(audio.available());
    auto* s = world.createObject("s")->addComponent<AudioSource>();
    s->setClip(tone("t", 440, 0.5));  // after onEnable, so it waits for play()
    s->play();
    // 0.4 s of the 0.5 s clip, so the end falls on the fifth frame just as in a world that was
    // headless from the start.
    world.runFrames(4, 0.1);
    EXPECT_TRUE(s->isPlaying());
    world.runFrames(1, 0.1);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSystem, OnASoundCardSoundRunsOnTheCardsClockAndPauseHoldsIt) {
    log::Capture logs;
    World world;
    auto& audio = world.addSystem(std::make_unique<AudioSystem>());
    if (audio.headless()) GTEST_SKIP() << "no sound device (ctest names OpenAL's silent null device)";
    audio.setMasterVolume(0.0f);  // nobody hears it, even on a real card
    auto* s = world.createObject("s")->addComponent<AudioSource>();
    // Long enough that the clip cannot end during the waits below, which take about two seconds at
    // worst.
    s->setClip(tone("t", 440, 10.0));
    s->play();
    EXPECT_TRUE(s->isPlaying());
    // Polls for at most 200 * 5 ms, about a second, and returns the time reached either way, so a
    // stuck card fails the check that follows and does not hang the test.
    auto waitForTime = [&](float above) {
        for (int i = 0; i < 200 && s->time() <= above; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return s->time();
    };
    EXPECT_GT(waitForTime(0.0f), 0.0f) << "the card plays without any frames";
    audio.pauseAll();
    // Read after pauseAll, so the later comparison can be exact.
    const float held = s->time();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(s->time(), held);
    EXPECT_TRUE(s->isPlaying());
    audio.resumeAll();
    EXPECT_GT(waitForTime(held), held);
    // Capture works only when the mix is made in game time. On a card it is refused with a log
    // line, and stopCapture then returns nothing.
    audio.startCapture();
    EXPECT_TRUE(logs.contains("cannot be captured"));
    EXPECT_FALSE(audio.stopCapture());
}

TEST(AudioSystem, WorldsSideBySideMixApart) {
    HeadlessAudio a, b;
    AudioSource* sa = a.source("s", tone("t", 440, 1.0), {});
    AudioSource* sb = b.source("s", tone("t", 440, 1.0), {});
    a.audio.startCapture();
    b.audio.startCapture();
    sa->play();
    // The worlds take turns out of step, so a voice, clock or capture shared between them would
    // show up in the times or in the silent part.
    a.world.runFrames(2, 0.1);
    b.world.runFrames(2, 0.1);
    sb->play();
    b.world.runFrames(1, 0.1);
    a.world.runFrames(1, 0.1);
    EXPECT_NEAR(sa->time(), 0.3f, 1e-3f);
    EXPECT_NEAR(sb->time(), 0.1f, 1e-3f);
    auto ma = a.audio.stopCapture(), mb = b.audio.stopCapture();
    ASSERT_TRUE(ma && mb);
    auto lb = channel(mb->samples(), 2, 0);
    // Two frames of 0.1 s are 9600 samples, and the tone in b starts right after them.
    EXPECT_EQ(peak(lb, 0, 9600), 0.0) << "b was silent for its first two frames";
    EXPECT_GT(rms(lb, 9600), 0.1);
    EXPECT_GT(rms(channel(ma->samples(), 2, 0)), 0.1);
}

TEST(AudioSystem, TheMixKeepsStepWithTheClockHoweverTheFramesFall) {
    struct Case {
        int frames;
        double seconds;
    };
    // 1/60 s is 16667 us on the clock: 800.016 samples a frame that must not be rounded away.
    for (Case c : {Case{600, 1.0 / 60}, Case{333, 0.0071}, Case{10, 0.3}}) {
        HeadlessAudio h;
        h.audio.startCapture();
        h.world.runFrames(c.frames, c.seconds);
        auto mix = h.audio.stopCapture();
        ASSERT_TRUE(mix);
        // Rounds each frame to whole microseconds first, as the clock does, and converts to
        // samples only once at the end: 600 * 16667 us gives 480009.
        const int64_t micros = int64_t(c.frames) * std::llround(c.seconds * 1e6);
        EXPECT_EQ(int64_t(mix->frames()), micros * 48000 / 1000000) << c.frames << " frames of " << c.seconds;
    }
}

TEST(AudioSystem, CaptureIsTheMixFrameByFrameAndSavesAsWav) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 1000, 1.0, 0.5f), {});
    h.audio.startCapture(0.25);
    s->play();
    h.world.runFrames(4, 0.1);
    auto mix = h.audio.stopCapture();
    ASSERT_TRUE(mix);
    EXPECT_EQ(mix->channels(), 2);
    // The four frames mix 19200 samples, of which the 0.25 s limit keeps the first 12000.
    EXPECT_EQ(mix->frames(), 12000u) << "capped at a quarter of a second";
    Spectrum sp = spectrum(channel(mix->samples(), 2, 0), mix->sampleRate(), 4096);
    // A click or gap where one frame's mix joins the next would spread energy over the upper band
    // and break this ratio.
    EXPECT_GT(sp.peakNear(1000, 20), 1000 * sp.maxIn(1100, 20000));

    std::string path = std::string(AK_BINARY_DIR) + "/test_audio_capture.wav";
    // Saved as float so that the samples read back can be compared exactly.
    ASSERT_TRUE(mix->saveWav(path, WavEncoding::Float32));
    auto back = AudioClip::fromWavFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples(), mix->samples());
}

}  // namespace
