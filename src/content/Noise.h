// Seeded randomness for generated content: a small generator and value noise that give the same
// numbers on every run and machine (integer hashing, no library distributions).
#pragma once

#include <cstdint>

namespace ak::content {

// splitmix64: tiny, fast, and good enough to scatter towns and trees.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // Uniform in [0, 1).
    float unit();
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // Uniform integer in [lo, hi].
    int rangeInt(int lo, int hi);
    bool chance(float p) { return unit() < p; }

private:
    uint64_t state_;
};

uint64_t mix64(uint64_t v);
uint32_t hash2(int32_t x, int32_t y, uint32_t seed);

// Value noise on an integer lattice, smoothly interpolated; values in [0, 1].
float valueNoise(float x, float y, uint32_t seed);
float valueNoise1(float x, uint32_t seed);
// Fractal sum of value noise, normalised back to [0, 1]; each octave doubles the frequency.
float fbm(float x, float y, uint32_t seed, int octaves, float gain = 0.5f);
// Tileable variant for textures: the lattice wraps every `period` units on both axes.
float tiledNoise(float x, float y, int period, uint32_t seed);
float tiledFbm(float x, float y, int period, uint32_t seed, int octaves, float gain = 0.5f);

inline float smoothstep(float e0, float e1, float x) {
    float t = (x - e0) / (e1 - e0);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace ak::content
