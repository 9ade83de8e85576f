// The train's slider input.
#include "controls/VehicleKeretaInput.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

void VehicleKeretaInput::reflect(TypeBuilder<VehicleKeretaInput>& t) {
    t.field("target", &VehicleKeretaInput::target)
        .field("mainSlider", &VehicleKeretaInput::mainSlider)
        .field("breakSlider", &VehicleKeretaInput::breakSlider);
}

void VehicleKeretaInput::onEnable() {
    if (!target) target = object().getComponent<VehiclePhysics>();
}

// Both sliders share one warning flag, so only the first one found missing is logged, and the log
// is not filled at every physics step. A missing slider reads 0, which leaves the other one
// working.
float VehicleKeretaInput::sliderValue(const Ref<Slider>& s, const char* which) {
    if (s) return s->value;
    if (!warnedSlider_) {
        log::warning("VehicleKeretaInput on '{}': {} is not set; it reads 0", name(), which);
        warnedSlider_ = true;
    }
    return 0.0f;
}

void VehicleKeretaInput::fixedUpdate() {
    if (!target) return;
    // The sliders are passed on before the input system is looked up, because they do not depend
    // on it. Without an input system the train still gets throttle and brake, and only the
    // handbrake is left unwritten.
    target->setThrottle(sliderValue(mainSlider, "mainSlider"));
    target->setBrake(sliderValue(breakSlider, "breakSlider"));
    InputSystem* input = world().system<InputSystem>();
    if (!input) {
        if (!warnedNoInput_) {
            log::warning("VehicleKeretaInput on '{}': the world has no input system; no handbrake", name());
            warnedNoInput_ = true;
        }
        return;
    }
    // The engine's own axis: an on-screen handbrake button of the bus must not hold the train.
    target->setHandbrake(std::clamp(input->getEngineAxis("Jump"), 0.0f, 1.0f));
}

}  // namespace ak
