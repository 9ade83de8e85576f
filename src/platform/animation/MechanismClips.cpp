// Hinge clips built from angle keys.
#include "platform/animation/MechanismClips.h"

#include "platform/animation/ClipBuilder.h"

namespace ak {

std::shared_ptr<AnimationClip> hingeClip(std::string name, std::string path, HingeAxis axis,
                                         const std::vector<std::pair<float, float>>& keys, bool loop,
                                         Interpolation interpolation) {
    // The length is the latest key time wherever it stands in the list: times 0, 2, 1.5 start from
    // 1.5 and end at 2. No keys gives 1 s.
    float length = keys.empty() ? 1.0f : keys.back().first;
    for (const auto& k : keys) length = std::max(length, k.first);
    std::vector<VectorKey> euler;
    for (const auto& [t, deg] : keys) {
        Vector3 e;
        // HingeAxis must keep the order X, Y, Z, since its value is the component index.
        e[static_cast<int>(axis)] = deg;
        euler.push_back({t, e});
    }
    return ClipBuilder(std::move(name), length)
        .loop(loop)
        .euler(std::move(path), std::move(euler), interpolation)
        .build();
}

std::shared_ptr<AnimationClip> doorOpenClip(std::string name, std::string path, float openDegrees,
                                            float seconds) {
    return hingeClip(std::move(name), std::move(path), HingeAxis::Y, {{0.0f, 0.0f}, {seconds, openDegrees}},
                     false);
}

std::shared_ptr<AnimationClip> doorCloseClip(std::string name, std::string path, float openDegrees,
                                             float seconds) {
    // Starts at the angle where doorOpenClip ends, so give both the same openDegrees or the leaf
    // jumps between them.
    return hingeClip(std::move(name), std::move(path), HingeAxis::Y, {{0.0f, openDegrees}, {seconds, 0.0f}},
                     false);
}

std::shared_ptr<AnimationClip> wiperClip(std::string name, std::string path, float sweepDegrees,
                                         float seconds) {
    // First and last angles match so the loop wraps without a jump: by default 0 at 0 s, 80 at 0.6
    // s, 0 at 1.2 s.
    return hingeClip(std::move(name), std::move(path), HingeAxis::Z,
                     {{0.0f, 0.0f}, {seconds * 0.5f, sweepDegrees}, {seconds, 0.0f}}, true);
}

}  // namespace ak
