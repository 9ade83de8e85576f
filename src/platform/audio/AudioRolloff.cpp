// Distance fades, matching OpenAL's clamped linear and inverse models with a roll-off factor of 1.
#include "platform/audio/AudioRolloff.h"

#include <algorithm>

namespace ak {

float rolloffGain(AudioRolloff rolloff, float distance, float minDistance, float maxDistance) {
    if (maxDistance < minDistance) maxDistance = minDistance;
    const float d = std::clamp(distance, minDistance, maxDistance);
    if (rolloff == AudioRolloff::Linear) {
        if (maxDistance <= minDistance) return 1.0f;
        return 1.0f - (d - minDistance) / (maxDistance - minDistance);
    }
    return d > 0.0f ? minDistance / d : 1.0f;
}

}  // namespace ak
