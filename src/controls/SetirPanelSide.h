// Puts the steering-wheel panel's parts on the hand the player chose: the wheel on the left for
// "Kiri" (and when nothing was chosen), on the right for "Kanan", the pedals on the other side. It
// follows the stored choice while shown, so changing it in the options takes effect at once.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class RectTransform;
template <typename T>
class TypeBuilder;

class SetirPanelSide : public Component {
public:
    // Laid out for the wheel on the left; swapped across their parent for the right.
    std::vector<Ref<RectTransform>> parts;
    bool wheelOnRight = false;  // how the parts lie now

    SetirPanelSide() = default;
    static void reflect(TypeBuilder<SetirPanelSide>& t);

    void onEnable() override;
    void update() override;

    // Mirrors a rectangle's place across its parent's vertical middle line.
    static void mirror(RectTransform& r);

private:
    void follow();
};

}  // namespace ak
