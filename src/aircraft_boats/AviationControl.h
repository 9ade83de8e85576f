// Flies a fixed-wing aircraft by forces on its rigid body: thrust that builds up from a throttle
// slider, lift from a lift-off speed on, yaw-and-bank from the "Horizontal" axis and pitch from two
// held keys, with the engine sound following the forward speed.
#pragma once

#include <memory>
#include <string>

#include "platform/core/LogOnce.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class AudioClip;
class AudioSource;
class Rigidbody;
class Slider;
template <typename T>
class TypeBuilder;

class AviationControl : public Component {
public:
    Ref<Slider> mainSlider;                  // throttle, read each physics step
    std::shared_ptr<AudioClip> engineSound;  // engine loop
    Ref<AudioSource> a;                      // the engine's source; made on first enabling if empty
    float rpmPitch = 0.0f;                   // smoothed speed ratio, for the volume
    float motor = 0.0f;                      // throttle of this step
    float steer = 0.0f;                      // -1..1
    std::string pitchUpKey = "t";            // held: nose up
    std::string pitchDownKey = "g";          // held: nose down
    float altSpeed = 3.0f;                   // pitch torque per kg
    float yawSpeed = 3.0f;                   // yaw and bank torque per kg and unit of steering
    float acceleration = 20.0f;              // thrust growth per second per unit of throttle, kg and drag
    float liftOffSpeed = 120.0f;             // m/s of forward speed from which lift applies
    float maxSpeed = 500.0f;                 // m/s above which thrust falls back to the drag-balanced value
    float liftForce = 2.0f;                  // lift per kg and unit of drag, as at 60 frames a second
    float mass = 200.0f;                     // kg, the body's, refreshed every frame
    float thrust = 0.0f;                     // N along the nose, never left below 0 at a frame's end
    float trueSpeed = 0.0f;                  // m/s along the nose, measured every physics step

    // Every physics step sets the body's drag to this, and the scene's gravity while the body uses it.
    static constexpr float kDrag = 2.0f;
    static constexpr float kAngularDrag = 4.0f;
    static constexpr float kGravity = -10.0f;
    static constexpr float kSteerFromSpeed = 10.0f;  // m/s
    static constexpr float kPitchFromSpeed = 40.0f;  // m/s
    // Lift used to be added once a rendered frame; it is added every physics step, scaled so that at
    // this many frames a second both give the same lift.
    static constexpr float kLiftFrameRate = 60.0f;

    AviationControl() = default;
    static void reflect(TypeBuilder<AviationControl>& t);

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;

private:
    Rigidbody* body();
    void setUpSound();
    void playSound(float dt);

    NotCopied<bool> soundReady_;  // a copy sets up its own source
    LogOnce once_;
};

}  // namespace ak
