// A slider: pressing or dragging along it sets its value between minValue and maxValue; a fill
// rectangle and a handle show it. With an axis name it also drives that virtual axis with its
// value (read clamped to -1..1).
#pragma once

#include <string>
#include <vector>

#include "platform/core/NotCopied.h"
#include "platform/input/PointerHandlers.h"
#include "platform/input/VirtualAxes.h"
#include "platform/ui/OperationBinding.h"
#include "platform/ui/RectTransform.h"

namespace ak {

class Slider : public Component, public PointerDownHandler, public DragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;  // set through setValue to have it kept in range and reported
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::string axisName;                          // empty: drives no axis
    std::vector<OperationBinding> onValueChanged;  // called with the new value

    Slider() = default;
    static void reflect(TypeBuilder<Slider>& t);

    void setValue(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    bool isInteractable() const;

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onPointerDown(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;

private:
    float clampValue(float v) const;
    void setFromPointer(const PointerEvent& e);
    void updateVisuals();
    NotCopied<AxisDriver> driver_;  // the copy drives its own
};

template <>
struct EnumNames<Slider::Direction> {
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> n{"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
        return n;
    }
};

}  // namespace ak
