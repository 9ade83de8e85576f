// The driving model of a road vehicle (and the train): driver input in, speed and steering out.
// It drives the WheelColliders under the vehicle's rigid body: an engine with a torque curve
// behind a torque converter and an automatic gearbox with reverse, service brakes on every
// wheel, a handbrake on the rear axles, rate-limited steering with Ackermann geometry, and air
// drag. The defaults are a 12 t, 12 m coach; smaller vehicles set their own numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Rigidbody;
class WheelCollider;
template <typename T>
class TypeBuilder;

class VehiclePhysics : public Component {
public:
    VehiclePhysics();

    // Driver input, written every physics step by the vehicle's input; out-of-range values are
    // clamped, values that are not numbers read as 0 (and are logged once).
    void setSteering(float s);   // -1 full left .. 1 full right
    void setThrottle(float t);   // -1 .. 1; negative drives backwards
    void setBrake(float b);      // 0 .. 1 service brake
    void setHandbrake(float h);  // 0 .. 1
    float steering() const { return state_.steering; }
    float throttle() const { return state_.throttle; }
    float brake() const { return state_.brake; }
    float handbrake() const { return state_.handbrake; }

    // m/s along the vehicle's forward axis, negative when rolling backwards.
    float currentSpeed() const;
    // Degrees of the steered wheels (their middle), positive to the right.
    float currentSteerAngle() const { return state_.steerAngle; }
    // Upright with the heading kept, motion stopped, lifted clear of the ground if it lay in it.
    // A second call in the same physics step does nothing.
    void resetVehicle();

    // For the engine sound and the dashboard.
    float engineRpm() const { return state_.engineRpm; }
    float engineLoad() const { return state_.load; }  // 0 .. 1
    int gear() const { return state_.gear; }          // -1 reverse, 0 neutral, 1.. forward
    bool shifting() const { return state_.shiftTimer > 0.0f; }
    float governedRpm() const;

    // Settings.
    float maxSteerAngle = 42.0f;         // degrees at full lock; 0 or less: no steering
    float steerSpeed = 50.0f;            // degrees per second the steered wheels turn
    float highSpeedSteerFactor = 0.35f;  // share of the lock left at highSpeedSteer
    float highSpeedSteer = 25.0f;        // m/s
    float ackermann = 1.0f;              // 0 parallel wheels .. 1 full Ackermann
    std::vector<Vector2> torqueCurve;    // (rpm, N·m), rising rpm; the last point is the governor
    float idleRpm = 600.0f;
    float stallRpm = 1300.0f;              // engine speed the converter allows at full pedal from rest
    float converterMultiplication = 1.3f;  // torque gain of the converter at stall
    float engineBrakeTorque = 300.0f;      // N·m at the governor with the pedal up
    float engineResponse = 1.2f;           // 1/s: how fast the pedal reaches full torque
    std::vector<float> gearRatios;
    float reverseRatio = 4.0f;
    float finalDrive = 5.1f;
    float drivetrainEfficiency = 0.88f;
    float upshiftRpm = 1900.0f;  // at full pedal; earlier with less
    float downshiftRpm = 1000.0f;
    float shiftTime = 0.6f;              // s without drive while changing gear
    float maxBrakeTorque = 3400.0f;      // N·m per wheel at full brake
    float maxHandbrakeTorque = 6000.0f;  // N·m per handbrake wheel
    float airDrag = 3.2f;                // N per (m/s)²
    // Which wheels steer, drive and hold the handbrake; left empty, the front axle steers, the
    // second axle drives and every axle but the front one has the handbrake.
    std::vector<Ref<WheelCollider>> steerWheels, driveWheels, handbrakeWheels;

    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<VehiclePhysics>& t);

private:
    void physicsStep(float dt);
    void findParts();
    // Parts found earlier may have been destroyed since: look again then.
    void refreshIfStale();
    float torqueAt(float rpm) const;
    float sanitize(float v, float lo, float hi, const char* what);

    // What the vehicle is doing: a copy starts at rest in first gear, with no input.
    struct State {
        float steering = 0.0f, throttle = 0.0f, brake = 0.0f, handbrake = 0.0f;
        float steerAngle = 0.0f;
        float engineRpm = 0.0f;
        float pedal = 0.0f;  // what the engine gives, following the throttle
        float load = 0.0f;
        int gear = 1;
        int nextGear = 1;
        float shiftTimer = 0.0f;
        uint64_t resetStep = ~uint64_t(0);
        int callback = 0;
        bool warnedInput = false;
    };
    // What it drives: a copy finds its own wheels and body when enabled.
    struct Parts {
        Rigidbody* body = nullptr;
        std::vector<WheelCollider*> all, steer, drive, hand;
        Ref<Rigidbody> bodyRef;
        std::vector<Ref<WheelCollider>> wheelRefs;
        float rearLine = 0.0f;    // z of the axle line the steering turns about, vehicle frame
        float restHeight = 0.0f;  // origin above the ground at rest
    };
    NotCopied<State> state_;
    NotCopied<Parts> parts_;
};

// Registers the vehicle components for scene files.
void registerVehicleTypes();

}  // namespace ak
