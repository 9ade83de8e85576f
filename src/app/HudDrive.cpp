/*
 * Each frame matches the HUD to how the player is moving. update() asks the object tagged "Player"
 * for a VehiclePhysics, and that one pointer decides which controls show, whether the lamp may
 * light, what the gear sign reads and whether reversing_ is set. The beep follows reversing_, on
 * the clip that start() gave it.
 */
#include "app/HudDrive.h"

#include <string>
#include <string_view>

#include "career/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

// Strictly below: -0.3 m/s still reads "D", -0.4 reads "R". update() makes the same test for
// reversing_.
const char* HudDrive::gearFor(float speed) {
    return speed < kReverseSpeed ? "R" : "D";
}

// A clip already on the source is kept. Looping lets one play() last the whole reverse.
void HudDrive::start() {
    if (AudioSource* s = beep.get(); s && !s->clip()) {
        s->setClip(Synth::reversingBeep());
        s->setLoop(true);
    }
}

void HudDrive::update() {
    // The "Player" is the walker on foot and the bus once boarded; only a vehicle has a gear.
    SceneObject* player = world().findWithTag("Player");
    const VehiclePhysics* vehicle = player ? player->getComponent<VehiclePhysics>() : nullptr;
    const float speed = vehicle ? vehicle->currentSpeed() : 0.0f;
    reversing_ = vehicle && speed < kReverseSpeed;
    for (const Ref<SceneObject>& r : seatedOnly)
        if (SceneObject* o = r.get(); o && o->activeSelf() != (vehicle != nullptr))
            o->setActive(vehicle != nullptr);
    for (const Ref<SceneObject>& r : onFootOnly)
        if (SceneObject* o = r.get(); o && o->activeSelf() != (vehicle == nullptr))
            o->setActive(vehicle == nullptr);
    if (SceneObject* lamp = warningLamp.get()) {
        const GameManager* gm = manager.get();
        const bool on = vehicle && gm && gm->isHazard;
        if (lamp->activeSelf() != on) lamp->setActive(on);
    }
    if (Text* t = gearSign.get()) {
        // Only on a change: the text is re-laid out when written.
        const std::string_view gear = vehicle ? gearFor(speed) : "";
        if (t->text != gear) t->text = std::string(gear);
    }
    if (AudioSource* s = beep.get()) {
        if (reversing_ && !s->isPlaying())
            s->play();
        else if (!reversing_ && s->isPlaying())
            s->stop();
    }
}

}  // namespace ak
