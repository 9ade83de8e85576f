// The on-screen steering wheel's pointer handling and its per-frame step.
#include "controls/Setir.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ak {

void Setir::reflect(TypeBuilder<Setir>& t) {
    t.field("setir", &Setir::setir)
        .field("maxAngle", &Setir::maxAngle)
        .field("wheelFreeSpeed", &Setir::wheelFreeSpeed)
        .field("centerDeadZoneRadius", &Setir::centerDeadZoneRadius)
        .field("defaultAlpha", &Setir::defaultAlpha)
        .field("activeAlpha", &Setir::activeAlpha)
        .field("Interactable", &Setir::Interactable)
        .field("wheelRect", &Setir::wheelRect)
        .field("canvasGroup", &Setir::canvasGroup)
        .field("wheelAngle", &Setir::wheelAngle)
        .field("wheelTempAngle", &Setir::wheelTempAngle)
        .field("wheelNewAngle", &Setir::wheelNewAngle)
        .field("isHold", &Setir::isHold)
        .field("wheelCenter", &Setir::wheelCenter)
        .field("touchPos", &Setir::touchPos)
        .field("eventTrigger", &Setir::eventTrigger);
}

void Setir::awake() {
    // The driving input finds the wheel by this tag.
    if (object().compareTag("Untagged")) object().setTag("Setir");
}

void Setir::onEnable() {
    if (connected_) return;
    connected_ = true;
    if (!setir) {
        setir = object().getComponent<Image>();
        if (!setir) {
            log::warning(
                "Setir on '{}': no wheel picture is set and the object has no Image; the wheel does nothing",
                name());
            return;
        }
    }
    if (maxAngle <= 0.0f)
        log::warning("Setir on '{}': maxAngle {} is not above 0; the wheel gives no steering", name(),
                     maxAngle);
    SceneObject& pic = setir->object();
    wheelRect = pic.getComponent<RectTransform>();
    if (!wheelRect) {
        log::warning("Setir on '{}': the wheel picture '{}' has no RectTransform; the wheel does nothing",
                     name(), pic.name());
        return;
    }
    canvasGroup = pic.getComponent<CanvasGroup>();
    if (!canvasGroup) {
        log::message("Setir on '{}': the wheel picture '{}' had no CanvasGroup; one was added", name(),
                     pic.name());
        canvasGroup = pic.addComponent<CanvasGroup>();
    }
    wheelCenter = wheelRect->screenPivot();
    canvasGroup->alpha = defaultAlpha;
    eventTrigger = pic.getComponent<EventTrigger>();
    if (!eventTrigger) {
        log::message("Setir on '{}': the wheel picture '{}' had no EventTrigger; one was added", name(),
                     pic.name());
        eventTrigger = pic.addComponent<EventTrigger>();
    }
    eventTrigger->addListener(
        PointerEventType::PointerDown, [this](PointerEvent& e) { pointerDown(e); }, this);
    eventTrigger->addListener(
        PointerEventType::Drag, [this](PointerEvent& e) { drag(e); }, this);
    eventTrigger->addListener(
        PointerEventType::EndDrag, [this](PointerEvent& e) { endDrag(e); }, this);
}

void Setir::onDisable() {
    // A hidden wheel gets no end of its drag, so it lets go here, and centres: it cannot unwind
    // while hidden, and a bus must not keep turning on a wheel nobody can see.
    isHold = false;
    wheelAngle = 0.0f;
    turnPicture();
}

float Setir::fingerAngle(Vector2 p) const {
    return Vector2::angle({0.0f, 1.0f}, p - wheelCenter);
}

void Setir::pointerDown(PointerEvent& e) {
    e.use();
    // The centre is taken again at each press: the screen may have changed size, or the panel
    // moved the wheel to the other hand, since the wheel was first enabled.
    if (wheelRect) wheelCenter = wheelRect->screenPivot();
    isHold = true;
    touchPos = e.position;
    wheelTempAngle = fingerAngle(touchPos);
}

void Setir::drag(PointerEvent& e) {
    e.use();
    touchPos = e.position;
}

void Setir::endDrag(PointerEvent&) {
    isHold = false;
}

void Setir::update() {
    if (!wheelRect) return;
    const float lock = std::max(maxAngle, 0.0f);
    const float keys = isHold ? 0.0f : heldKeys();
    if (keys != 0.0f) {
        // A held key turns the picture as a finger would, so the bus and the wheel agree.
        wheelAngle = std::clamp(wheelAngle + keys * std::fabs(wheelFreeSpeed), -lock, lock);
    } else if (!isHold) {
        if (canvasGroup) canvasGroup->alpha = defaultAlpha;
        if (wheelAngle != 0.0f) {
            const float step = std::fabs(wheelFreeSpeed);
            if (step > std::fabs(wheelAngle)) {
                // The picture catches up on the next frame.
                wheelAngle = 0.0f;
                return;
            }
            wheelAngle += wheelAngle > 0.0f ? -step : step;
        }
    } else if (Interactable) {
        if (canvasGroup) canvasGroup->alpha = activeAlpha;
        wheelNewAngle = fingerAngle(touchPos);
        if (Vector2::distance(touchPos, wheelCenter) > centerDeadZoneRadius) {
            // The finger angle is unsigned, so on the left half a clockwise turn makes it smaller.
            const float change = wheelNewAngle - wheelTempAngle;
            if (touchPos.x > wheelCenter.x)
                wheelAngle += change;
            else
                wheelAngle -= change;
        }
        if (wheelAngle > lock)
            wheelAngle = lock;
        else if (wheelAngle < -lock)
            wheelAngle = -lock;
        wheelTempAngle = wheelNewAngle;
    }
    turnPicture();
}

float Setir::heldKeys() const {
    // The engine's own axis: keys only, never the on-screen buttons of another style.
    const InputSystem* input = world().system<InputSystem>();
    return input ? std::clamp(input->getEngineAxisRaw("Horizontal"), -1.0f, 1.0f) : 0.0f;
}

void Setir::turnPicture() {
    if (wheelRect) wheelRect->transform().setEulerAngles({0.0f, 0.0f, -wheelAngle});
}

float Setir::GetInput() const {
    if (!(maxAngle > 0.0f)) return 0.0f;
    return math::roundHalfEven(wheelAngle / maxAngle, 2);
}

int Setir::GetAngle() const {
    return static_cast<int>(std::floor(wheelAngle));
}

}  // namespace ak
