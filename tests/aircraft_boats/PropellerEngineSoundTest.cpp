// The aircraft's engine loop: a second that joins itself without a click, and firings 80 times a
// second, so that the aircraft's resting pitch of 0.5 plays an engine at 1200 rpm.
#include <gtest/gtest.h>

#include "aircraft_boats/PropellerEngineSound.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SignalAnalysis.h"

namespace ak::test {

TEST(PropellerEngineSound, LoopsCleanlyAndFires80TimesASecond) {
    const auto clip = propellerEngineSound();
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->channels(), 1);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    const std::vector<float>& x = clip->samples();
    EXPECT_LE(peak(x), 0.81);
    EXPECT_GT(rms(x), 0.05);
    EXPECT_LT(seamClickRatio(x), 1.5);
    constexpr size_t kHop = 48;
    const std::vector<double> env = loopBandEnvelope(x, 48000, 60, 400, 256, kHop);
    double score = 0;
    const size_t lag = strongestPeriod(env, 8, 20, &score);
    EXPECT_NEAR(double(lag * kHop) / 48000.0, 1.0 / 80.0, 0.0015);
    EXPECT_GT(score, 0.5);
    // The same samples every call: nothing random at run time.
    EXPECT_EQ(propellerEngineSound()->samples(), x);
}

}  // namespace ak::test
