// Anchored rectangle layout.
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/ui/UiSystem.h"

namespace ak {

// Computes a widget's rectangle from its anchors, pivot, size and position, and answers where it
// lies on the screen. The setters change only the stored fields; rect_ and toScreen_ keep the last
// layout's results. The screen queries go through ensureLaidOut, which asks UiSystem for a layout
// if this rectangle has had none.
void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

// The position shifts by the pivot's share so the upper-right corner stays put. With size 100,
// pivot 0.5 and position 10 the offsets are -40 and 60; setting -50 gives size 110 and position 5,
// so the upper one is still 60.
void RectTransform::setOffsetMin(Vector2 v) {
    const Vector2 d = v - offsetMin();
    sizeDelta -= d;
    anchoredPosition += Vector2{d.x * (1.0f - pivot.x), d.y * (1.0f - pivot.y)};
}

void RectTransform::setOffsetMax(Vector2 v) {
    const Vector2 d = v - offsetMax();
    sizeDelta += d;
    anchoredPosition += Vector2{d.x * pivot.x, d.y * pivot.y};
}

// Axis 0 is the width, any other value the height. A parent without a RectTransform counts as size
// zero. In a parent 400 wide with anchors 0 and 1, size 300 gives a sizeDelta of -100.
void RectTransform::setSizeWithCurrentAnchors(int axis, float size) {
    Transform* p = transform().parent();
    RectTransform* pr = p ? p->object().getComponent<RectTransform>() : nullptr;
    const Vector2 parentSize = pr ? rectSize(pr->rect()) : Vector2{};
    if (axis == 0)
        sizeDelta.x = size - parentSize.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parentSize.y * (anchorMax.y - anchorMin.y);
}

// Parent 0..400, anchors 0.25 and 0.75, sizeDelta 20, pivot 0.5 and position 10 give size 220 with
// the pivot at 210, so the rectangle runs from 100 to 320.
Rect RectTransform::computeRect(const Rect& parent) const {
    const Vector2 lo{parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height};
    const Vector2 hi{parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height};
    const Vector2 size = (hi - lo) + sizeDelta;
    const Vector2 ref{lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
    const Vector2 pivotPos = ref + anchoredPosition;
    return {pivotPos.x - size.x * pivot.x, pivotPos.y - size.y * pivot.y, size.x, size.y};
}

void RectTransform::ensureLaidOut() const {
    if (laidOut_ || isDestroyed() || !object().scene()) return;
    if (UiSystem* ui = world().system<UiSystem>()) ui->layoutNow();
}

Vector2 RectTransform::screenPoint(Vector2 f) const {
    ensureLaidOut();
    return toScreen_.apply({rect_.x + rect_.width * f.x, rect_.y + rect_.height * f.y});
}

Vector2 RectTransform::screenPivot() const {
    return screenPoint(pivot);
}

Rect RectTransform::screenBounds() const {
    // Rotation can make any corner the outermost one, so all four are compared.
    const Vector2 p[4] = {screenPoint({0, 0}), screenPoint({1, 0}), screenPoint({1, 1}), screenPoint({0, 1})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ak
