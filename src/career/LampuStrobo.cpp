// Flips the strobe lamp on a repeating delayed call at the scene's interval.
#include "career/LampuStrobo.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

void LampuStrobo::start() {
    // A period of zero would flip the lamp every frame: a flicker nobody asked for.
    if (!(interval > 0.0f) || !std::isfinite(interval)) {
        log::warning("LampuStrobo on \"{}\": interval {} is not above 0; the strobe stays as it is", name(),
                     interval);
        return;
    }
    invokeRepeating("FlashLabel", 0.0f, interval);
}

void LampuStrobo::FlashLabel() {
    if (!flashing_Label) {
        if (!warned_)
            log::warning("LampuStrobo on \"{}\": flashing_Label is not set; nothing blinks", name());
        warned_ = true;
        return;
    }
    flashing_Label->setActive(!flashing_Label->activeSelf());
}

void LampuStrobo::reflect(TypeBuilder<LampuStrobo>& t) {
    t.field("flashing_Label", &LampuStrobo::flashing_Label)
        .field("interval", &LampuStrobo::interval)
        .op("FlashLabel", &LampuStrobo::FlashLabel);
}

}  // namespace ak
