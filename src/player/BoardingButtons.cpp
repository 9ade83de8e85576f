// Which boarding button to show, from the controller's state and the last physics step's volumes.
#include "player/BoardingButtons.h"

#include "career/GameManager.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "player/DriveVehicle.h"

namespace ak {

void BoardingButtons::awake() {
    if (!driveVehicle) driveVehicle = getComponent<DriveVehicle>();
}

// Asks the controller whether the volume's vehicle can be boarded, so the button is not offered
// for a kind without a sequence or a record without anchors.
void BoardingButtons::onTriggerStay(Collider& other) {
    DriveVehicle* dv = driveVehicle.get();
    if (dv && dv->canBoardFrom(other)) {
        besideStep_ = physicsOf(world()).stepCount();
        // besideStep_ starts at 0 and could equal the step count before any volume was reported;
        // this flag rules that out.
        besideSeen_ = true;
    }
}

void BoardingButtons::show(Button* b, bool visible) {
    // Switches only on a change, so an unchanged button is not set again every frame.
    if (b && b->object().activeSelf() != visible) b->object().setActive(visible);
}

void BoardingButtons::update() {
    DriveVehicle* dv = driveVehicle.get();
    if (!dv) {
        warnings_.warning("controller",
                          "BoardingButtons on \"{}\": no DriveVehicle; the boarding buttons stay hidden",
                          object().name());
        show(getOnButton.get(), false);
        show(getOffButton.get(), false);
        showOn_ = showOff_ = false;
        return;
    }
    if (!getOnButton || !getOffButton)
        warnings_.warning("buttons", "BoardingButtons on \"{}\": getOnButton or getOffButton is not set",
                          object().name());
    const GameManager* gm = dv->gameManager.get();
    const bool driving = gm && gm->driving;
    // Reported in the latest physics step: frames without a step keep what the last one saw.
    const bool beside = besideSeen_ && besideStep_ == physicsOf(world()).stepCount();
    // Neither button shows in between: while getting in, driving is set but the character is not
    // seated; while getting out, driving is cleared but boarding() still holds.
    showOn_ = gm && !driving && !dv->boarding() && beside;
    showOff_ = gm && driving && dv->seated();
    show(getOnButton.get(), showOn_);
    show(getOffButton.get(), showOff_);

    if (key.empty()) return;
    InputSystem* input = world().system<InputSystem>();
    if (!input || !input->getKeyDown(key)) return;
    // The two flags need opposite values of driving, so at most one is set. With neither, the key
    // does nothing.
    if (Button* b = showOn_ ? getOnButton.get() : showOff_ ? getOffButton.get() : nullptr) b->click();
}

}  // namespace ak
