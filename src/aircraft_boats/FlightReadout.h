// The airfield's read-out: speed in km/h and height above the ground below, and the way back to the
// menu.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Rigidbody;
class Text;
template <typename T>
class TypeBuilder;

class FlightReadout : public Component {
public:
    Ref<Rigidbody> aircraft;
    Ref<Text> speedText;
    Ref<Text> heightText;
    float height = 0.0f;  // m above what lies below the aircraft, as last shown

    static void reflect(TypeBuilder<FlightReadout>& t);
    void update() override;
    void BackToMenu();
};

}  // namespace ak
