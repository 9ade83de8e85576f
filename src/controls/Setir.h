// The on-screen steering wheel: a picture the player turns around its centre with one finger.
// It follows the finger up to a lock, springs back a fixed step a frame when let go, and gives a
// steering value from -1 to 1.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/input/PointerHandlers.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Image;
class RectTransform;
class CanvasGroup;
class EventTrigger;
template <typename T>
class TypeBuilder;

class Setir : public Component {
public:
    Ref<Image> setir;                   // the wheel picture; carries the pointer-event component
    float maxAngle = 500.0f;            // degrees of lock either way
    float wheelFreeSpeed = 10.0f;       // degrees per frame back to the centre when let go
    float centerDeadZoneRadius = 5.0f;  // screen pixels around the centre that do not turn it
    float defaultAlpha = 0.5f;          // opacity while not held
    float activeAlpha = 1.0f;           // opacity while held
    bool Interactable = true;           // a held finger turns the wheel only while true
    Ref<RectTransform> wheelRect;       // the picture's rectangle, turned to show the wheel
    Ref<CanvasGroup> canvasGroup;       // the picture's opacity group
    float wheelAngle = 0.0f;            // degrees, clockwise positive
    float wheelTempAngle = 0.0f;        // finger angle at the previous frame
    float wheelNewAngle = 0.0f;         // finger angle in this frame
    bool isHold = false;
    Vector2 wheelCenter;             // screen pixels
    Vector2 touchPos;                // last finger position, screen pixels
    Ref<EventTrigger> eventTrigger;  // the picture's event dispatcher

    Setir() = default;
    static void reflect(TypeBuilder<Setir>& t);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The turn over the lock, to two decimals (halves to even): -1 .. 1.
    float GetInput() const;
    // The turn in whole degrees, rounded down.
    int GetAngle() const;
    bool isPressed() const { return isHold; }

    // Unsigned angle in degrees (0..180) between the screen's up and the point seen from the centre.
    float fingerAngle(Vector2 p) const;

    void pointerDown(PointerEvent& e);
    void drag(PointerEvent& e);
    void endDrag(PointerEvent& e);

private:
    void turnPicture();
    // The left and right keys held this frame: -1, 0 or 1.
    float heldKeys() const;
    NotCopied<bool> connected_;  // a copy adds its own listeners
};

}  // namespace ak
