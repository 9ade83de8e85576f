// Sliders.
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/UiSystem.h"

namespace ak {

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("interactable", &Slider::interactable)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("axisName", &Slider::axisName)
        .field("onValueChanged", &Slider::onValueChanged)
        .opArg("setValue", &Slider::setValue);
}

float Slider::clampValue(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value) return;
    value = v;
    updateVisuals();
    const Value passed = value;
    for (const OperationBinding& b : onValueChanged) b.invoke(*this, &passed);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return math::clamp01((clampValue(value) - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * math::clamp01(t));
}

bool Slider::isInteractable() const {
    if (!interactable) return false;
    UiSystem* ui = world().system<UiSystem>();
    return !ui || ui->groupsInteractable(object());
}

void Slider::onEnable() {
    value = clampValue(value);
    updateVisuals();
    if (axisName.empty()) return;
    if (InputSystem* input = world().system<InputSystem>())
        driver_ = input->driveAxis(axisName, [this] { return std::clamp(clampValue(value), -1.0f, 1.0f); });
    else
        log::warning("Slider on '{}': the world has no input system; axis '{}' is not driven", name(),
                     axisName);
}

void Slider::onDisable() {
    driver_.reset();
}

void Slider::lateUpdate() {
    updateVisuals();
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    auto setAxis = [&](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (RectTransform* fill = fillRect.get()) {
        setAxis(fill->anchorMin, reversed ? 1.0f - t : 0.0f);
        setAxis(fill->anchorMax, reversed ? 1.0f : t);
    }
    if (RectTransform* handle = handleRect.get()) {
        setAxis(handle->anchorMin, reversed ? 1.0f - t : t);
        setAxis(handle->anchorMax, reversed ? 1.0f - t : t);
    }
}

void Slider::setFromPointer(const PointerEvent& e) {
    // The track is the parent of the handle (or of the fill): the part they move in.
    RectTransform* track = nullptr;
    for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
        if (!r || track) continue;
        if (Transform* p = r->transform().parent()) track = p->object().getComponent<RectTransform>();
    }
    if (!track) track = getComponent<RectTransform>();
    if (!track || !track->laidOut()) return;
    Affine2 inv;
    if (!track->toScreen().inverse(inv)) return;
    const Vector2 p = inv.apply(e.position);
    const Rect& r = track->rect();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float size = horizontal ? r.width : r.height;
    if (size <= 0) return;
    float t = horizontal ? (p.x - r.x) / size : (p.y - r.y) / size;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(PointerEvent& e) {
    if (!isInteractable()) return;
    e.use();
    setFromPointer(e);
}

void Slider::onDrag(PointerEvent& e) {
    if (!isInteractable()) return;
    e.use();
    setFromPointer(e);
}

}  // namespace ak
