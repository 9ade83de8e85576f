// Desktop keys for the throttle slider: held, they move it up or down at a steady rate.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Slider;
template <typename T>
class TypeBuilder;

class ThrottleKeys : public Component {
public:
    Ref<Slider> slider;
    std::string upKey = "w";
    std::string downKey = "s";
    float rate = 0.8f;  // of the slider's range per second

    static void reflect(TypeBuilder<ThrottleKeys>& t);
    void update() override;
};

}  // namespace ak
