// The helicopter's physics step: engine bookkeeping, lift, the heading-only pivot, attitude while
// airborne, and the ceiling.
#include "aircraft_boats/HeliController.h"

#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
// Sized against gravity: a little less than the weight, so a released climb sinks slowly.
constexpr float kHoverGravity = 9.75f;
constexpr float kRunDown = 0.6f;       // per second, whatever the maximum
// Sinking 0.01 m in a step adds 50 to the lift of that step.
constexpr float kSinkLift = 5000.0f;   // lift per metre sunk in a step while climbing
constexpr float kLevelling = 0.1f;     // rad/s per degree of tilt, buttons released
constexpr float kDrag = 0.2f;          // of the velocity per second
constexpr float kBankDrain = 10.0f;    // drive gain per second in a steep bank
constexpr float kGainRecovery = 2.0f;  // drive gain per second

// Here t is a fraction of the way to the target, so callers passing the step time approach the
// target gradually and do not reach it at once.
Vector3 lerpSpin(const Vector3& w, const Vector3& target, float t) {
    return Vector3::lerp(w, target, t);
}
// Maps 0..360 onto -180..180, so 350 becomes -10 and 10 stays 10.
float signedAngle(float a) {
    return a <= 180.0f ? a : a - 360.0f;
}
}  // namespace

void HeliController::reflect(TypeBuilder<HeliController>& t) {
    t.field("EnableControls", &HeliController::EnableControls)
        .field("MaxHeight", &HeliController::MaxHeight)
        .field("MaxSpeed", &HeliController::MaxSpeed)
        .field("MaxAngle", &HeliController::MaxAngle)
        .field("MaxEngineForce", &HeliController::MaxEngineForce)
        .field("CurEngineForce", &HeliController::CurEngineForce)
        .field("Acceleration", &HeliController::Acceleration)
        .field("RotationSpeed", &HeliController::RotationSpeed)
        .field("TiltSpeed", &HeliController::TiltSpeed)
        .field("StabilizationForce", &HeliController::StabilizationForce)
        .op("TombolKanan", &HeliController::TombolKanan)
        .op("TombolKiri", &HeliController::TombolKiri)
        .op("TombolMaju", &HeliController::TombolMaju)
        .op("TombolMundur", &HeliController::TombolMundur)
        .op("TombolOff", &HeliController::TombolOff);
}

void HeliController::awake() {
    if (Transform* p = transform().find("HeliPivot")) _heliPivot = &p->object();
    _curAcceleration = Acceleration;
    _minAngle = 360.0f - MaxAngle;
    _rigidbody = object().getComponent<Rigidbody>();
    _lastPos = transform().position();
    if (!_heliPivot)
        once_.warning(
            "pivot", "HeliController on \"{}\": no child \"HeliPivot\"; nothing follows the heading", name());
}

// Looks again on each call while the reference is empty, so a Rigidbody added after awake is still
// picked up.
Rigidbody* HeliController::body() {
    if (!_rigidbody) _rigidbody = object().getComponent<Rigidbody>();
    if (!_rigidbody)
        once_.warning("body", "HeliController on \"{}\": the object has no Rigidbody; it does not fly",
                      name());
    return _rigidbody.get();
}

float HeliController::dt() const {
    return world().clock().deltaTime();
}

// The threshold is tested before subtracting, so one step can end slightly under it. With a
// maximum of 30000 and a value of 0.6 the brake takes 18000 per second.
void HeliController::EngineSlowDown(float value) {
    if (CurEngineForce > 0.75f * MaxEngineForce) CurEngineForce -= dt() * MaxEngineForce * value;
}

// Changes only the yaw part of the spin. A force of 10 at half engine aims for -5 rad/s, and a
// 0.02 s step covers 2 % of the remaining difference, so a visible spin needs calls over many
// steps.
void HeliController::RotateAround(float force) {
    if (CurEngineForce <= 0.0f || MaxEngineForce <= 0.0f) return;
    Rigidbody* rb = body();
    if (!rb) return;
    const Vector3 w = rb->angularVelocity();
    rb->setAngularVelocity(lerpSpin(w, {w.x, -force * CurEngineForce / MaxEngineForce, w.z}, dt()));
}

void HeliController::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb) return;
    // The maximum is the base of every threshold below and the divisor in RotateAround, so a step
    // without a positive one is abandoned before anything is changed.
    if (MaxEngineForce <= 0.0f) {
        once_.warning("max", "HeliController on \"{}\": MaxEngineForce is not above 0; it does not fly",
                      name());
        return;
    }
    const float step = dt();
    Transform& self = transform();
    const Vector3 pos = self.position();

    // With a maximum of 30000 the helicopter counts as airborne above 9000. The flag is taken from
    // the force left by the previous step, before run-down and input, and holds for this whole
    // step.
    _forceToTakeOff = 0.3f * MaxEngineForce;
    _takeOff = CurEngineForce > _forceToTakeOff;
    CurEngineForce -= kRunDown * step;

    if (EnableControls) {
        auto* input = world().system<InputSystem>();
        const float v = input ? input->getAxis("Vertical") : 0.0f;
        // Airborne with the axis at rest, the engine hunts around 90 % of its maximum: it gains
        // below that and loses above it. On the ground this is skipped, so an idle engine only
        // runs down.
        if (v == 0.0f && _takeOff) {
            if (CurEngineForce <= 0.9f * MaxEngineForce)
                CurEngineForce += 0.9f * MaxEngineForce * step;
            else
                CurEngineForce -= 0.9f * MaxEngineForce * step;
        }
        // Only full deflection counts as climb or descent. A value in between leaves the engine to
        // the run-down and, once airborne, ends in the hover branch below.
        if (v == 1.0f) {
            CurEngineForce += 0.8f * MaxEngineForce * step;
            if (_takeOff) {
                // Height lost since the previous step strengthens the lift, so a climb order first
                // catches a falling helicopter.
                const float sink = pos.y < _lastPos.y ? kSinkLift * (_lastPos.y - pos.y) : 0.0f;
                rb->addForce({0.0f, 0.8f * CurEngineForce + sink, 0.0f});
            }
        } else if (v == -1.0f) {
            CurEngineForce -= 0.15f * MaxEngineForce * step;
            if (_takeOff) rb->addForce({0.0f, -0.2f * CurEngineForce, 0.0f});
        } else if (_takeOff) {
            rb->addForce({0.0f, rb->mass() * kHoverGravity, 0.0f});
        }
    } else {
        // With controls off the engine loses 30 % of its maximum per second, so a full one stops
        // in a little over 3 seconds.
        CurEngineForce -= _forceToTakeOff * step;
    }
    // Keeps the force between 0 and the maximum, which keeps the ratio the rotors and the sound
    // read within 0..1.
    if (CurEngineForce <= 0.0f) CurEngineForce = 0.0f;
    if (CurEngineForce >= MaxEngineForce) CurEngineForce = MaxEngineForce;

    if (SceneObject* pivot = _heliPivot.get()) {
        Transform& p = pivot->transform();
        const Quaternion q = self.rotation();
        const Quaternion before = p.rotation();
        p.setPosition(pos);
        p.setRotation(Quaternion(0.0f, q.y, 0.0f, before.w));
    }

    if (_takeOff) attitude(*rb);

    // A soft ceiling: at 125 m with a limit of 120 the velocity is drawn towards 5 m/s downwards
    // and no sideways motion, more firmly the higher it is.
    if (pos.y > MaxHeight)
        rb->setVelocity(Vector3::lerp(rb->velocity(), {0.0f, -(pos.y - MaxHeight), 0.0f}, step));
    // Kept for the next step's sink test, so it must be written after that test has used the old
    // value.
    _lastPos = self.position();
}

// Spin and velocity are read once, changed in local copies and written back at the end. The blends
// act one after another on the same spin, so reordering them changes the result.
void HeliController::attitude(Rigidbody& rb) {
    const float step = dt();
    const Transform& self = transform();
    const Vector3 euler = self.eulerAngles();
    const float x = euler.x, z = euler.z;
    const Vector3 F = self.forward(), R = self.right();
    Vector3 w = rb.angularVelocity();

    if (EnableControls) {
        auto* input = world().system<InputSystem>();
        const float h = input ? input->getAxis("Horizontal") : 0.0f;
        if (h == 1.0f)
            w = lerpSpin(w, {w.x, RotationSpeed, w.z}, step);
        else if (h == -1.0f)
            w = lerpSpin(w, {w.x, -RotationSpeed, w.z}, step);
        else if (h == 0.0f)
            w = lerpSpin(w, {w.x, 0.0f, w.z}, step * StabilizationForce);
    }
    // A released button makes the target zero spin rather than skipping the blend. Within the
    // angle limit these four lines therefore also damp the whole spin, yaw included.
    if (withinLimit(z)) w = lerpSpin(w, -F * TiltSpeed * _input[0], step);
    if (withinLimit(z)) w = lerpSpin(w, F * TiltSpeed * _input[1], step);
    if (withinLimit(x)) w = lerpSpin(w, R * TiltSpeed * _input[2], step);
    if (withinLimit(x)) w = lerpSpin(w, -R * TiltSpeed * _input[3], step);

    Vector3 v = rb.velocity();
    if (v.magnitude() > MaxSpeed) v = v.normalized() * MaxSpeed;
    // Tilt becomes drive along the body's own axes: with a gain of 400, a pitch of 10 degrees
    // pushes forward with 4000 and one of 350 pushes back with 4000.
    rb.addRelativeForce({0.0f, 0.0f, _curAcceleration * signedAngle(x)});
    rb.addRelativeForce({_curAcceleration * (z <= 180.0f ? -z : 360.0f - z), 0.0f, 0.0f});

    // Near 90 degrees of bank the drive gain drains. The recovery below also runs in the same
    // step, so once the gain is under Acceleration the net loss is 8 per second.
    if (z > 80.0f && z < 100.0f && _curAcceleration > 0.0f) _curAcceleration -= kBankDrain * step;
    if (z > 260.0f && z < 280.0f && _curAcceleration > 0.0f) _curAcceleration -= kBankDrain * step;
    if (_curAcceleration < Acceleration) _curAcceleration += kGainRecovery * step;

    const float kx = TiltSpeed * x * StabilizationForce * 0.01f;
    // Beyond the limit the spin is steered back towards level; the two branches cover the two
    // directions of tilt.
    if (x > MaxAngle && x < 180.0f)
        w = lerpSpin(w, -R * kx, step);
    else if (x > 180.0f && x < _minAngle)
        w = lerpSpin(w, R * kx, step);
    const float kz = TiltSpeed * z * StabilizationForce * 0.01f;
    if (z > MaxAngle && z < 180.0f)
        w = lerpSpin(w, -F * kz, step);
    else if (z > 180.0f && z < _minAngle)
        w = lerpSpin(w, F * kz, step);

    // Levels the roll only while neither roll button is held. The target speed shrinks with the
    // tilt: 10 degrees asks for 1 rad/s, 1 degree for 0.1, so it settles without a hard stop.
    if (_input[0] == 0.0f && _input[1] == 0.0f) {
        if (z > 180.0f && z < 360.0f) w = lerpSpin(w, F * (360.0f - z) * kLevelling, step);
        if (z > 0.0f && z < 180.0f) w = lerpSpin(w, -F * z * kLevelling, step);
    }
    if (_input[2] == 0.0f && _input[3] == 0.0f) {
        if (x > 180.0f && x < 360.0f) w = lerpSpin(w, R * (360.0f - x) * kLevelling, step);
        if (x > 0.0f && x < 180.0f) w = lerpSpin(w, -R * x * kLevelling, step);
    }
    rb.setAngularVelocity(w);
    // Writes back the speed-capped velocity along with the drag, which takes 0.4 % in a 0.02 s
    // step.
    rb.setVelocity(Vector3::lerp(v, {}, kDrag * step));
}

}  // namespace ak
