// Flips its object on a repeating delayed call, which goes on while the object is hidden.
#include "career/Blinking.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"

namespace ak {

void Blinking::start() {
    invokeRepeating("FlashLabel", 0.0f, kPeriod);
}

void Blinking::FlashLabel() {
    if (!flashing_Label) {
        if (!warned_) log::warning("Blinking on \"{}\": flashing_Label is not set; nothing blinks", name());
        warned_ = true;
        return;
    }
    flashing_Label->setActive(!flashing_Label->activeSelf());
}

void Blinking::reflect(TypeBuilder<Blinking>& t) {
    t.field("flashing_Label", &Blinking::flashing_Label).op("FlashLabel", &Blinking::FlashLabel);
}

}  // namespace ak
