// Animation clips: keyed curves on transforms below the animated object (local position,
// rotation as Euler or quaternion keys, scale), found by child path, with optional named events.
// Shared read-only between every animator and clip player that plays them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

// What a curve drives. Euler and quaternion keys both drive the local rotation; Euler keys are
// interpolated as angles, so a key pair 0 -> 270 turns three quarters, not the short way.
enum class CurveProperty : uint8_t { Position, Rotation, EulerRotation, Scale };

enum class Interpolation : uint8_t {
    Linear,
    Smooth,  // cubic through the keys (Catmull-Rom tangents; a curve that ends where it starts wraps)
    Step,    // holds each key until the next
};

struct VectorKey {
    float time = 0;  // seconds
    Vector3 value;
};

struct RotationKey {
    float time = 0;
    Quaternion value;
};

struct TransformCurve {
    std::string path;  // "Hips/LeftUpLeg"; empty is the animated object itself
    CurveProperty property = CurveProperty::Position;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<VectorKey> vectors;      // position, Euler degrees or scale, by time
    std::vector<RotationKey> rotations;  // quaternion keys, by time

    bool drivesRotation() const {
        return property == CurveProperty::Rotation || property == CurveProperty::EulerRotation;
    }
    bool empty() const { return property == CurveProperty::Rotation ? rotations.empty() : vectors.empty(); }
    // Before the first key the first value holds, after the last the last.
    Vector3 sampleVector(float time) const;
    // Both rotation kinds; Euler keys go through Quaternion::euler.
    Quaternion sampleRotation(float time) const;
};

// Calls the operation `function` on the animated object's components when playback passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationClip {
    static constexpr float kMinLength = 1e-3f;

    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;    // the clip player's default wrap; animator states say their own
    std::vector<TransformCurve> curves;
    std::vector<AnimationEvent> events;

    // Clip time at a normalized time: wrapped when looping, held at the ends otherwise.
    float clipTime(double normalizedTime, bool looping) const;
    // Sorts keys and events by time, and drops (logging each under `source`) keys that are not
    // finite, curves without keys and events outside the clip, so sampling never meets them.
    void tidy(std::string_view source);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace ak
