// The wheel panel's hand.
#include "controls/SetirPanelSide.h"

#include "career/SavedGame.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/RectTransform.h"

namespace ak {

void SetirPanelSide::reflect(TypeBuilder<SetirPanelSide>& t) {
    t.field("parts", &SetirPanelSide::parts).field("wheelOnRight", &SetirPanelSide::wheelOnRight);
}

// Mirroring twice restores the original place. Anchors 0 to 0.3 become 0.7 to 1: each new edge
// comes from the opposite old one, so the old minimum is kept before it is overwritten.
void SetirPanelSide::mirror(RectTransform& r) {
    const float minX = r.anchorMin.x;
    r.anchorMin.x = 1.0f - r.anchorMax.x;
    r.anchorMax.x = 1.0f - minX;
    r.pivot.x = 1.0f - r.pivot.x;
    r.anchoredPosition.x = -r.anchoredPosition.x;
}

void SetirPanelSide::onEnable() {
    follow();
}
void SetirPanelSide::update() {
    follow();
}

void SetirPanelSide::follow() {
    const bool right = SavedGame::peek(world().service<SettingsStore>(), SavedGame::Setir) == "Kanan";
    // Mirroring is its own inverse, so it may run only when the side changes; repeating it each
    // frame would flip the parts back and forth.
    if (right == wheelOnRight) return;
    for (const Ref<RectTransform>& r : parts)
        if (RectTransform* rt = r.get()) mirror(*rt);
    wheelOnRight = right;
}

}  // namespace ak
