// The gear button of the driving panels: it swaps the forward and the reverse pedal sets on the
// screen and shows "D" or "R". The vehicle itself is not touched; the pedals do the driving.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Sprite.h"

namespace ak {

class Image;
class SceneObject;
template <typename T>
class TypeBuilder;

class CarInput : public Component {
public:
    Sprite ReverseSprite_D;    // the button's picture in the forward gear
    Sprite ReverseSprite_R;    // and in reverse
    Ref<Image> ReverseTarget;  // the button's image
    bool ReverseGear = false;  // false: forward
    Ref<SceneObject> Maju;     // the forward controls
    Ref<SceneObject> Mundur;   // the reverse controls

    CarInput() = default;
    static void reflect(TypeBuilder<CarInput>& t);

    // Bound to the gear button.
    void ToggleReverse();

private:
    NotCopied<bool> warned_;
};

}  // namespace ak
