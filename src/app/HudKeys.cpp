/*
 * Turns key presses into button clicks, in the order the bindings were added, unless the drive is
 * paused; the help key waits for the pause too.
 */
#include "app/HudKeys.h"

#include "app/HudPause.h"

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"

namespace ak {

void HudKeys::bind(std::string key, std::vector<Button*> buttons) {
    Binding b;
    b.key = std::move(key);
    for (Button* btn : buttons) b.buttons.emplace_back(btn);
    bindings.push_back(std::move(b));
}

void HudKeys::update() {
    auto* input = world().system<InputSystem>();
    if (!input) return;
    if (const HudPause* p = pause.get(); p && p->paused()) return;
    if (helpPanel && input->getKeyDown(helpKey)) helpPanel->setActive(!helpPanel->activeSelf());
    for (const Binding& b : bindings) {
        if (!input->getKeyDown(b.key)) continue;
        // Buttons that are gone, hidden or not interactable are passed over, so one key can serve
        // several and still click one per press.
        for (const Ref<Button>& btn : b.buttons) {
            Button* button = btn.get();
            if (!button || !button->isActiveAndEnabled() || !button->isInteractable()) continue;
            button->click();
            break;
        }
    }
}

}  // namespace ak
