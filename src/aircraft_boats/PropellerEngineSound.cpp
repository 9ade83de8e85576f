// Firing pulses at 80 a second (2400 rpm, four cylinders, four strokes), each cylinder a little
// different, under the propeller's blade-pass buzz and a breath of exhaust noise. Every tone makes
// a whole number of cycles in the loop, and the noise filter runs round it twice, so it loops clean.
#include "aircraft_boats/PropellerEngineSound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace ak {

std::shared_ptr<AudioClip> propellerEngineSound() {
    constexpr int kRate = 48000;
    constexpr int kFirings = 80;  // per second at pitch 1
    constexpr double kTwoPi = 6.283185307179586;
    const size_t n = kRate;
    const size_t period = n / kFirings;
    std::vector<float> x(n, 0.0f);

    // Firing pulses: a low thump that decays within the firing, louder on some cylinders.
    const std::array<double, 4> gain{1.0, 0.86, 0.95, 0.9};
    for (int k = 0; k < kFirings; ++k) {
        const double g = gain[k % 4];
        for (size_t i = 0; i < period; ++i) {
            const double t = double(i) / kRate;
            const double env = std::exp(-t * 260.0);
            x[k * period + i] +=
                float(g * env * (0.55 * std::sin(kTwoPi * 95.0 * t) + 0.25 * std::sin(kTwoPi * 310.0 * t)));
        }
    }
    // The propeller: blades pass 80 times a second, with a buzz of harmonics.
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        double buzz = 0.0;
        for (int h = 1; h <= 6; ++h) buzz += std::sin(kTwoPi * 80.0 * h * t + 0.7 * h) / (h * 1.3);
        // The cylinders' four-firing cycle beats through the buzz at 20 Hz.
        x[i] += float(0.18 * buzz * (1.0 + 0.25 * std::sin(kTwoPi * 20.0 * t)));
    }
    // Exhaust noise, low-passed round the loop twice so that its end meets its start.
    uint64_t s = 0x5eedf00dULL;
    std::vector<float> noise(n);
    for (float& v : noise) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        v = float(double(s >> 11) * 0x1.0p-53 * 2.0 - 1.0);
    }
    const double alpha = 1.0 - std::exp(-kTwoPi * 700.0 / kRate);
    double lp = 0.0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            lp += alpha * (noise[i] - lp);
            if (pass == 1) x[i] += float(0.35 * lp);
        }
    float peak = 0.0f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (peak > 0.0f)
        for (float& v : x) v *= 0.8f / peak;
    return AudioClip::fromSamples("propellerEngine", std::move(x), 1, kRate);
}

}  // namespace ak
