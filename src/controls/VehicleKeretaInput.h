// The train's driving input: throttle and brake from two on-screen sliders, the handbrake from the
// keyboard's own handbrake axis. The train follows its rails, so nothing steers.
#pragma once

#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class VehiclePhysics;
class Slider;
template <typename T>
class TypeBuilder;

class VehicleKeretaInput : public Component {
public:
    Ref<VehiclePhysics> target;  // taken from this object on enabling when empty
    Ref<Slider> mainSlider;      // throttle
    Ref<Slider> breakSlider;     // brake

    VehicleKeretaInput() = default;
    static void reflect(TypeBuilder<VehicleKeretaInput>& t);

    void onEnable() override;
    void fixedUpdate() override;

private:
    float sliderValue(const Ref<Slider>& s, const char* which);
    NotCopied<bool> warnedSlider_, warnedNoInput_;
};

}  // namespace ak
