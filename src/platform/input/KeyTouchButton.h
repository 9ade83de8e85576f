// An on-screen button that holds a key while pressed, for controls the game reads as keys.
#pragma once

#include <string>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/input/Keys.h"
#include "platform/input/PointerHandlers.h"
#include "platform/scene/Reflect.h"

namespace ak {

class InputSystem;

class KeyTouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    std::string key;  // a key name ("t", "space")

    KeyTouchButton() = default;
    static void reflect(TypeBuilder<KeyTouchButton>& t);

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    bool isPressed() const { return !pointers_.empty(); }

private:
    // A copy holds no key and no finger until it is enabled and pressed itself.
    NotCopied<InputSystem*> input_;
    NotCopied<KeyCode> code_;  // keys::None
    NotCopied<std::vector<int>> pointers_;
};

}  // namespace ak
