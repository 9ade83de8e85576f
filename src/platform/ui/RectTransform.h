// A widget's rectangle, placed inside its parent's rectangle by anchors, pivot, size and
// position. The object's own Transform adds rotation (its local z angle) and scale (local x, y)
// about the pivot; children follow both.
//
// Units are the canvas's: screen pixels divided by the canvas's scale. Rectangles have their
// origin at the bottom-left and y up, like the screen.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/UiGeometry.h"

namespace ak {

class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};  // fractions of the parent's rectangle
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};    // fraction of this rectangle: rotation, scale and position centre
    Vector2 anchoredPosition;     // the pivot, from the anchors' pivot-weighted reference point
    Vector2 sizeDelta{100, 100};  // size beyond the distance between the anchors

    static void reflect(TypeBuilder<RectTransform>& t);

    // Edges relative to the anchors: lower-left and upper-right corner offsets. Setting one moves
    // that corner only.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void setOffsetMin(Vector2 v);
    void setOffsetMax(Vector2 v);
    // Size along one axis, keeping the anchors (sizeDelta follows).
    void setSizeWithCurrentAnchors(int axis, float size);

    // This rectangle inside a parent rectangle (both in the parent's space).
    Rect computeRect(const Rect& parent) const;

    // Results of the last layout (at the input step and before drawing; UiSystem::layoutNow).
    // A rectangle not laid out yet (made this frame, read in its first onEnable) is laid out
    // on the spot.
    const Rect& rect() const {
        ensureLaidOut();
        return rect_;
    }  // in the parent's space, canvas units
    // Canvas units of this rectangle to screen pixels.
    const Affine2& toScreen() const {
        ensureLaidOut();
        return toScreen_;
    }
    Vector2 screenPivot() const;                  // the pivot in screen pixels
    Vector2 screenPoint(Vector2 fraction) const;  // a point given as a fraction of the rectangle
    // The bounding box of the rectangle on the screen.
    Rect screenBounds() const;
    bool laidOut() const { return laidOut_; }

private:
    friend class UiSystem;
    void ensureLaidOut() const;
    Rect rect_;
    Affine2 toScreen_;
    bool laidOut_ = false;
};

}  // namespace ak
