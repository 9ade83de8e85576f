// Flips the warning lamp once a second on a repeating delayed call.
#include "career/WarningBBM.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

void WarningBBM::start() {
    invokeRepeating("FlashLabel", 0.0f, kPeriod);
}

void WarningBBM::FlashLabel() {
    if (!flashing_Label) {
        if (!warned_) log::warning("WarningBBM on \"{}\": flashing_Label is not set; nothing blinks", name());
        warned_ = true;
        return;
    }
    flashing_Label->setActive(!flashing_Label->activeSelf());
}

void WarningBBM::reflect(TypeBuilder<WarningBBM>& t) {
    t.field("flashing_Label", &WarningBBM::flashing_Label).op("FlashLabel", &WarningBBM::FlashLabel);
}

}  // namespace ak
