// The gear button's picture and pedal sets.
#include "controls/CarInput.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Image.h"

namespace ak {

void CarInput::reflect(TypeBuilder<CarInput>& t) {
    t.field("ReverseSprite_D", &CarInput::ReverseSprite_D)
        .field("ReverseSprite_R", &CarInput::ReverseSprite_R)
        .field("ReverseTarget", &CarInput::ReverseTarget)
        .field("ReverseGear", &CarInput::ReverseGear)
        .field("Maju", &CarInput::Maju)
        .field("Mundur", &CarInput::Mundur)
        .op("ToggleReverse", &CarInput::ToggleReverse);
}

void CarInput::ToggleReverse() {
    // One flag covers all three references: after the first warning, a reference lost later is not
    // reported.
    if ((!ReverseTarget || !Maju || !Mundur) && !warned_) {
        log::warning("CarInput on '{}': {}{}{}is not set; the rest of the gear change still happens", name(),
                     ReverseTarget ? "" : "ReverseTarget ", Maju ? "" : "Maju ", Mundur ? "" : "Mundur ");
        warned_ = true;
    }
    // The flip comes first, since the picture and both pedal sets are chosen from the new value:
    // from forward, ReverseGear becomes true, R is shown, Maju is hidden and Mundur appears. Each
    // reference is tested on its own, so a missing one doesn't stop the others.
    ReverseGear = !ReverseGear;
    if (ReverseTarget) ReverseTarget->sprite = ReverseGear ? ReverseSprite_R : ReverseSprite_D;
    if (Maju) Maju->setActive(!ReverseGear);
    if (Mundur) Mundur->setActive(ReverseGear);
}

}  // namespace ak
