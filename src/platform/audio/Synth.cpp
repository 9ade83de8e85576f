// The game's clips, built from partials, filtered noise and bursts. Loops repeat exactly: every
// tone makes a whole number of cycles per loop, every burst that runs past the end is wrapped to
// the start, and every filter on a loop is run round it twice.
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

#include "platform/audio/SynthDsp.h"

namespace ak::Synth {

using namespace ak::synth;

namespace {

std::shared_ptr<AudioClip> finish(const char* name, std::vector<float> x) {
    return AudioClip::fromSamples(name, std::move(x), 1, kRate);
}

double sine(double hz, double t, double phase = 0) {
    return std::sin(kTwoPi * hz * t + phase);
}

// Fraction of the way through the current period of length `period`, for a time t >= -offset.
double phaseIn(double t, double offset, double period) {
    double u = (t - offset) / period;
    return u - std::floor(u);
}

// How hard each part of a diesel firing sounds.
struct Firing {
    double thump;    // exhaust and block, the body of the sound
    double knock;    // the hard edge of compression ignition
    double exhaust;  // the breath of each firing
    double tick;     // the injector, just ahead of the firing
};

// A six-cylinder four-stroke at 720 rpm: 36 firings a second, each cylinder a little different
// from the others, so the sound lopes at the 6 Hz of the whole cycle.
std::vector<float> diesel(uint64_t seed, const Firing& f, double bedLevel) {
    const size_t n = samplesOf(1.0);
    const double period = 1.0 / 36.0;
    const double offset = 0.37 * period;  // keeps the sharpest edges off the seam
    const std::array<double, 6> gain{1.0, 0.82, 0.95, 0.88, 1.06, 0.8};
    const std::array<double, 6> late{0.0, 0.012, -0.008, 0.015, -0.004, 0.006};  // of a period
    std::vector<float> x(n, 0.0f);
    Rng rng(seed);
    const std::vector<float> body = ring(85, 0.018, 0.0015), block = ring(160, 0.010, 0.001),
                             ping = ring(2900, 0.002, 0.0002);
    for (int k = 0; k < 36; ++k) {
        const int c = k % 6;
        const double t0 = offset + (k + late[c]) * period;
        const double g = gain[c] * rng.range(0.97, 1.03);
        mixIn(x, body, t0, f.thump * g, true);
        mixIn(x, block, t0, 0.5 * f.thump * g, true);
        mixIn(x, burst(rng, Biquad::bandpass(1600, 2.0), 0.003), t0 + 0.0015, f.knock * g, true);
        mixIn(x, ping, t0 + 0.0015, 0.4 * f.knock * g, true);
        mixIn(x, burst(rng, Biquad::highpass(4500), 0.0006, 0.0001), t0 - 0.004, f.tick * g, true);
        mixIn(x, burst(rng, Biquad::lowpass(400), 0.012, 0.001), t0 + 0.001, f.exhaust * g, true);
    }
    // Mechanical noise of the block, louder just after each firing.
    std::vector<float> bed = loopNoise(rng, n, Biquad::lowpass(2500));
    filterLoop(bed, Biquad::highpass(80));
    for (size_t i = 0; i < n; ++i) {
        const double u = phaseIn(double(i) / kRate, offset, period);
        x[i] += static_cast<float>(bedLevel * (0.4 + 0.6 * std::exp(-u * period / 0.02)) * bed[i]);
    }
    return x;
}

// Harmonics 1..count of hz at 1/k^tilt, as a whole loop of n samples (hz must fit it whole).
std::vector<float> harmonicSeries(double hz, int count, double tilt, size_t n) {
    std::vector<double> amp;
    for (int k = 1; k <= count; ++k) amp.push_back(1.0 / std::pow(k, tilt));
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) {
        const std::complex<double> z = std::polar(1.0, kTwoPi * hz * double(i) / kRate);
        std::complex<double> zk = z;
        double v = 0;
        for (double a : amp) {
            v += a * zk.imag();
            zk *= z;
        }
        x[i] = static_cast<float>(v);
    }
    return x;
}

std::vector<float> finishEngine(std::vector<float> x, double drive) {
    filterLoop(x, Biquad::lowpass(7000));
    removeDc(x);
    normalise(x, 1.0);
    saturate(x, drive);
    normalise(x, 0.85);
    return x;
}

}  // namespace

std::shared_ptr<AudioClip> engineIdle() {
    std::vector<float> x = diesel(0x1D1E, Firing{1.0, 0.55, 0.6, 0.12}, 0.12);
    return finish("engineIdle", finishEngine(std::move(x), 1.3));
}

std::shared_ptr<AudioClip> engineLoad() {
    std::vector<float> x = diesel(0x10AD, Firing{1.4, 0.9, 1.1, 0.15}, 0.3);
    const size_t n = x.size();
    Rng rng(0x7C80);
    // Turbocharger whistle and intake roar come in with the load.
    std::vector<float> intake = loopNoise(rng, n, Biquad::highpass(3000));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        x[i] += static_cast<float>(0.05 * (0.8 + 0.2 * sine(3, t)) * sine(3150, t) + 0.06 * intake[i]);
    }
    return finish("engineLoad", finishEngine(std::move(x), 2.2));
}

std::shared_ptr<AudioClip> doorOpen() {
    std::vector<float> x(samplesOf(0.7), 0.0f);
    Rng rng(0xD0E1);
    // Handle pulled.
    mixIn(x, ring(3200, 0.001, 0.0001), 0.005, 0.5);
    mixIn(x, burst(rng, Biquad::highpass(2000), 0.0015, 0.0001), 0.005, 0.4);
    // Latch lets go: a metallic clack.
    const double latch = 0.05;
    mixIn(x, ring(1150, 0.012, 0.0003), latch, 0.6);
    mixIn(x, ring(2300, 0.006, 0.0002), latch, 0.3);
    mixIn(x, ring(650, 0.02, 0.0005), latch, 0.35);
    mixIn(x, burst(rng, Biquad::bandpass(1500, 1.2), 0.004), latch, 0.4);
    // The seal lets go of the frame.
    mixIn(x, ring(120, 0.03, 0.002), latch + 0.012, 0.35);
    // The swing: air past the edge and a faint hinge.
    std::vector<float> swish = noise(rng, samplesOf(0.45));
    filter(swish, Biquad::bandpass(600, 0.7));
    toSineLevel(swish);
    std::vector<float> hinge(swish.size());
    double ph = 0;
    for (size_t i = 0; i < swish.size(); ++i) {
        const double u = double(i) / double(swish.size());
        const double env = std::pow(std::sin(M_PI * u), 2);
        swish[i] *= static_cast<float>(env);
        ph += kTwoPi * 420 * (1 + 0.02 * sine(7, double(i) / kRate)) / kRate;
        hinge[i] = static_cast<float>(env * env * (std::sin(ph) + 0.3 * std::sin(2 * ph)));
    }
    mixIn(x, swish, 0.09, 0.1);
    mixIn(x, hinge, 0.12, 0.03);
    // The check strap stops it.
    mixIn(x, ring(180, 0.025, 0.001), 0.55, 0.35);
    mixIn(x, ring(1800, 0.003, 0.0002), 0.55, 0.1);
    fadeEnds(x, 0.002, 0.03);
    normalise(x, 0.8);
    return finish("doorOpen", std::move(x));
}

std::shared_ptr<AudioClip> doorClose() {
    std::vector<float> x(samplesOf(0.8), 0.0f);
    Rng rng(0xD0C1);
    const double impact = 0.1;
    // Swinging in.
    std::vector<float> swish = noise(rng, samplesOf(impact));
    filter(swish, Biquad::bandpass(500, 0.8));
    toSineLevel(swish);
    for (size_t i = 0; i < swish.size(); ++i)
        swish[i] *= static_cast<float>(std::pow(double(i) / swish.size(), 2));
    mixIn(x, swish, 0.0, 0.06);
    // The clunk: the door's mass on the seals and the body, low and heavy.
    mixIn(x, ring(62, 0.09, 0.002), impact, 1.0);
    mixIn(x, ring(118, 0.055, 0.0015), impact, 0.6);
    mixIn(x, ring(240, 0.025, 0.001), impact, 0.35);
    // The latch striking, then catching its second notch.
    mixIn(x, ring(2600, 0.002, 0.0001), impact, 0.5);
    mixIn(x, burst(rng, Biquad::highpass(2500), 0.0015, 0.0001), impact, 0.5);
    mixIn(x, burst(rng, Biquad::bandpass(900, 1.5), 0.018), impact, 0.25);
    mixIn(x, ring(3100, 0.0015, 0.0001), impact + 0.024, 0.3);
    mixIn(x, ring(1400, 0.005, 0.0002), impact + 0.024, 0.15);
    mixIn(x, burst(rng, Biquad::lowpass(300), 0.06, 0.002), impact, 0.08);
    fadeEnds(x, 0.001, 0.04);
    normalise(x, 0.9);
    return finish("doorClose", std::move(x));
}

std::shared_ptr<AudioClip> buttonClick() {
    std::vector<float> x(samplesOf(0.04), 0.0f);
    Rng rng(0xC11C);
    // A small plastic key: bright and over almost at once.
    mixIn(x, ring(4200, 0.0009, 0.00005), 0.0005, 0.9);
    mixIn(x, ring(6500, 0.0004, 0.00003), 0.0005, 0.3);
    mixIn(x, burst(rng, Biquad::highpass(3000), 0.0006, 0.00005), 0.0005, 0.7);
    mixIn(x, ring(1700, 0.002, 0.0001), 0.0005, 0.25);
    fadeEnds(x, 0.0, 0.005);
    normalise(x, 0.8);
    return finish("buttonClick", std::move(x));
}

std::shared_ptr<AudioClip> indicatorTick() {
    std::vector<float> x(samplesOf(0.06), 0.0f);
    Rng rng(0x71C4);
    // The relay's armature hitting its stop, and the dashboard around it: lower and a little
    // longer than a key click.
    mixIn(x, burst(rng, Biquad::highpass(1500), 0.001, 0.00005), 0.0005, 0.8);
    mixIn(x, ring(2400, 0.004, 0.0001), 0.0005, 0.6);
    mixIn(x, ring(1100, 0.005, 0.0002), 0.0005, 0.25);
    mixIn(x, ring(380, 0.006, 0.0004), 0.0005, 0.12);
    fadeEnds(x, 0.0, 0.008);
    normalise(x, 0.8);
    return finish("indicatorTick", std::move(x));
}

std::shared_ptr<AudioClip> reversingBeep() {
    // Half a second of a 1 kHz tone with a little of its third, half a second of silence; each
    // beep eases in and out so the loop never clicks.
    const size_t n = samplesOf(1.0), on = samplesOf(0.5), edge = samplesOf(0.01);
    std::vector<float> x(n, 0.0f);
    for (size_t i = 0; i < on; ++i) {
        const double t = double(i) / kRate;
        const double env = std::min({1.0, double(i) / double(edge), double(on - i) / double(edge)});
        x[i] = static_cast<float>(env * (0.8 * sine(1000, t) + 0.15 * sine(3000, t)));
    }
    normalise(x, 0.7);
    return finish("reversingBeep", std::move(x));
}

std::shared_ptr<AudioClip> wiper() {
    const double L = 1.25;
    const size_t n = samplesOf(L);
    const double reverse = 0.1;  // the first end of the sweep, as a fraction of the loop
    Rng rng(0x3191);
    std::vector<float> x(n, 0.0f);
    // Motor and worm gear, working harder while the blade moves fastest.
    const std::vector<float> motor = harmonicSeries(96, 8, 1.2, n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double speed = std::fabs(std::sin(kTwoPi * (t / L - reverse)));
        x[i] = static_cast<float>((0.75 + 0.25 * speed) * (0.18 * motor[i] + 0.05 * sine(784, t)));
    }
    std::vector<float> brushes = loopNoise(rng, n, Biquad::bandpass(3000, 1.0));
    std::vector<float> wipe = loopNoise(rng, n, Biquad::lowpass(1200));
    for (size_t i = 0; i < n; ++i) {
        const double speed = std::fabs(std::sin(kTwoPi * (double(i) / n - reverse)));
        x[i] += static_cast<float>(0.03 * brushes[i] + 0.1 * speed * wipe[i]);
    }
    // Rubber squeaking where the glass is dry, a few chirps on each stroke.
    for (int stroke = 0; stroke < 2; ++stroke) {
        const double middle = (reverse + 0.25 + 0.5 * stroke) * L;
        for (int j = 0; j < 3; ++j) {
            const double start = middle - 0.12 + 0.09 * j + rng.range(-0.015, 0.015);
            const double len = rng.range(0.045, 0.08);
            const double hz = (stroke == 0 ? 1300.0 : 1150.0) * rng.range(0.97, 1.03);
            std::vector<float> chirp(samplesOf(len));
            double ph = 0;
            for (size_t i = 0; i < chirp.size(); ++i) {
                const double t = double(i) / kRate;
                ph += kTwoPi * hz * (1 + 0.03 * sine(18, t)) / kRate;
                const double env = std::pow(std::sin(M_PI * double(i) / double(chirp.size())), 2);
                chirp[i] = static_cast<float>(
                    env * (std::sin(ph) + 0.4 * std::sin(2 * ph) + 0.15 * std::sin(3 * ph)));
            }
            mixIn(x, chirp, start, 0.3, true);
        }
    }
    // The arm turning round at each end.
    for (double end : {reverse, reverse + 0.5}) {
        mixIn(x, ring(150, 0.015, 0.001), end * L, 0.2, true);
        mixIn(x, ring(1000, 0.004, 0.0003), end * L, 0.08, true);
    }
    removeDc(x);
    normalise(x, 0.8);
    return finish("wiper", std::move(x));
}

std::shared_ptr<AudioClip> hydraulics() {
    const size_t n = samplesOf(1.0);
    const double strokes = 12;  // pump pulses a second
    Rng rng(0x4D2A);
    std::vector<float> x(n, 0.0f);
    std::vector<float> oil = loopNoise(rng, n, Biquad::highpass(2500));
    filterLoop(oil, Biquad::lowpass(12000));
    std::vector<float> valve = loopNoise(rng, n, Biquad::bandpass(5000, 1.5));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        // Gear pump whine, swelling with each stroke.
        const double whine = sine(300, t) + 0.5 * sine(600, t) + 0.25 * sine(900, t) + 0.12 * sine(1200, t);
        const double pulse = std::pow(std::max(0.0, sine(strokes, t)), 2);
        const double hiss = (0.85 + 0.15 * sine(2, t)) * (oil[i] + 0.5 * valve[i]);
        x[i] = static_cast<float>(0.2 * whine * (0.7 + 0.3 * pulse) + 0.12 * hiss);
    }
    for (int k = 0; k < static_cast<int>(strokes); ++k)
        mixIn(x, ring(55, 0.02, 0.002), (k + 0.3) / strokes, 0.3, true);
    removeDc(x);
    normalise(x, 0.8);
    return finish("hydraulics", std::move(x));
}

std::shared_ptr<AudioClip> helicopterRotor() {
    const size_t n = samplesOf(1.0);
    const int passes = 20;  // four blades at five turns a second
    const std::array<double, 4> blade{1.0, 0.92, 0.97, 0.88};
    Rng rng(0x4E11);
    std::vector<float> x(n, 0.0f);
    const std::vector<float> whop = ring(75, 0.02, 0.002);
    for (int k = 0; k < passes; ++k) {
        const double t0 = (k + 0.4) / passes;
        const double g = blade[k % 4];
        mixIn(x, burst(rng, Biquad::lowpass(350), 0.016, 0.002), t0, 0.9 * g, true);
        mixIn(x, whop, t0, 0.9 * g, true);
        mixIn(x, burst(rng, Biquad::bandpass(600, 1.0), 0.006, 0.0005), t0, 0.3 * g, true);
    }
    std::vector<float> jet = loopNoise(rng, n, Biquad::highpass(3000));
    std::vector<float> tail = harmonicSeries(110, 12, 1.0, n);
    filterLoop(tail, Biquad::lowpass(2500));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double turbine = 0.05 * sine(4100, t) + 0.025 * sine(6150, t) + 0.03 * sine(2050, t);
        x[i] += static_cast<float>(turbine + 0.03 * jet[i] + 0.025 * tail[i] + 0.015 * sine(1400, t));
    }
    removeDc(x);
    normalise(x, 0.85);
    return finish("helicopterRotor", std::move(x));
}

std::shared_ptr<AudioClip> boatMotor() {
    const size_t n = samplesOf(1.0);
    const int firings = 60;  // four cylinders at 1800 rpm
    const std::array<double, 4> gain{1.0, 0.9, 0.96, 0.86};
    Rng rng(0xB0A7);
    std::vector<float> x(n, 0.0f);
    const std::vector<float> pop = ring(130, 0.010, 0.001);
    for (int k = 0; k < firings; ++k) {
        const double t0 = (k + 0.33) / firings;
        const double g = gain[k % 4];
        mixIn(x, burst(rng, Biquad::lowpass(700), 0.008, 0.0008), t0, 0.55 * g, true);
        mixIn(x, pop, t0, 0.45 * g, true);
    }
    // Exhaust let out under water: bubbles.
    for (int b = 0; b < 40; ++b)
        mixIn(x, ring(rng.range(180, 520), rng.range(0.004, 0.012), 0.0008), rng.unit(),
              rng.range(0.05, 0.15), true);
    // Water along the hull, and the hull slapping the waves.
    std::vector<float> wash = loopNoise(rng, n, Biquad::lowpass(900));
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        x[i] += static_cast<float>((0.09 + 0.04 * sine(1, t) + 0.03 * sine(3, t, 1.0)) * wash[i]);
    }
    for (double at : {0.21, 0.68}) mixIn(x, burst(rng, Biquad::lowpass(250), 0.04, 0.004), at, 0.25, true);
    removeDc(x);
    normalise(x, 0.85);
    return finish("boatMotor", std::move(x));
}

std::shared_ptr<AudioClip> horn() {
    const size_t n = samplesOf(0.9);
    const double release = 0.82;
    std::vector<float> x(n, 0.0f);
    // Two driven diaphragms a major third apart, each a buzz rich in harmonics.
    for (auto [hz, level] : {std::pair{330.0, 1.0}, std::pair{415.0, 0.9}}) {
        std::vector<double> amp;
        for (int k = 1; k <= 24 && k * hz < 11000; ++k) amp.push_back(1.0 / std::pow(k, 0.9));
        double ph = 0;
        for (size_t i = 0; i < n; ++i) {
            const double t = double(i) / kRate;
            ph += kTwoPi * hz * (1 - 0.04 * std::exp(-t / 0.012)) / kRate;  // settles as it starts
            // Harmonic k is the k-th power of the fundamental's phasor.
            const std::complex<double> z = std::polar(1.0, ph);
            std::complex<double> zk = z;
            double w = 0;
            for (double a : amp) {
                w += a * zk.imag();
                zk *= z;
            }
            double env = 1 - std::exp(-t / 0.008);
            if (t > release) env *= std::exp(-(t - release) / 0.015);
            x[i] += static_cast<float>(level * env * w);
        }
    }
    filter(x, Biquad::peaking(2200, 1.2, 8));  // the trumpet's resonance
    filter(x, Biquad::lowpass(5500));
    normalise(x, 1.0);
    saturate(x, 1.6);
    filter(x, Biquad::highpass(40));  // the lopsided buzz leaves an offset once saturated
    fadeEnds(x, 0.0, 0.01);
    normalise(x, 0.85);
    return finish("horn", std::move(x));
}

const std::vector<Entry>& catalogue() {
    static const std::vector<Entry> all{
        {"engineIdle", &engineIdle, true},
        {"engineLoad", &engineLoad, true},
        {"wiper", &wiper, true},
        {"hydraulics", &hydraulics, true},
        {"helicopterRotor", &helicopterRotor, true},
        {"boatMotor", &boatMotor, true},
        {"reversingBeep", &reversingBeep, true},
        {"doorOpen", &doorOpen, false},
        {"doorClose", &doorClose, false},
        {"buttonClick", &buttonClick, false},
        {"indicatorTick", &indicatorTick, false},
        {"horn", &horn, false},
    };
    return all;
}

std::shared_ptr<AudioClip> byName(std::string_view name) {
    for (const Entry& e : catalogue())
        if (name == e.name) return e.make();
    return nullptr;
}

}  // namespace ak::Synth
