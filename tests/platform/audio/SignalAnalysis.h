// Measuring sounds in tests: levels, envelopes, spectra and the seam of a loop.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numeric>
#include <vector>

namespace ak::test {

inline std::vector<float> channel(const std::vector<float>& interleaved, int channels, int which) {
    std::vector<float> out(interleaved.size() / static_cast<size_t>(channels));
    for (size_t i = 0; i < out.size(); ++i) out[i] = interleaved[i * channels + which];
    return out;
}

inline double rms(const std::vector<float>& x, size_t begin = 0, size_t end = SIZE_MAX) {
    end = std::min(end, x.size());
    if (begin >= end) return 0.0;
    double e = 0;
    for (size_t i = begin; i < end; ++i) e += double(x[i]) * x[i];
    return std::sqrt(e / double(end - begin));
}

inline double peak(const std::vector<float>& x, size_t begin = 0, size_t end = SIZE_MAX) {
    end = std::min(end, x.size());
    double p = 0;
    for (size_t i = begin; i < end; ++i) p = std::max(p, double(std::fabs(x[i])));
    return p;
}

inline size_t peakIndex(const std::vector<float>& x) {
    size_t at = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (std::fabs(x[i]) > std::fabs(x[at])) at = i;
    return at;
}

inline double toDb(double ratio) {
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// RMS in consecutive windows.
inline std::vector<double> envelope(const std::vector<float>& x, size_t window) {
    std::vector<double> env;
    for (size_t i = 0; i + window <= x.size(); i += window) env.push_back(rms(x, i, i + window));
    return env;
}

inline void fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * M_PI / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (size_t k = 0; k < len / 2; ++k, w *= wl) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Amplitude of the component at exactly hz over the whole of x: for a loop holding a whole
// number of its cycles, the true level of that line, free of window leakage.
inline double lineLevel(const std::vector<float>& x, double rate, double hz) {
    std::complex<double> acc = 0;
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / rate);
    std::complex<double> w = 1;
    for (size_t n = 0; n < x.size(); ++n, w *= step) acc += double(x[n]) * w;
    return 2.0 * std::abs(acc) / double(x.size());
}

// Power spectrum averaged over Hann-windowed blocks of n samples (n a power of two), half
// overlapping; bin k is k * rate / n Hz.
struct Spectrum {
    std::vector<double> power;
    double binHz = 0;

    double at(double hz) const {
        size_t k = static_cast<size_t>(std::lround(hz / binHz));
        return k < power.size() ? power[k] : 0.0;
    }
    // Strongest bin within ±halfWidth Hz of hz.
    double peakNear(double hz, double halfWidth) const { return maxIn(hz - halfWidth, hz + halfWidth); }
    double maxIn(double lo, double hi) const {
        double m = 0;
        for (size_t k = bin(lo); k <= bin(hi) && k < power.size(); ++k) m = std::max(m, power[k]);
        return m;
    }
    double band(double lo, double hi) const {
        double e = 0;
        for (size_t k = bin(lo); k <= bin(hi) && k < power.size(); ++k) e += power[k];
        return e;
    }
    double total() const { return std::accumulate(power.begin(), power.end(), 0.0); }
    double centroid() const {
        double w = 0, e = 0;
        for (size_t k = 0; k < power.size(); ++k) {
            w += power[k] * k * binHz;
            e += power[k];
        }
        return e > 0 ? w / e : 0.0;
    }
    // Median power in a band: the floor a tone has to stand out of.
    double medianIn(double lo, double hi) const {
        std::vector<double> v;
        for (size_t k = bin(lo); k <= bin(hi) && k < power.size(); ++k) v.push_back(power[k]);
        if (v.empty()) return 0.0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    // Geometric over arithmetic mean: near 1 for noise, near 0 for a few tones.
    double flatness(double lo, double hi) const {
        double lg = 0, ar = 0;
        size_t n = 0;
        for (size_t k = bin(lo); k <= bin(hi) && k < power.size(); ++k, ++n) {
            lg += std::log(power[k] + 1e-30);
            ar += power[k];
        }
        return n && ar > 0 ? std::exp(lg / double(n)) / (ar / double(n)) : 0.0;
    }

private:
    size_t bin(double hz) const { return static_cast<size_t>(std::max(0.0, std::round(hz / binHz))); }
};

inline Spectrum spectrum(const std::vector<float>& x, double rate, size_t n = 8192, size_t begin = 0,
                         size_t end = SIZE_MAX) {
    end = std::min(end, x.size());
    Spectrum s;
    s.binHz = rate / double(n);
    s.power.assign(n / 2 + 1, 0.0);
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n));
    int blocks = 0;
    auto addBlock = [&](size_t at, size_t len) {
        std::vector<std::complex<double>> a(n);
        for (size_t i = 0; i < len; ++i) a[i] = x[at + i] * w[i];
        fft(a);
        for (size_t k = 0; k < s.power.size(); ++k) s.power[k] += std::norm(a[k]);
        ++blocks;
    };
    if (end - begin < n) addBlock(begin, end - begin);  // short sounds: one zero-padded block
    for (size_t at = begin; at + n <= end; at += n / 2) addBlock(at, n);
    for (double& p : s.power) p /= std::max(blocks, 1);
    return s;
}

// Energy between lo and hi Hz in frames of `frame` samples (a power of two, Hann window), one
// every `hop` samples: how loud one part of the spectrum is over time.
inline std::vector<double> bandEnvelope(const std::vector<float>& x, double rate, double lo, double hi,
                                        size_t frame = 512, size_t hop = 48) {
    std::vector<double> env;
    const size_t klo = static_cast<size_t>(std::floor(lo * double(frame) / rate));
    const size_t khi = std::min(frame / 2, static_cast<size_t>(std::ceil(hi * double(frame) / rate)));
    std::vector<std::complex<double>> a(frame);
    for (size_t at = 0; at + frame <= x.size(); at += hop) {
        for (size_t i = 0; i < frame; ++i)
            a[i] = x[at + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(frame)));
        fft(a);
        double e = 0;
        for (size_t k = klo; k <= khi; ++k) e += std::norm(a[k]);
        env.push_back(e);
    }
    return env;
}

// The same for a loop, read round the seam, so every part of it is measured alike.
inline std::vector<double> loopBandEnvelope(const std::vector<float>& x, double rate, double lo, double hi,
                                            size_t frame = 512, size_t hop = 48) {
    std::vector<float> twice(x);
    twice.insert(twice.end(), x.begin(), x.begin() + static_cast<std::ptrdiff_t>(std::min(frame, x.size())));
    std::vector<double> env = bandEnvelope(twice, rate, lo, hi, frame, hop);
    env.resize(x.size() / hop);
    return env;
}

// The time by which a fraction of a sound's energy has arrived.
inline double energyTime(const std::vector<float>& x, double rate, double fraction) {
    double total = 0;
    for (float v : x) total += double(v) * v;
    double run = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        run += double(x[i]) * x[i];
        if (run >= fraction * total) return double(i) / rate;
    }
    return double(x.size()) / rate;
}

// Strongest period (in samples) of x between minLag and maxLag, by normalised autocorrelation.
inline size_t strongestPeriod(const std::vector<double>& x, size_t minLag, size_t maxLag,
                              double* score = nullptr) {
    double mean = std::accumulate(x.begin(), x.end(), 0.0) / double(x.size());
    double best = -2;
    size_t at = minLag;
    for (size_t lag = minLag; lag <= maxLag && lag < x.size(); ++lag) {
        double num = 0, da = 0, db = 0;
        for (size_t i = 0; i + lag < x.size(); ++i) {
            double a = x[i] - mean, b = x[i + lag] - mean;
            num += a * b;
            da += a * a;
            db += b * b;
        }
        double r = num / std::sqrt(da * db + 1e-30);
        if (r > best) {
            best = r;
            at = lag;
        }
    }
    if (score) *score = best;
    return at;
}

// How the seam of a loop (last sample, then the first again) compares with the rest of the clip:
// the bend across the seam (second difference) over the 99.9th percentile of the bends inside
// the clip. A click stands far above 1; a seamless loop is no worse than its own content.
inline double seamClickRatio(const std::vector<float>& x) {
    const size_t n = x.size();
    auto at = [&](size_t i) { return double(x[i % n]); };
    std::vector<double> bends;
    bends.reserve(n);
    for (size_t i = 1; i + 1 < n; ++i) bends.push_back(std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)));
    const size_t q = bends.size() * 999 / 1000;
    std::nth_element(bends.begin(), bends.begin() + static_cast<std::ptrdiff_t>(q), bends.end());
    const double p999 = bends[q];
    const double seam = std::max(std::fabs(at(n) - 2 * at(n - 1) + at(n - 2)),   // into the first sample
                                 std::fabs(at(n + 1) - 2 * at(n) + at(n - 1)));  // out of it
    return seam / std::max(p999, 1e-9);
}

}  // namespace ak::test
