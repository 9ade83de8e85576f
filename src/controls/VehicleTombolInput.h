// The car's and bus's driving input: each physics step it feeds the vehicle's steering, pedals and
// handbrake from the on-screen controls of the style chosen in the options (buttons, tilt, or the
// steering wheel for either hand), and carries out a reset the player asked for.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class VehiclePhysics;
class Setir;
class TiltInput;
class InputSystem;
template <typename T>
class TypeBuilder;

class VehicleTombolInput : public Component {
public:
    Ref<VehiclePhysics> target;  // taken from this object on enabling when empty
    std::string resetVehicleKey = "return";
    Ref<Setir> steeringWheelController;  // the wheel tagged "Setir"; found when first enabled
    bool m_doReset = false;              // a reset was asked for and is not done yet

    VehicleTombolInput() = default;
    static void reflect(TypeBuilder<VehicleTombolInput>& t);

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void fixedUpdate() override;

    // What the pedal axis and the speed make of throttle and brake.
    struct Pedals {
        float throttle = 0.0f;
        float brake = 0.0f;
    };
    static Pedals mapPedals(float forward, float backward, float speed);
    // Whether a stored style steers with the on-screen wheel (empty, "Kiri", "Kanan").
    static bool wheelStyle(std::string_view style);

private:
    std::string storedStyle() const;
    float wheelSteering();
    void applyTilt(bool wanted);

    // A copy looks for its own wheel and tilt reader when first enabled.
    NotCopied<bool> firstEnabled_;
    NotCopied<Ref<TiltInput>> tilt_;
    NotCopied<bool> tiltOurs_;  // the tilt reader is on because this input switched it on
    mutable NotCopied<bool> warnedNoStore_;
    NotCopied<bool> warnedNoWheel_, warnedNoTilt_, warnedNoInput_;
    NotCopied<std::string> warnedStyle_;
};

}  // namespace ak
