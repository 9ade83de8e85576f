/*
 * Turns each frame's real duration into capped, scaled game time and adds it to an accumulator
 * that pays for fixed steps. beginFrame comes first; takeFixedStep then grants one owed step per
 * call, and beginFixedStep and endFixedStep switch deltaTime to the fixed step in between.
 */
#include "platform/time/Clock.h"

#include <cmath>

namespace ak {

int64_t Clock::toMicros(double seconds) {
    return static_cast<int64_t>(std::llround(seconds * kMicros));
}

void Clock::beginFrame(int64_t real) {
    if (real < 0) real = 0;
    if (real > maxDeltaMicros_) real = maxDeltaMicros_;
    if (paused_) real = 0;
    ++frameCount_;
    unscaledDeltaMicros_ = real;
    unscaledMicros_ += real;
    deltaMicros_ = timeScale_ == 1.0f ? real : static_cast<int64_t>(std::llround(real * double(timeScale_)));
    timeMicros_ += deltaMicros_;
    accumulatorMicros_ += deltaMicros_;
}

bool Clock::takeFixedStep() {
    if (fixedDeltaMicros_ <= 0 || accumulatorMicros_ < fixedDeltaMicros_) return false;
    // The remainder carries over: 50000 with steps of 20000 gives two steps and leaves 10000.
    accumulatorMicros_ -= fixedDeltaMicros_;
    return true;
}

void Clock::beginFixedStep() {
    inFixedStep_ = true;
    fixedTimeMicros_ += fixedDeltaMicros_;
}

void Clock::endFixedStep() {
    inFixedStep_ = false;
}

float Clock::deltaTime() const {
    return static_cast<float>(inFixedStep_ ? fixedDeltaMicros_ : deltaMicros_) / kMicros;
}

void Clock::setFixedDeltaTime(double seconds) {
    int64_t m = toMicros(seconds);
    if (m > 0) fixedDeltaMicros_ = m;
}

}  // namespace ak
