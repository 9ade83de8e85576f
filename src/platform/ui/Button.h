// A button: a click (down and up over it) calls its bound operations in order. While pressed or
// not interactable it tints the graphic on its object.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/input/PointerHandlers.h"
#include "platform/ui/OperationBinding.h"

namespace ak {

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    bool interactable = true;
    std::vector<OperationBinding> onClick;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    Button() = default;
    static void reflect(TypeBuilder<Button>& t);

    // Code that wants the click too; owner (when given) ends the listener when it is destroyed.
    void addListener(std::function<void()> fn, Component* owner = nullptr);
    // This button's own flag and every opacity group above it.
    bool isInteractable() const;
    bool isPressed() const { return !pointers_.empty(); }
    // What a click does, also for code and tests.
    void click();

    void onDisable() override;
    void lateUpdate() override;
    void onPointerDown(PointerEvent& e) override;
    void onPointerUp(PointerEvent& e) override;
    void onPointerClick(PointerEvent& e) override;

private:
    struct Listener {
        std::function<void()> fn;
        Ref<Component> owner;
        bool owned;
    };
    // Code's listeners and the fingers holding it belong to this button, never to a copy.
    NotCopied<std::vector<Listener>> listeners_;
    NotCopied<std::vector<int>> pointers_;
};

}  // namespace ak
