// The on-screen key.
#include "platform/input/KeyTouchButton.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"

namespace ak {

// Turns fingers on the button into key holds on the input system. Each finger is remembered by its
// id and makes one holdKey call, paired with one releaseKey when it lifts or the component is
// disabled. Without a known key or an input system, fingers are still tracked, so isPressed keeps
// working.
void KeyTouchButton::reflect(TypeBuilder<KeyTouchButton>& t) {
    t.field("key", &KeyTouchButton::key);
}

void KeyTouchButton::onEnable() {
    input_ = world().system<InputSystem>();
    code_ = keys::None;
    if (auto c = keyFromName(key))
        code_ = *c;
    else
        log::warning("KeyTouchButton on '{}': key name '{}' is not known; the button holds nothing", name(),
                     key);
    if (!input_) log::warning("KeyTouchButton on '{}': the world has no input system", name());
}

void KeyTouchButton::onDisable() {
    // One release per finger still down, because each made its own hold.
    if (input_ && code_ != keys::None)
        for (size_t i = 0; i < pointers_.size(); ++i) input_->releaseKey(code_);
    pointers_.clear();
}

void KeyTouchButton::onPointerDown(PointerEvent& e) {
    // A repeated down would add a hold with no matching release.
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (input_ && code_ != keys::None) input_->holdKey(code_);
}

void KeyTouchButton::onPointerUp(PointerEvent& e) {
    auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (input_ && code_ != keys::None) input_->releaseKey(code_);
}

}  // namespace ak
