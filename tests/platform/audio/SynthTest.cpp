// The synthesised clips, checked by what makes each one sound like itself: spectra, envelopes,
// rhythms and seams. Each is also written to sounds/<name>.wav under the build folder, for ears.
#include <gtest/gtest.h>

#include <filesystem>

#include "SignalAnalysis.h"
#include "platform/audio/Synth.h"

using namespace ak;
using namespace ak::test;

namespace {

constexpr double kRate = Synth::kSampleRate;

struct Shape {
    std::shared_ptr<AudioClip> clip;
    const std::vector<float>& x() const { return clip->samples(); }
};

Shape make(const char* name) {
    auto c = Synth::byName(name);
    EXPECT_TRUE(c) << name;
    return {c};
}

// Seconds between the strongest repeats of a band's loudness, looked for between lo and hi.
double rhythm(const Shape& s, double bandLo, double bandHi, double lo, double hi, size_t frame = 512,
              double* score = nullptr) {
    const size_t hop = 48;  // 1 ms
    auto env = loopBandEnvelope(s.x(), kRate, bandLo, bandHi, frame, hop);
    size_t lag = strongestPeriod(env, size_t(lo * kRate / hop), size_t(hi * kRate / hop), score);
    return double(lag * hop) / kRate;
}

TEST(Synth, EveryClipIsWellFormedRepeatableAndReadsBackFromItsWav) {
    const auto dir = std::filesystem::path(AK_BINARY_DIR) / "sounds";
    std::filesystem::create_directories(dir);
    for (const Synth::Entry& e : Synth::catalogue()) {
        SCOPED_TRACE(e.name);
        auto a = e.make(), b = e.make();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->name(), e.name);
        EXPECT_EQ(a->samples(), b->samples()) << "the same samples every time";
        EXPECT_EQ(a->channels(), 1);
        EXPECT_EQ(a->sampleRate(), Synth::kSampleRate);
        const auto& x = a->samples();
        double p = peak(x);
        EXPECT_GT(p, 0.5) << "loud enough to mix";
        EXPECT_LT(p, 1.0) << "never clipped";
        double mean = 0;
        for (float v : x) mean += v;
        EXPECT_LT(std::fabs(mean / double(x.size())), 0.005) << "no offset";
        if (e.loops) {
            EXPECT_LT(seamClickRatio(x), 1.5) << "no click where the loop joins";
            EXPECT_GE(a->length(), 0.5f);
        } else {
            EXPECT_LT(std::fabs(x.front()), 1e-3f) << "starts from silence";
            EXPECT_LT(std::fabs(x.back()), 1e-3f) << "ends in silence";
        }
        ASSERT_TRUE(a->saveWav(dir / (std::string(e.name) + ".wav")));
        auto back = AudioClip::fromWavFile(dir / (std::string(e.name) + ".wav"));
        ASSERT_TRUE(back);
        ASSERT_EQ(back->frames(), a->frames());
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max(worst, double(std::fabs(back->samples()[i] - x[i])));
        EXPECT_LE(worst, 0.5 / 32768 + 1e-7);
    }
    EXPECT_EQ(Synth::byName("kentongan"), nullptr);
}

TEST(Synth, TheSeamCheckHearsABadSplice) {
    // The engine cut at a point that is not a whole number of firings: the check must object,
    // or it proves nothing about the loops that pass it.
    auto idle = Synth::engineIdle();
    std::vector<float> cut(idle->samples().begin(), idle->samples().begin() + 37001);
    EXPECT_GT(seamClickRatio(cut), 3.0);
}

TEST(Synth, TheDieselFiresThirtySixTimesASecondAndLopesOnItsCycle) {
    Shape idle = make("engineIdle"), load = make("engineLoad");
    for (const Shape* s : {&idle, &load}) {
        SCOPED_TRACE(s->clip->name());
        // Firing rate: 720 rpm, six cylinders, four strokes.
        EXPECT_NEAR(rhythm(*s, 40, 400, 0.015, 0.045), 1.0 / 36, 0.0015);
        // Below 300 Hz the sound is the firing rate's harmonics, and next the whole cycle's
        // (6 Hz apart): the six cylinders are not quite alike, and the engine lopes.
        double harmonics = 0, all = 0, cycle = 0, other = 0;
        for (int f = 1; f <= 300; ++f) {
            const double e = std::pow(lineLevel(s->x(), kRate, f), 2);
            all += e;
            if (f % 36 == 0)
                harmonics += e;
            else if (f % 6 == 0)
                cycle += e / 40;  // 40 such lines up to 300 Hz
            else
                other += e / 252;  // and 252 lines on neither
        }
        EXPECT_GT(harmonics / all, 0.6);
        EXPECT_GT(cycle / other, 2.0);
    }
    // Deep at idle, with the knock heard on top.
    Spectrum si = spectrum(idle.x(), kRate), sl = spectrum(load.x(), kRate);
    EXPECT_LT(si.centroid(), 500);
    EXPECT_GT(si.band(800, 4000) / si.total(), 0.02);
    // Under load: brighter, louder.
    EXPECT_GT(sl.centroid(), 1.3 * si.centroid());
    EXPECT_GT(rms(load.x()), rms(idle.x()));
}

TEST(Synth, TheDoorClosesWithALowClunkAndASharpLatch) {
    Shape s = make("doorClose");
    const auto& x = s.x();
    size_t onset = 0;
    double p = peak(x);
    while (onset < x.size() && std::fabs(x[onset]) < 0.2 * p) ++onset;
    EXPECT_LT(double(peakIndex(x) - onset) / kRate, 0.012) << "the clunk hits at once";
    Spectrum sp = spectrum(x, kRate);
    EXPECT_GT(sp.band(0, 300) / sp.total(), 0.7) << "mostly below 300 Hz";
    EXPECT_LT(sp.centroid(), 400);
    // The latch: the highs come in a short burst at the impact.
    auto highs = bandEnvelope(x, kRate, 2000, 16000, 256, 48);
    double inLatch = 0, all = 0;
    for (size_t i = 0; i < highs.size(); ++i) {
        const double centre = double(i * 48 + 128) / kRate, since = centre - double(onset) / kRate;
        all += highs[i];
        if (since > -0.005 && since < 0.05) inLatch += highs[i];
    }
    EXPECT_GT(inLatch / all, 0.9);
    EXPECT_GT(sp.band(2000, 16000), 1e-3 * sp.total()) << "a latch you can hear";
    // Over in well under the clip's length.
    EXPECT_LT(toDb(rms(x, x.size() - size_t(0.1 * kRate)) / peak(x)), -40);
}

TEST(Synth, TheDoorOpensWithHandleAndLatchThenSwingsToItsStop) {
    Shape s = make("doorOpen"), close = make("doorClose");
    const auto& x = s.x();
    // Two clicks in the first tenth of a second: the handle, then the latch.
    auto highs = bandEnvelope(x, kRate, 1000, 16000, 256, 48);
    const double top = *std::max_element(highs.begin(), highs.end());
    std::vector<double> clicks;
    for (size_t i = 1; i + 1 < highs.size(); ++i) {
        const double t = double(i * 48 + 128) / kRate;
        if (highs[i] >= highs[i - 1] && highs[i] > highs[i + 1] && highs[i] > 0.05 * top) clicks.push_back(t);
    }
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_LT(clicks[0], 0.03);
    EXPECT_NEAR(clicks[1], 0.055, 0.015);
    // Then the swing, quieter, and the stop at its end standing out of it.
    auto all = bandEnvelope(x, kRate, 20, 16000, 512, 48);
    auto at = [&](double t) { return size_t(t * kRate / 48); };
    std::vector<double> swing(all.begin() + long(at(0.2)), all.begin() + long(at(0.45)));
    std::sort(swing.begin(), swing.end());
    const double swingLevel = swing[swing.size() / 2];
    const double stop = *std::max_element(all.begin() + long(at(0.5)), all.begin() + long(at(0.6)));
    EXPECT_GT(stop, 4 * swingLevel);
    EXPECT_LT(swingLevel, 0.05 * *std::max_element(all.begin(), all.begin() + long(at(0.1))));
    EXPECT_GT(rms(x, at(0.2) * 48, at(0.45) * 48), 0.002) << "the swing is heard";
    // Lighter than the close: it lacks the clunk.
    EXPECT_GT(spectrum(x, kRate).centroid(), 2 * spectrum(close.x(), kRate).centroid());
}

TEST(Synth, ClickAndTickAreShortWithASharpAttack) {
    struct Case {
        const char* name;
        double within;        // seconds by which 99 % of the energy is in
        double brighterThan;  // Hz, spectral centroid
    };
    for (const Case& c : {Case{"buttonClick", 0.012, 2000}, Case{"indicatorTick", 0.025, 1000}}) {
        SCOPED_TRACE(c.name);
        Shape s = make(c.name);
        const auto& x = s.x();
        EXPECT_LT(double(peakIndex(x)) / kRate, 0.002) << "loudest at once";
        EXPECT_LT(energyTime(x, kRate, 0.99), c.within);
        EXPECT_LT(toDb(peak(x, size_t(0.03 * kRate)) / peak(x)), -40) << "gone by 30 ms";
        EXPECT_GT(spectrum(x, kRate, 4096).centroid(), c.brighterThan);
        EXPECT_LE(s.clip->length(), 0.06f);
    }
    // The tick is the lower of the two, so they are told apart.
    EXPECT_LT(spectrum(make("indicatorTick").x(), kRate, 4096).centroid(),
              spectrum(make("buttonClick").x(), kRate, 4096).centroid());
}

TEST(Synth, TheHornSoundsTwoTonesAMajorThirdApart) {
    Shape s = make("horn");
    const auto& x = s.x();
    Spectrum sp = spectrum(x, kRate, 16384, size_t(0.05 * kRate), size_t(0.8 * kRate));
    const double low = sp.peakNear(330, 4), high = sp.peakNear(415, 4);
    const double between = sp.medianIn(345, 400);
    EXPECT_GT(toDb(std::sqrt(low / between)), 30);
    EXPECT_GT(toDb(std::sqrt(high / between)), 30);
    EXPECT_LT(std::fabs(toDb(std::sqrt(low / high))), 6) << "both tones carry";
    // Below the two tones nothing is as strong as they are (their difference tone stays weak).
    EXPECT_LT(sp.maxIn(20, 300), low);
    // Rich in harmonics, as a driven diaphragm is, with the most energy in the upper ones.
    EXPECT_GT(sp.band(600, 4000), sp.band(300, 450));
    // Speaks at once and holds while it sounds.
    auto env = envelope(x, 240);  // 5 ms
    const double sustain = env[env.size() / 2];
    size_t up = 0;
    while (up < env.size() && env[up] < 0.9 * sustain) ++up;
    EXPECT_LT(up * 5, 40u) << "ms to full voice";
    double lo = *std::min_element(env.begin() + 10, env.begin() + long(env.size() * 0.85));
    EXPECT_GT(lo, 0.5 * sustain) << "steady while held";
}

TEST(Synth, TheWiperWhirrsSteadilyAndSqueaksOnEachStroke) {
    Shape s = make("wiper");
    const auto& x = s.x();
    Spectrum sp = spectrum(x, kRate, 16384);
    EXPECT_GT(sp.peakNear(96, 2), 100 * sp.medianIn(60, 140)) << "the motor's tone";
    EXPECT_GT(sp.peakNear(784, 2), 30 * sp.medianIn(700, 870)) << "the worm gear";
    // The motor never stops during the sweep.
    auto motor = loopBandEnvelope(x, kRate, 86, 106, 2048, 480);
    EXPECT_GT(*std::min_element(motor.begin(), motor.end()) / *std::max_element(motor.begin(), motor.end()),
              0.3);
    // The squeak comes in bursts, in both halves of the sweep, and not at the turns.
    auto squeak = loopBandEnvelope(x, kRate, 1000, 4000, 512, 240);
    std::vector<double> sorted(squeak);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_GT(sorted.back() / sorted[sorted.size() / 2], 20) << "squeaks, not a steady tone";
    auto loudestIn = [&](double from, double to) {
        double m = 0;
        for (size_t i = 0; i < squeak.size(); ++i) {
            double u = double(i) / double(squeak.size());
            if (u >= from && u < to) m = std::max(m, squeak[i]);
        }
        return m;
    };
    const double outStroke = loudestIn(0.1, 0.6), backStroke = loudestIn(0.6, 1.0) + loudestIn(0.0, 0.1);
    EXPECT_GT(std::min(outStroke, backStroke), 0.2 * sorted.back());
    EXPECT_LT(loudestIn(0.06, 0.14), 0.1 * sorted.back()) << "quiet where the arm turns";
}

TEST(Synth, HydraulicsHissOverAPulsingPump) {
    Shape s = make("hydraulics");
    const auto& x = s.x();
    Spectrum sp = spectrum(x, kRate);
    EXPECT_GT(sp.flatness(4000, 10000), 0.3) << "the hiss is noise";
    EXPECT_GT(sp.band(2500, 16000) / sp.total(), 0.08);
    EXPECT_GT(sp.peakNear(300, 3), 100 * sp.medianIn(200, 400)) << "the pump's whine";
    double score = 0;
    EXPECT_NEAR(rhythm(s, 250, 350, 0.05, 0.12, 1024, &score), 1.0 / 12, 0.005) << "twelve strokes a second";
    EXPECT_GT(score, 0.5);
}

TEST(Synth, TheRotorThumpsTwentyTimesASecondOverTheTurbine) {
    Shape s = make("helicopterRotor");
    const auto& x = s.x();
    double score = 0;
    EXPECT_NEAR(rhythm(s, 20, 400, 0.03, 0.08, 512, &score), 0.05, 0.002);
    EXPECT_GT(score, 0.6);
    auto thump = loopBandEnvelope(x, kRate, 20, 400, 512, 48);
    EXPECT_LT(*std::min_element(thump.begin(), thump.end()) / *std::max_element(thump.begin(), thump.end()),
              0.1)
        << "deep beats, not a rumble";
    Spectrum sp = spectrum(x, kRate, 16384);
    EXPECT_GT(sp.peakNear(4100, 2), 100 * sp.medianIn(3000, 6000)) << "turbine whine";
}

TEST(Synth, TheBoatMotorRunsFasterThanTheBusOverWater) {
    Shape s = make("boatMotor");
    double score = 0;
    EXPECT_NEAR(rhythm(s, 40, 600, 0.01, 0.03, 256, &score), 1.0 / 60, 0.0015)
        << "four cylinders at 1800 rpm";
    EXPECT_GT(score, 0.4);
    Spectrum sp = spectrum(s.x(), kRate);
    EXPECT_LT(sp.centroid(), 800) << "a low engine";
    EXPECT_GT(sp.flatness(300, 900), 0.05) << "water and bubbles between the harmonics";
}

}  // namespace
