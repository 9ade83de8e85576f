// Where sounds are heard: distance roll-off, spatial blend, left and right, and the listener that
// moves with its object.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "SignalAnalysis.h"
#include "platform/audio/AudioListener.h"

using namespace ak;
using namespace ak::test;

namespace {

// Holds the RMS level of each ear. both() averages the two powers, so a centred sound of 0.3 on
// each side gives 0.3, and panning alone changes the result less than adding the sides would.
struct Level {
    double left = 0, right = 0;
    double both() const { return std::sqrt(0.5 * (left * left + right * right)); }
};

// The mix of one looping tone over 0.2 s, its first frame left out (voices fade in).
Level levelOf(HeadlessAudio& h, AudioSource* s) {
    // Looping keeps short clips sounding throughout, and play() restarts a source that is already
    // playing, so repeated measurements of one source begin at the same place.
    s->setLoop(true);
    s->play();
    h.world.runFrames(1, 0.1);
    h.audio.startCapture();
    h.world.runFrames(2, 0.1);
    auto mix = h.audio.stopCapture();
    // No mix counts as silence. Tests that divide by a level should first check that it is above
    // zero.
    if (!mix) return {};
    return {rms(channel(mix->samples(), 2, 0)), rms(channel(mix->samples(), 2, 1))};
}

// Each call builds its own world without a listener, so the sound is heard from the origin and the
// distance is simply the length of the position.
Level levelAt(Vector3 at, float blend, AudioRolloff rolloff, float minD = 1.0f, float maxD = 50.0f) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 500, 1.0), at);
    s->setSpatialBlend(blend);
    s->setRolloff(rolloff);
    s->setMinDistance(minD);
    s->setMaxDistance(maxD);
    return levelOf(h, s);
}

struct RolloffCase {
    const char* what;
    AudioRolloff rolloff;
    float nearM, farM;
    double expectedRatio;  // far level over near level
};

class DistanceRolloff : public ::testing::TestWithParam<RolloffCase> {};

// Only the ratio of two levels is compared, so the tone's own level cancels out. For the linear
// model at 2 m and 40 m it is (10 / 49) / (48 / 49), about 0.208.
TEST_P(DistanceRolloff, AFarSourceIsQuieterByTheRolloff) {
    const RolloffCase& c = GetParam();
    Level nearL = levelAt({0, 0, c.nearM}, 1.0f, c.rolloff);
    Level farL = levelAt({0, 0, c.farM}, 1.0f, c.rolloff);
    // Guards the division below: two silent results must not pass as a ratio.
    ASSERT_GT(nearL.both(), 1e-3);
    // Allows 3 percent plus a small fixed amount, so an expected 0.05 may be off by 0.0035.
    EXPECT_NEAR(farL.both() / nearL.both(), c.expectedRatio, 0.03 * c.expectedRatio + 0.002) << c.what;
}

// Minimum distance 1 m, maximum 50 m. Logarithmic: 1/d. Linear: 1 - (d - 1) / 49.
INSTANTIATE_TEST_SUITE_P(
    Models, DistanceRolloff,
    ::testing::Values(
        RolloffCase{"logarithmic 2 m vs 40 m", AudioRolloff::Logarithmic, 2, 40, 2.0 / 40.0},
        RolloffCase{"logarithmic inside the minimum", AudioRolloff::Logarithmic, 0.5f, 1, 1.0},
        RolloffCase{"logarithmic held past the maximum", AudioRolloff::Logarithmic, 50, 200, 1.0},
        RolloffCase{"linear 2 m vs 40 m", AudioRolloff::Linear, 2, 40, (1 - 39 / 49.0) / (1 - 1 / 49.0)},
        RolloffCase{"linear 10 m vs 25.5 m", AudioRolloff::Linear, 10, 25.5f,
                    (1 - 24.5 / 49.0) / (1 - 9 / 49.0)}));

TEST(SpatialBlend, TwoDimensionalIgnoresDistanceAndBlendsInBetween) {
    Level flatNear = levelAt({0, 0, 0}, 0.0f, AudioRolloff::Logarithmic);
    Level flatFar = levelAt({0, 0, 40}, 0.0f, AudioRolloff::Logarithmic);
    // Placed exactly at the minimum distance, where roll-off has not begun, so it should be as
    // loud as the 2D sound.
    Level fullNear = levelAt({0, 0, 1}, 1.0f, AudioRolloff::Logarithmic);
    Level halfFar = levelAt({0, 0, 40}, 0.5f, AudioRolloff::Logarithmic);
    ASSERT_GT(flatNear.both(), 0.01);
    EXPECT_NEAR(flatFar.both() / flatNear.both(), 1.0, 0.01);
    EXPECT_NEAR(fullNear.both() / flatNear.both(), 1.0, 0.03) << "no jump between 2D and 3D up close";
    // Half of it heard everywhere, half faded to 1/40.
    EXPECT_NEAR(halfFar.both() / flatNear.both(), 0.5 + 0.5 / 40.0, 0.03);
    // A 2D sound to the side is not panned.
    Level flatSide = levelAt({10, 0, 0}, 0.0f, AudioRolloff::Logarithmic);
    EXPECT_NEAR(flatSide.left / flatSide.right, 1.0, 0.01);
}

TEST(AudioListener, LeftAndRightFollowTheListenersObject) {
    struct Case {
        const char* what;
        Vector3 source;
        float listenerYaw;
        bool louderRight;
    };
    // The listener is at the origin facing +z. Turned by 90 degrees to its right it faces +x, so a
    // source at +z is now on its left; turned by 180 degrees, left and right change places.
    for (const Case& c : {Case{"to the right", {3, 0, 0}, 0, true}, Case{"to the left", {-3, 0, 0}, 0, false},
                          Case{"to the right, listener turned round", {3, 0, 0}, 180, false},
                          Case{"ahead, listener turned right", {0, 0, 3}, 90, false}}) {
        HeadlessAudio h;
        SceneObject* cam = h.world.createObject("camera");
        cam->addComponent<AudioListener>();
        cam->transform().setRotation(Quaternion::euler(0, c.listenerYaw, 0));
        AudioSource* s = h.source("s", tone("t", 500, 1.0), c.source);
        s->setSpatialBlend(1.0f);
        Level l = levelOf(h, s);
        // One side must be at least half as loud again as the other, which checks the direction
        // without fixing the panning law.
        if (c.louderRight)
            EXPECT_GT(l.right, 1.5 * l.left) << c.what;
        else
            EXPECT_GT(l.left, 1.5 * l.right) << c.what;
    }
}

TEST(AudioListener, TheMostRecentlyEnabledListenerHearsAndMovesWithItsObject) {
    HeadlessAudio h;
    AudioSource* s = h.source("s", tone("t", 500, 5.0), {0, 0, 30});
    s->setSpatialBlend(1.0f);
    // Logarithmic roll-off is held beyond the maximum, so the limit has to lie past the 60 m used
    // below or that ratio would come out wrong.
    s->setMaxDistance(100.0f);
    Level none = levelOf(h, s);  // no listener: heard from the origin

    SceneObject* chase = h.world.createObject("chase camera");
    chase->transform().setPosition({0, 0, 28});
    chase->addComponent<AudioListener>();
    Level close = levelOf(h, s);
    // Level goes as 1 / distance, so 2 m against 30 m gives 30 / 2 = 15.
    EXPECT_NEAR(close.both() / none.both(), 15.0, 0.5) << "2 m instead of 30 m";

    SceneObject* driver = h.world.createObject("driver camera");
    driver->transform().setPosition({0, 0, -30});
    driver->addComponent<AudioListener>();
    Level far = levelOf(h, s);
    // From z = -30 to z = 30 is 60 m, half the level heard from the origin.
    EXPECT_NEAR(far.both() / none.both(), 0.5, 0.03) << "the newer listener, 60 m away";

    // With the newer listener inactive, hearing goes back to the chase camera, which was enabled
    // all along. At z = 25 it is 5 m away, so the ratio is 30 / 5 = 6.
    driver->setActive(false);
    chase->transform().setPosition({0, 0, 25});  // moves with its object
    Level back = levelOf(h, s);
    EXPECT_NEAR(back.both() / none.both(), 6.0, 0.25);
}

}  // namespace
