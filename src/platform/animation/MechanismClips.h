// Clips for hinged parts: a door leaf turning about its local vertical axis, a wiper sweeping
// about the axis out of the windscreen, anything swinging about one local axis. Each keys the
// local rotation of one transform as an angle, so the part's rest rotation should be zero (hinge
// the part under a pivot object when it is not).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace ak {

enum class HingeAxis : uint8_t { X, Y, Z };

// Keys are (seconds, degrees about the axis).
std::shared_ptr<AnimationClip> hingeClip(std::string name, std::string path, HingeAxis axis,
                                         const std::vector<std::pair<float, float>>& keys, bool loop,
                                         Interpolation interpolation = Interpolation::Smooth);
// From closed (0) to openDegrees about local y, and back.
std::shared_ptr<AnimationClip> doorOpenClip(std::string name = "door open", std::string path = "",
                                            float openDegrees = -45.0f, float seconds = 1.0f);
std::shared_ptr<AnimationClip> doorCloseClip(std::string name = "door close", std::string path = "",
                                             float openDegrees = -45.0f, float seconds = 1.0f);
// Out by sweepDegrees about local z and back, looping.
std::shared_ptr<AnimationClip> wiperClip(std::string name = "wiper", std::string path = "",
                                         float sweepDegrees = 80.0f, float seconds = 1.2f);

}  // namespace ak
