// An on-screen button that drives a virtual axis: exactly axisValue while held (by a finger, the
// mouse, or one of its keys), exactly 0 when let go. On the desktop the engine axis's own keys
// for the button's direction press it, so the arrow keys and W/A/S/D press the same pedal and
// steering buttons a finger would, with the same values.
#pragma once

#include <string>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/input/Keys.h"
#include "platform/input/PointerHandlers.h"
#include "platform/input/VirtualAxes.h"
#include "platform/scene/Reflect.h"

namespace ak {

class InputSystem;

class AxisTouchButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    std::string axisName = "Horizontal";
    float axisValue = 1.0f;         // -1..1; read clamped
    std::vector<std::string> keys;  // more keys that press it
    bool standardKeys = true;       // the axis's own keys for this direction press it too

    AxisTouchButton() = default;
    static void reflect(TypeBuilder<AxisTouchButton>& t);

    void onEnable() override;
    void onDisable() override;
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;

    bool isPressed() const;
    // What this button adds to its axis now.
    float value() const;
    const std::vector<KeyCode>& boundKeys() const { return bound_; }

private:
    // Found and bound when enabled: a copy drives its own axis.
    NotCopied<InputSystem*> input_;
    NotCopied<AxisDriver> driver_;
    NotCopied<std::vector<KeyCode>> bound_;
    NotCopied<std::vector<int>> pointers_;  // fingers holding it
};

}  // namespace ak
