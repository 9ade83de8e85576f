// Seeded generator and value noise.
#include "content/Noise.h"

#include <cmath>

namespace ak::content {

// Turns integers into repeatable pseudo-random numbers and smooth noise. The mixer's steps can
// each be undone, so two different inputs never give the same output; Rng feeds it a stepping
// counter, hash2 a packed lattice point and seed. noiseAt blends the hashed values of four lattice
// corners, and the fractal functions sum octaves of it. Changing a constant here changes whatever
// is generated from a given seed.
uint64_t mix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t Rng::next() {
    // The step is odd, so the state runs through all 2^64 values before it repeats.
    state_ += 0x9e3779b97f4a7c15ULL;
    return mix64(state_);
}

float Rng::unit() {
    // The 24 bits kept fit a float exactly, so the largest result is just below 1 and cannot round
    // up to it.
    return static_cast<float>(next() >> 40) / static_cast<float>(1ULL << 24);
}

int Rng::rangeInt(int lo, int hi) {
    // An empty or reversed range gives lo without drawing a number, so the generator does not
    // advance.
    if (hi <= lo) return lo;
    // The + 1 includes hi: 3 to 7 gives a span of 5 and offsets 0 to 4.
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

uint32_t hash2(int32_t x, int32_t y, uint32_t seed) {
    // Going through uint32_t first stops a negative y from sign-extending over the half that holds
    // x.
    uint64_t v = (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) ^ static_cast<uint32_t>(y);
    return static_cast<uint32_t>(mix64(v ^ (static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL)) >> 32);
}

namespace {
float lattice(int32_t x, int32_t y, uint32_t seed) {
    return static_cast<float>(hash2(x, y, seed) >> 8) / static_cast<float>(1u << 24);
}
// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float noiseAt(float x, float y, uint32_t seed, int period) {
    // Floor, unlike a plain cast, puts -0.3 in cell -1 with fraction 0.7, so the noise runs on
    // evenly through zero.
    const float fx = std::floor(x), fy = std::floor(y);
    int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    int32_t x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        // Most points already lie inside the period (no division then); the upper corner is the
        // lower one's next, wrapped.
        auto wrap = [period](int32_t v) {
            // As unsigned, a negative v is huge, so one comparison checks both ends. With period
            // 8, -1 goes to -1, then 7, and stays 7.
            return static_cast<uint32_t>(v) < static_cast<uint32_t>(period)
                       ? v
                       : ((v % period) + period) % period;
        };
        x0 = wrap(x0);
        x1 = x0 + 1 == period ? 0 : x0 + 1;
        y0 = wrap(y0);
        y1 = y0 + 1 == period ? 0 : y0 + 1;
    }
    const float tx = fade(x - fx), ty = fade(y - fy);
    const float a = lattice(x0, y0, seed), b = lattice(x1, y0, seed);
    const float c = lattice(x0, y1, seed), d = lattice(x1, y1, seed);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}
}  // namespace

float valueNoise(float x, float y, uint32_t seed) {
    return noiseAt(x, y, seed, 0);
}
float valueNoise1(float x, uint32_t seed) {
    return noiseAt(x, 0.5f, seed, 0);
}

float fbm(float x, float y, uint32_t seed, int octaves, float gain) {
    float sum = 0, amp = 1, norm = 0, f = 1;
    for (int i = 0; i < octaves; ++i) {
        // Each octave gets its own lattice so octaves do not line up at the origin.
        sum += amp * valueNoise(x * f + 17.3f * i, y * f - 9.1f * i, seed + 101u * i);
        norm += amp;
        amp *= gain;
        f *= 2.0f;
    }
    // Dividing by the summed weights restores the 0 to 1 range: four octaves at gain 0.5 weigh
    // 1.875. At least one octave is needed, or norm is 0.
    return sum / norm;
}

float tiledNoise(float x, float y, int period, uint32_t seed) {
    return noiseAt(x, y, seed, period);
}

float tiledFbm(float x, float y, int period, uint32_t seed, int octaves, float gain) {
    float sum = 0, amp = 1, norm = 0;
    int p = period;
    float f = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noiseAt(x * f, y * f, seed + 101u * i, p);
        norm += amp;
        amp *= gain;
        f *= 2.0f;
        // The period doubles with the frequency, so each octave repeats over the same stretch of x
        // and y and the sum still tiles.
        p *= 2;
    }
    return sum / norm;
}

}  // namespace ak::content
