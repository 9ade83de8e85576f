// An opacity group over a widget and its children: alpha multiplies their colours, interactable
// switches their buttons and sliders, blocksRaycasts lets the pointer through them. Nested groups
// multiply (alpha) and combine (both flags) unless a group ignores its parents.
#pragma once

#include "platform/scene/Reflect.h"

namespace ak {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;  // 0..1, read clamped
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void reflect(TypeBuilder<CanvasGroup>& t) {
        t.field("alpha", &CanvasGroup::alpha)
            .field("interactable", &CanvasGroup::interactable)
            .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

}  // namespace ak
