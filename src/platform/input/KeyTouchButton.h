// An on-screen button that holds a key while pressed, for controls the game reads as keys.
#pragma once

#include <string>
#include <vector>

#include "platform/input/Keys.h"
#include "platform/input/PointerHandlers.h"
#include "platform/scene/Reflect.h"

namespace ak {

class InputSystem;

class KeyTouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    std::string key;  // a key name ("t", "space")

    KeyTouchButton() = default;
    KeyTouchButton(const KeyTouchButton& o)
        : Component(o), PointerDownHandler(o), PointerUpHandler(o), key(o.key) {}
    static void reflect(TypeBuilder<KeyTouchButton>& t);

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    bool isPressed() const { return !pointers_.empty(); }

private:
    InputSystem* input_ = nullptr;
    KeyCode code_ = keys::None;
    std::vector<int> pointers_;
};

}  // namespace ak
