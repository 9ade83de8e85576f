// Pointer events as the interface delivers them, and the small interfaces a component
// implements to receive them. The interface finds, from the widget under the pointer upwards,
// the first object with a component that handles the event, and calls every such component on
// it in component order.
#pragma once

#include "platform/core/Math.h"

namespace ak {

class SceneObject;

struct PointerEvent {
    int pointerId = 0;               // the touch's finger id (the mouse as a finger has one too)
    Vector2 position;                // screen pixels, origin bottom-left
    Vector2 delta;                   // movement since this pointer's last event
    Vector2 pressPosition;           // where it went down
    SceneObject* pressed = nullptr;  // the object that took the pointer down, if any
    // Marked by a handler that acted on the event; later handlers of the same event see it.
    bool used = false;
    void use() { used = true; }
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& e) = 0;
};

// Sent to the object that took the pointer down, wherever the pointer is lifted.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& e) = 0;
};

// Lifted over the same object that took it down.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& e) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEvent& e) = 0;
};

class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEvent& e) = 0;
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEvent& e) = 0;
};

}  // namespace ak
