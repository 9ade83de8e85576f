// The frame clock: integer microseconds, so that three frames of 0.1 s meet a wait of 0.3 s
// exactly. The game reads seconds as float.
#pragma once

#include <cstdint>

namespace ak {

class Clock {
public:
    static constexpr int64_t kMicros = 1000000;
    static int64_t toMicros(double seconds);

    // Called by the frame loop once a frame with the real duration of the last frame.
    void beginFrame(int64_t realDeltaMicros);
    void beginFixedStep();
    void endFixedStep();

    // Frame time: the last frame's duration (capped), or the fixed step inside a fixed step.
    float deltaTime() const;
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaMicros_) / kMicros; }
    float fixedDeltaTime() const { return static_cast<float>(fixedDeltaMicros_) / kMicros; }
    void setFixedDeltaTime(double seconds);
    float time() const { return static_cast<float>(inFixedStep_ ? fixedTimeMicros_ : timeMicros_) / kMicros; }
    float fixedTime() const { return static_cast<float>(fixedTimeMicros_) / kMicros; }
    float unscaledTime() const { return static_cast<float>(unscaledMicros_) / kMicros; }
    float timeSinceLevelLoad() const { return static_cast<float>(timeMicros_ - levelLoadMicros_) / kMicros; }
    void markLevelLoaded() { levelLoadMicros_ = timeMicros_; }
    int64_t timeMicros() const { return timeMicros_; }
    int64_t unscaledMicros() const { return unscaledMicros_; }
    int64_t deltaMicros() const { return inFixedStep_ ? fixedDeltaMicros_ : deltaMicros_; }
    int64_t fixedDeltaMicros() const { return fixedDeltaMicros_; }
    int64_t unscaledDeltaMicros() const { return unscaledDeltaMicros_; }
    uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    float maximumDeltaTime() const { return static_cast<float>(maxDeltaMicros_) / kMicros; }
    void setMaximumDeltaTime(double s) { maxDeltaMicros_ = toMicros(s); }
    // Frames per second the loop aims at; 0 or less means as fast as possible.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // A paused clock (window in the background) gives frames of zero length.
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    // Fixed steps owed this frame, taken one by one by the frame loop.
    bool takeFixedStep();

private:
    int64_t timeMicros_ = 0;
    int64_t unscaledMicros_ = 0;
    int64_t deltaMicros_ = 0;
    int64_t unscaledDeltaMicros_ = 0;
    int64_t fixedDeltaMicros_ = 20000;
    int64_t fixedTimeMicros_ = 0;
    int64_t accumulatorMicros_ = 0;
    int64_t maxDeltaMicros_ = 333333;
    int64_t levelLoadMicros_ = 0;
    uint64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;
    bool inFixedStep_ = false;
    bool paused_ = false;
};

}  // namespace ak
