// The throttle on the keyboard.
#include "aircraft_boats/ThrottleKeys.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"

namespace ak {

// Held keys become a change of the slider's value, scaled by frame time so that the pace does not
// hang on the frame rate; both keys together cancel out.
void ThrottleKeys::reflect(TypeBuilder<ThrottleKeys>& t) {
    t.field("slider", &ThrottleKeys::slider)
        .field("upKey", &ThrottleKeys::upKey)
        .field("downKey", &ThrottleKeys::downKey)
        .field("rate", &ThrottleKeys::rate);
}

void ThrottleKeys::update() {
    auto* input = world().system<InputSystem>();
    if (!slider || !input) return;
    const float way = (input->getKey(upKey) ? 1.0f : 0.0f) - (input->getKey(downKey) ? 1.0f : 0.0f);
    if (way == 0.0f) return;
    // With a range of -1 to 1 and rate 0.8, this is 1.6 a second.
    const float step = way * rate * (slider->maxValue - slider->minValue) * world().clock().deltaTime();
    slider->setValue(slider->value + step);
}

}  // namespace ak
