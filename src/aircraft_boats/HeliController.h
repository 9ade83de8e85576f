// A helicopter's flight model: one engine force between 0 and its maximum, turned each physics step
// into lift from the "Vertical" axis, yaw from the "Horizontal" axis, and tilt from four held
// buttons; a tilted helicopter drives itself forward or sideways. The rotors read the force back as
// a ratio and feed strikes into it.
#pragma once

#include <array>

#include "platform/core/LogOnce.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Rigidbody;
class SceneObject;
template <typename T>
class TypeBuilder;

class HeliController : public Component {
public:
    Ref<SceneObject> _heliPivot;  // child "HeliPivot": follows position and heading only
    bool EnableControls = true;
    float MaxHeight = 120.0f;  // world height of the ceiling, m
    float MaxSpeed = 30.0f;    // m/s while airborne
    float MaxAngle = 20.0f;    // degrees of pitch and roll
    float _minAngle = 340.0f;  // 360 - MaxAngle
    float MaxEngineForce = 30000.0f;
    float CurEngineForce = 0.0f;
    float Acceleration = 400.0f;
    float _curAcceleration = 400.0f;
    float RotationSpeed = 1.2f;  // rad/s
    float TiltSpeed = 1.0f;      // rad/s
    float StabilizationForce = 2.0f;
    std::array<float, 4> _input{};  // roll right, roll left, nose down, nose up
    bool HeliBladesHitting = false;
    Vector3 _lastPos;
    Ref<Rigidbody> _rigidbody;
    float _forceToTakeOff = 0.0f;
    bool _takeOff = false;

    static void reflect(TypeBuilder<HeliController>& t);

    void awake() override;
    void fixedUpdate() override;

    void TombolKanan() { _input[0] = 1.0f; }
    void TombolKiri() { _input[1] = 1.0f; }
    void TombolMaju() { _input[2] = 1.0f; }
    void TombolMundur() { _input[3] = 1.0f; }
    void TombolOff() { _input = {}; }

    float GetEngineForceValue() const {
        return MaxEngineForce > 0.0f ? CurEngineForce / MaxEngineForce : 0.0f;
    }
    // Only a strong engine is braked by a strike: below 75 % it is left alone.
    void EngineSlowDown(float value);
    // Spins the helicopter about the world vertical, harder the stronger the engine.
    void RotateAround(float force);

private:
    Rigidbody* body();
    float dt() const;
    void engine(float& v);
    void attitude(Rigidbody& rb);
    bool withinLimit(float angle) const { return angle < MaxAngle || angle > _minAngle; }

    LogOnce once_;
};

}  // namespace ak
