// The flips go on while the flipped object is hidden: the call runs on the blinker's object.
#include "career/Blinker.h"

#include <cmath>

#include "platform/scene/Reflect.h"

namespace ak {

void Blinker::reflectFields(TypeInfo& info) {
    TypeBuilder<Blinker>(info)
        .field("flashing_Label", &Blinker::flashing_Label)
        .op("FlashLabel", &Blinker::FlashLabel);
}

void Blinker::start() {
    // A period of zero would flip the object every frame.
    if (!(period > 0.0f) || !std::isfinite(period)) {
        log::warning("{} on \"{}\": period {} is not a finite time above 0; nothing blinks", typeName(),
                     name(), period);
        return;
    }
    invokeRepeating("FlashLabel", 0.0f, period);
}

void Blinker::FlashLabel() {
    if (!flashing_Label) {
        warnings_.warning("label", "{} on \"{}\": flashing_Label is not set; nothing blinks", typeName(),
                          name());
        return;
    }
    flashing_Label->setActive(!flashing_Label->activeSelf());
}

}  // namespace ak
