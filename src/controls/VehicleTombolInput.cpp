// The driving input of cars and buses: steering by style, the pedal mapping, the handbrake and
// the reset key.
#include "controls/VehicleTombolInput.h"

#include <algorithm>

#include "career/SavedGame.h"
#include "controls/Setir.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TiltInput.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

void VehicleTombolInput::reflect(TypeBuilder<VehicleTombolInput>& t) {
    t.field("target", &VehicleTombolInput::target)
        .field("resetVehicleKey", &VehicleTombolInput::resetVehicleKey)
        .field("steeringWheelController", &VehicleTombolInput::steeringWheelController)
        .field("m_doReset", &VehicleTombolInput::m_doReset);
}

bool VehicleTombolInput::wheelStyle(std::string_view style) {
    return style.empty() || style == "Kiri" || style == "Kanan";
}

// The order of the tests decides what a pedal means. At speed 5, backward 1 gives brake 1; at
// speed 0 the same input gives throttle -1, and it keeps doing so while the vehicle rolls
// backwards. At speed -3, forward 0.5 gives brake 0.5 until the speed reaches -0.1, then throttle
// 0.5. Unless the vehicle is rolling forwards, inputs of 0.1 or less give neither throttle nor
// brake.
VehicleTombolInput::Pedals VehicleTombolInput::mapPedals(float forward, float backward, float speed) {
    if (speed > 0.1f) return {forward, backward};                 // rolling forwards: back brakes
    if (backward > 0.1f) return {-backward, 0.0f};                // drive backwards
    if (forward > 0.1f && speed < -0.1f) return {0.0f, forward};  // rolling backwards: forward brakes
    if (forward > 0.1f) return {forward, 0.0f};
    return {};
}

std::string VehicleTombolInput::storedStyle() const {
    const SettingsStore* store = world().service<SettingsStore>();
    if (!store) {
        if (!warnedNoStore_) {
            log::warning(
                "VehicleTombolInput on '{}': the world has no settings store; the steering wheel steers",
                name());
            warnedNoStore_ = true;
        }
        // An empty style counts as a wheel style, so steering still works without a store.
        return {};
    }
    return SavedGame::peek(store, SavedGame::Setir);
}

void VehicleTombolInput::onEnable() {
    const std::string style = storedStyle();
    // The wheel and the tilt reader are looked up on the first enabling only. This must come
    // before applyTilt, which needs tilt_ to switch the reader on.
    if (!firstEnabled_) {
        firstEnabled_ = true;
        if (SceneObject* wheel = world().findWithTag("Setir"))
            steeringWheelController = wheel->getComponent<Setir>();
        tilt_ = object().getComponentInParent<TiltInput>();
    }
    applyTilt(style == "Tilt");
    if (!target) target = object().getComponent<VehiclePhysics>();
}

void VehicleTombolInput::onDisable() {
    // The player got out: no tilt steering and no stale reset for whoever drives next.
    applyTilt(false);
    m_doReset = false;
}

// Safe to call at every physics step, since it acts only when the reader's state has to change.
// tiltOurs_ records that this input switched the reader on; a reader that was already on is left
// on when tilt is no longer wanted.
void VehicleTombolInput::applyTilt(bool wanted) {
    if (wanted && !tilt_) {
        if (!warnedNoTilt_) {
            log::warning(
                "VehicleTombolInput on '{}': the style is \"Tilt\" but no TiltInput is on the vehicle or "
                "above it; nothing steers",
                name());
            warnedNoTilt_ = true;
        }
        return;
    }
    if (!tilt_) return;
    if (wanted && !tilt_->enabled()) {
        tilt_->setEnabled(true);
        tiltOurs_ = true;
    } else if (!wanted && tiltOurs_) {
        tilt_->setEnabled(false);
        tiltOurs_ = false;
    }
}

void VehicleTombolInput::update() {
    if (!target) return;
    InputSystem* input = world().system<InputSystem>();
    // The press is kept in a flag because frames and physics steps do not run in pace; fixedUpdate
    // carries it out at the next step and clears it.
    if (input && input->getKeyDown(resetVehicleKey)) m_doReset = true;
}

// Looks for the wheel again on each call until one is found, then keeps it. Until then steering is
// 0 and the warning is logged once.
float VehicleTombolInput::wheelSteering() {
    if (!steeringWheelController) {
        // The wheel's panel may have been hidden when this input was first enabled.
        if (SceneObject* wheel = world().findWithTag("Setir"))
            steeringWheelController = wheel->getComponent<Setir>();
    }
    if (!steeringWheelController) {
        if (!warnedNoWheel_) {
            log::warning(
                "VehicleTombolInput on '{}': the style steers with the wheel but no Setir is tagged "
                "\"Setir\"; "
                "steering stays 0",
                name());
            warnedNoWheel_ = true;
        }
        return 0.0f;
    }
    return steeringWheelController->GetInput();
}

void VehicleTombolInput::fixedUpdate() {
    if (!target) return;
    InputSystem* input = world().system<InputSystem>();
    if (!input) {
        if (!warnedNoInput_) {
            log::warning(
                "VehicleTombolInput on '{}': the world has no input system; the vehicle gets no input",
                name());
            warnedNoInput_ = true;
        }
        return;
    }
    // The style is read afresh at each step, so a change in the options applies without enabling
    // the vehicle again.
    const std::string style = storedStyle();
    // The style may change during a drive; the tilt reader follows it.
    applyTilt(style == "Tilt");

    float steering = 0.0f;
    if (wheelStyle(style)) {
        steering = wheelSteering();
    } else {
        // The last unknown style is remembered, so it is logged once rather than at every step,
        // while a different unknown style is logged again.
        if (style != "Tombol" && style != "Tilt" && style != warnedStyle_) {
            log::warning("VehicleTombolInput on '{}': steering style \"{}\" is not known; the buttons steer",
                         name(), style);
            warnedStyle_ = style;
        }
        // Buttons and tilt share this axis; an unknown style falls back to it too.
        steering = std::clamp(input->getAxis("Horizontal"), -1.0f, 1.0f);
    }
    const float handbrake = std::clamp(input->getAxis("Jump"), 0.0f, 1.0f);
    const float vertical = input->getAxis("Vertical");
    // One signed axis is split into two pedals, of which at most one is above 0: -0.6 gives
    // forward 0 and backward 0.6.
    const float forward = std::clamp(vertical, 0.0f, 1.0f);
    const float backward = std::clamp(-vertical, 0.0f, 1.0f);
    const Pedals p = mapPedals(forward, backward, target->currentSpeed());

    target->setSteering(steering);
    target->setThrottle(p.throttle);
    target->setBrake(p.brake);
    target->setHandbrake(handbrake);
    // The flag is cleared with the reset, so one press resets the vehicle once.
    if (m_doReset) {
        target->resetVehicle();
        m_doReset = false;
    }
}

}  // namespace ak
