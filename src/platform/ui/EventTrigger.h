// A widget's pointer-event component: for each kind of pointer event, operations bound by name
// (a press-and-release pair is pointerDown and pointerUp) and listeners added by code.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/input/PointerHandlers.h"
#include "platform/ui/OperationBinding.h"

namespace ak {

enum class PointerEventType { PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler {
public:
    std::vector<OperationBinding> pointerDown, pointerUp, pointerClick, beginDrag, drag, endDrag;

    EventTrigger() = default;
    static void reflect(TypeBuilder<EventTrigger>& t);

    // owner (when given) ends the listener when it is destroyed, so a listener never outlives
    // the component whose members it reaches.
    void addListener(PointerEventType type, std::function<void(PointerEvent&)> fn,
                     Component* owner = nullptr);
    void removeListeners(Component* owner);

    void onPointerDown(PointerEvent& e) override { fire(PointerEventType::PointerDown, pointerDown, e); }
    void onPointerUp(PointerEvent& e) override { fire(PointerEventType::PointerUp, pointerUp, e); }
    void onPointerClick(PointerEvent& e) override { fire(PointerEventType::PointerClick, pointerClick, e); }
    void onBeginDrag(PointerEvent& e) override { fire(PointerEventType::BeginDrag, beginDrag, e); }
    void onDrag(PointerEvent& e) override { fire(PointerEventType::Drag, drag, e); }
    void onEndDrag(PointerEvent& e) override { fire(PointerEventType::EndDrag, endDrag, e); }

private:
    void fire(PointerEventType type, const std::vector<OperationBinding>& bound, PointerEvent& e);
    struct Listener {
        PointerEventType type;
        std::function<void(PointerEvent&)> fn;
        Ref<Component> owner;
        bool owned;
    };
    NotCopied<std::vector<Listener>> listeners_;  // code's own, never a copy's
};

}  // namespace ak
