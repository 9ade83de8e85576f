// The few building blocks the synthesised clips are made of: a seeded noise source, biquad
// filters, decaying partials and bursts, and loop-safe mixing and filtering. Internal to audio/.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ak::synth {

constexpr int kRate = 48000;
constexpr double kTwoPi = 6.283185307179586476925;

inline size_t samplesOf(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// splitmix64: the same numbers on every compiler and library, unlike <random>'s distributions.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    float bipolar() { return static_cast<float>(unit() * 2.0 - 1.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }

private:
    uint64_t s_;
};

// Second-order sections after the well-known cookbook formulas.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    float operator()(float x) {
        double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return static_cast<float>(y);
    }
    static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
        Biquad f;
        f.b0 = b0 / a0;
        f.b1 = b1 / a0;
        f.b2 = b2 / a0;
        f.a1 = a1 / a0;
        f.a2 = a2 / a0;
        return f;
    }
    static Biquad lowpass(double hz, double q = 0.7071) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + al, -2 * c, 1 - al);
    }
    static Biquad highpass(double hz, double q = 0.7071) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + al, -2 * c, 1 - al);
    }
    // Gain 1 at the centre frequency.
    static Biquad bandpass(double hz, double q) {
        double w = kTwoPi * hz / kRate, c = std::cos(w), al = std::sin(w) / (2 * q);
        return make(al, 0, -al, 1 + al, -2 * c, 1 - al);
    }
    static Biquad peaking(double hz, double q, double gainDb) {
        double A = std::pow(10.0, gainDb / 40), w = kTwoPi * hz / kRate, c = std::cos(w),
               al = std::sin(w) / (2 * q);
        return make(1 + al * A, -2 * c, 1 - al * A, 1 + al / A, -2 * c, 1 - al / A);
    }
};

inline void filter(std::vector<float>& x, Biquad f) {
    for (float& v : x) v = f(v);
}

// A filter over a loop: run it round twice and keep the second pass, so that its state where
// the loop starts is its state where the loop ends, and the seam stays clean.
inline void filterLoop(std::vector<float>& x, Biquad f) {
    for (float v : x) f(v);
    for (float& v : x) v = f(v);
}

inline std::vector<float> noise(Rng& rng, size_t n) {
    std::vector<float> x(n);
    for (float& v : x) v = rng.bipolar();
    return x;
}

// Scales x to the RMS of a unit sine, so noise and partials mix at comparable gains.
inline void toSineLevel(std::vector<float>& x) {
    double e = 0;
    for (float v : x) e += double(v) * v;
    if (e <= 0) return;
    const float g = static_cast<float>(std::sqrt(0.5 * double(x.size()) / e));
    for (float& v : x) v *= g;
}

// Noise over a whole loop shaped by a filter run round the loop, at sine level.
inline std::vector<float> loopNoise(Rng& rng, size_t n, Biquad shape) {
    std::vector<float> x = noise(rng, n);
    filterLoop(x, shape);
    toSineLevel(x);
    return x;
}

// A partial that starts at zero, rises over `rise` seconds and decays with time constant tau.
inline std::vector<float> ring(double hz, double tau, double rise = 0.0005, double length = 0) {
    if (length <= 0) length = 7 * tau + rise;
    std::vector<float> x(samplesOf(length));
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate;
        x[i] = static_cast<float>(std::sin(kTwoPi * hz * t) * (1 - std::exp(-t / rise)) * std::exp(-t / tau));
    }
    return x;
}

// Filtered noise at sine level with the same rise and decay.
inline std::vector<float> burst(Rng& rng, Biquad shape, double tau, double rise = 0.0003, double length = 0) {
    if (length <= 0) length = 7 * tau + rise;
    std::vector<float> x = noise(rng, samplesOf(length));
    filter(x, shape);
    toSineLevel(x);
    for (size_t i = 0; i < x.size(); ++i) {
        double t = double(i) / kRate;
        x[i] *= static_cast<float>((1 - std::exp(-t / rise)) * std::exp(-t / tau));
    }
    return x;
}

// Adds src into dst from `atSeconds` on. A loop wraps what runs past its end round to its start;
// a one-shot drops it.
inline void mixIn(std::vector<float>& dst, const std::vector<float>& src, double atSeconds, double gain,
                  bool wrap = false) {
    const size_t n = dst.size();
    if (n == 0) return;
    long start = std::lround(atSeconds * kRate);
    for (size_t i = 0; i < src.size(); ++i) {
        long at = start + static_cast<long>(i);
        if (wrap)
            at = ((at % static_cast<long>(n)) + static_cast<long>(n)) % static_cast<long>(n);
        else if (at < 0 || at >= static_cast<long>(n))
            continue;
        dst[static_cast<size_t>(at)] += static_cast<float>(gain * src[i]);
    }
}

inline void removeDc(std::vector<float>& x) {
    double m = 0;
    for (float v : x) m += v;
    m /= std::max<size_t>(x.size(), 1);
    for (float& v : x) v -= static_cast<float>(m);
}

inline void normalise(std::vector<float>& x, double peakLevel) {
    float p = 0;
    for (float v : x) p = std::max(p, std::fabs(v));
    if (p <= 0) return;
    const float g = static_cast<float>(peakLevel / p);
    for (float& v : x) v *= g;
}

// tanh saturation, scaled so that full scale in stays full scale out.
inline void saturate(std::vector<float>& x, double drive) {
    const double k = 1.0 / std::tanh(drive);
    for (float& v : x) v = static_cast<float>(std::tanh(drive * v) * k);
}

// Raised-cosine fades, so a one-shot starts and ends at silence.
inline void fadeEnds(std::vector<float>& x, double inSeconds, double outSeconds) {
    const size_t fi = std::min(samplesOf(inSeconds), x.size()),
                 fo = std::min(samplesOf(outSeconds), x.size());
    for (size_t i = 0; i < fi; ++i) x[i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * double(i) / fi));
    for (size_t i = 0; i < fo; ++i)
        x[x.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * double(i) / fo));
}

}  // namespace ak::synth
