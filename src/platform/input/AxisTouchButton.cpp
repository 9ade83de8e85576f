// The on-screen axis button.
#include "platform/input/AxisTouchButton.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace ak {

// Turns a held on-screen button into a contribution to an axis. Enabling it gathers the keys that
// press it and hands the input system a callback; whenever that runs, value() works out the press
// afresh from the fingers in pointers_ and the keys in bound_. Pointer events just edit pointers_,
// and disabling drops both the callback and the fingers.
void AxisTouchButton::reflect(TypeBuilder<AxisTouchButton>& t) {
    t.field("axisName", &AxisTouchButton::axisName)
        .field("axisValue", &AxisTouchButton::axisValue)
        .field("keys", &AxisTouchButton::keys)
        .field("standardKeys", &AxisTouchButton::standardKeys);
}

void AxisTouchButton::onEnable() {
    input_ = world().system<InputSystem>();
    if (!input_) {
        log::warning("AxisTouchButton on '{}': the world has no input system; the button drives nothing",
                     name());
        return;
    }
    if (axisValue < -1.0f || axisValue > 1.0f)
        log::warning("AxisTouchButton on '{}': axisValue {} lies outside -1..1 and reads clamped", name(),
                     axisValue);
    // A second enable starts from nothing, otherwise keys bound for an earlier axisName or sign
    // would still press the button.
    bound_.clear();
    if (standardKeys) {
        AxisKeys k = InputSystem::engineAxisKeys(axisName);
        // An axisValue of 0 takes neither side, so only the names in keys are bound then.
        if (axisValue > 0) bound_ = k.positive;
        if (axisValue < 0) bound_ = k.negative;
    }
    for (const std::string& n : keys) {
        if (auto code = keyFromName(n)) {
            if (std::find(bound_.begin(), bound_.end(), *code) == bound_.end()) bound_.push_back(*code);
        } else {
            log::warning("AxisTouchButton on '{}': key name '{}' is not known and is left out", name(), n);
        }
    }
    driver_ = input_->driveAxis(axisName, [this] { return value(); });
}

void AxisTouchButton::onDisable() {
    // A hidden button lets go: a pedal under a finger must not stay pressed once it is gone.
    pointers_.clear();
    driver_.reset();
}

void AxisTouchButton::onPointerDown(PointerEvent& e) {
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end())
        pointers_.push_back(e.pointerId);
}

void AxisTouchButton::onPointerUp(PointerEvent& e) {
    pointers_.erase(std::remove(pointers_.begin(), pointers_.end(), e.pointerId), pointers_.end());
}

bool AxisTouchButton::isPressed() const {
    if (!pointers_.empty()) return true;
    // The enabled test keeps bound keys from pressing a button that is switched off.
    if (!input_ || !isActiveAndEnabled()) return false;
    return std::any_of(bound_.begin(), bound_.end(), [&](KeyCode k) { return input_->getKey(k); });
}

float AxisTouchButton::value() const {
    return isPressed() ? std::clamp(axisValue, -1.0f, 1.0f) : 0.0f;
}

}  // namespace ak
