// The four quality levels. Shadow distance grows with resolution so texel size stays near
// 10 cm, which keeps a bus's shadow crisp without costing the software rasteriser much; Good and
// High filter the edges (the map's four nearest depth tests blended), so they show no stair steps.
#include "platform/render/QualitySettings.h"

#include "platform/core/Math.h"

namespace ak {

const std::vector<QualityLevel>& QualitySettings::levels() {
    static const std::vector<QualityLevel> l = {
        {"Low", 0, 0, 0.0f, false},
        {"Medium", 1, 512, 40.0f, false},
        {"Good", 2, 1024, 70.0f, true},
        {"High", 4, 2048, 120.0f, true},
    };
    return l;
}

void QualitySettings::setLevel(int level) {
    level_ = math::clampInt(level, 0, static_cast<int>(levels().size()) - 1);
    const QualityLevel& q = levels()[level_];
    pixelLightCount = q.pixelLightCount;
    shadowResolution = q.shadowResolution;
    shadowDistance = q.shadowDistance;
    softShadows = q.softShadows;
}

}  // namespace ak
