// How a positional sound fades with distance, and its names in scene files.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Reflect.h"

namespace ak {

enum class AudioRolloff {
    Logarithmic,  // minDistance / distance, held from maxDistance on
    Linear,       // full at minDistance, silent at maxDistance
};

template <>
struct EnumNames<AudioRolloff> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"Logarithmic", "Linear"};
        return n;
    }
};

// Gain for a listener at this distance, as the mixer computes it for a fully positional source.
float rolloffGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance);

}  // namespace ak
