// The driving scene's get-on and get-off buttons, shown only when they make sense: get-on while
// the character stands on foot in the boarding volume of a vehicle it can board, get-off while it
// sits driving. On the desktop a key (E) presses whichever of the two is shown. It lives on the
// walking character, beside its DriveVehicle, to hear the same trigger volumes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/LogOnce.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Button;
class Collider;
class DriveVehicle;
template <typename T>
class TypeBuilder;

class BoardingButtons : public Component {
public:
    Ref<DriveVehicle> driveVehicle;  // this object's when empty
    Ref<Button> getOnButton;         // bound in the scene to the manager's naikKendaraan
    Ref<Button> getOffButton;        // bound in the scene to the manager's turunKendaraan
    std::string key = "e";           // presses the button shown; empty: no key

    static void reflect(TypeBuilder<BoardingButtons>& t);

    // What the last frame showed.
    bool showingGetOn() const { return showOn_; }
    bool showingGetOff() const { return showOff_; }

    void awake() override;
    void update() override;
    void onTriggerStay(Collider& other) override;

private:
    void show(Button* b, bool visible);

    uint64_t besideStep_ = 0;  // physics step in which a boardable volume was last reported
    bool besideSeen_ = false;
    bool showOn_ = false, showOff_ = false;
    LogOnce warnings_;
};

}  // namespace ak
