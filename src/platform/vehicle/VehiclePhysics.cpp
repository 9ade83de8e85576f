// The engine, gearbox, brakes and steering behind VehiclePhysics, run inside each physics step.
#include "platform/vehicle/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/SceneObject.h"

namespace ak {

// Models a vehicle's drivetrain once per physics step and writes the results to its wheel
// colliders. The setters only store cleaned input; physicsStep, registered while the component is
// enabled, turns it into pedal, engine speed, wheel torque, gear changes, braking and steering
// angles. The body and wheels are cached as plain pointers beside handles, and refreshIfStale has
// to run before those pointers are used. Disabling removes the step callback and leaves the
// parking brake on, while resetVehicle sets the body upright between steps.
VehiclePhysics::VehiclePhysics() {
    // A coach diesel: full torque from 1000 to 1500 rpm, governed at 2250.
    torqueCurve = {{600, 560}, {1000, 920}, {1500, 920}, {1900, 760}, {2100, 530}, {2250, 0}};
    // Gear 1 is index 0. The ratios fall from gear to gear, so shifting up lowers the engine speed
    // for the same wheel speed.
    gearRatios = {3.4f, 2.05f, 1.4f, 1.0f, 0.8f};
}

// Infinities count as not a number too and give 0, not the nearer limit. The warning flag is
// shared by all four inputs, so one component warns once, whichever input was bad first.
float VehiclePhysics::sanitize(float v, float lo, float hi, const char* what) {
    if (std::isfinite(v)) return math::clamp(v, lo, hi);
    if (!state_.warnedInput) {
        log::warning("VehiclePhysics on \"{}\": {} input is not a number; read as 0", name(), what);
        state_.warnedInput = true;
    }
    return 0.0f;
}

void VehiclePhysics::setSteering(float s) {
    state_.steering = sanitize(s, -1.0f, 1.0f, "steering");
}
// Negative throttle asks for reverse, or brakes while the vehicle still rolls forward.
void VehiclePhysics::setThrottle(float t) {
    state_.throttle = sanitize(t, -1.0f, 1.0f, "throttle");
}
void VehiclePhysics::setBrake(float b) {
    state_.brake = sanitize(b, 0.0f, 1.0f, "brake");
}
void VehiclePhysics::setHandbrake(float h) {
    state_.handbrake = sanitize(h, 0.0f, 1.0f, "handbrake");
}

// Signed speed along the body's own nose, so rolling backward is negative and sideways sliding
// does not count. Until findParts has filled the cache, only a Rigidbody on this same object is
// found.
float VehiclePhysics::currentSpeed() const {
    const Rigidbody* rb = parts_.bodyRef ? parts_.body : getComponent<Rigidbody>();
    if (!rb) return 0.0f;
    return Vector3::dot(rb->velocity(), rb->rotation() * Vector3::forward());
}

// The last curve point is the speed limit of the engine, so the points must be in rising order of
// rpm.
float VehiclePhysics::governedRpm() const {
    return torqueCurve.empty() ? 0.0f : torqueCurve.back().x;
}

// Linear between neighbouring points: 1700 rpm lies halfway from (1500, 920) to (1900, 760) and
// gives 840. Below the first point its torque is held, and the b.x > a.x test keeps points at
// equal rpm from dividing by zero.
float VehiclePhysics::torqueAt(float rpm) const {
    if (torqueCurve.empty()) return 0.0f;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const Vector2& a = torqueCurve[i - 1];
        const Vector2& b = torqueCurve[i];
        if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
    }
    return 0.0f;  // past the governor
}

void VehiclePhysics::refreshIfStale() {
    // A handle empties when its component goes, but the plain pointer beside it does not, so a
    // mismatch means the cache is out of date. When both are empty nothing is stale, which spares
    // a vehicle without a body a search and an error on every step. Wheels added later are not
    // noticed here.
    bool stale = bool(parts_.body) != bool(parts_.bodyRef);
    for (const auto& w : parts_.wheelRefs) stale = stale || !w;
    if (stale) findParts();
}

// Rebuilds the whole cache together, so the wheel lists and the measurements taken from them
// always belong to the same set of wheels.
void VehiclePhysics::findParts() {
    parts_.body = getComponent<Rigidbody>();
    if (!parts_.body) parts_.body = object().getComponentInParent<Rigidbody>();
    parts_.bodyRef = parts_.body;
    parts_.all = object().getComponentsInChildren<WheelCollider>();
    parts_.wheelRefs.assign(parts_.all.begin(), parts_.all.end());
    parts_.steer.clear();
    parts_.drive.clear();
    parts_.hand.clear();
    auto resolve = [](const std::vector<Ref<WheelCollider>>& refs, std::vector<WheelCollider*>& out) {
        for (const auto& r : refs)
            if (WheelCollider* w = r.get()) out.push_back(w);
    };
    resolve(steerWheels, parts_.steer);
    resolve(driveWheels, parts_.drive);
    resolve(handbrakeWheels, parts_.hand);

    // Axles from the wheels' places along the vehicle, front first.
    const Transform& t = transform();
    std::vector<std::pair<float, WheelCollider*>> byZ;
    for (WheelCollider* w : parts_.all)
        byZ.push_back({t.inverseTransformPoint(w->transform().transformPoint(w->center)).z, w});
    std::sort(byZ.begin(), byZ.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::vector<WheelCollider*>> axles;
    std::vector<float> axleZ;
    for (auto& [z, w] : byZ) {
        // Compared with the first wheel of the current axle, not the previous wheel, so an axle
        // spans at most 0.3 along the vehicle. Wheels at z 3.0, 2.95 and -2.0 make two axles.
        if (axles.empty() || axleZ.back() - z > 0.3f) {
            axles.emplace_back();
            axleZ.push_back(z);
        }
        axles.back().push_back(w);
    }
    // The guesses apply only where the configured list is empty; a list whose handles all resolve
    // to nothing stays without wheels. With a single axle nothing steers unless it is named.
    if (steerWheels.empty() && axles.size() >= 2) parts_.steer = axles[0];
    // The second axle from the front drives, so on a three-axle vehicle the rearmost one only
    // rolls.
    if (driveWheels.empty() && axles.size() >= 2) parts_.drive = axles[1];
    if (driveWheels.empty() && axles.size() == 1) parts_.drive = axles[0];
    // Every axle but the front one, or the only axle when there is just one.
    if (handbrakeWheels.empty())
        for (size_t i = axles.size() >= 2 ? 1 : 0; i < axles.size(); ++i)
            parts_.hand.insert(parts_.hand.end(), axles[i].begin(), axles[i].end());

    // Steering turns about the middle of the axles that do not steer.
    float sum = 0.0f;
    int n = 0;
    for (auto& [z, w] : byZ)
        if (std::find(parts_.steer.begin(), parts_.steer.end(), w) == parts_.steer.end()) {
            sum += z;
            ++n;
        }
    // The mean is taken per wheel, so pairs at -2 and -3.2 give -2.6. If every wheel steers, the
    // line falls back to the object's origin.
    parts_.rearLine = n > 0 ? sum / float(n) : 0.0f;

    // How far the lowest tyre reaches below the object's origin at the rest position of the
    // springs. A centre at 0.5, travel 0.3, target position 0.5 and radius 0.5 put the bottom at
    // -0.15, so the height is 0.15. It is never below zero.
    parts_.restHeight = 0.0f;
    for (WheelCollider* w : parts_.all) {
        float top = t.inverseTransformPoint(w->transform().transformPoint(w->center)).y;
        float bottom = top - w->suspensionDistance * (1.0f - math::clamp01(w->targetPosition)) - w->radius;
        parts_.restHeight = std::max(parts_.restHeight, -bottom);
    }
    if (!parts_.body)
        log::error("VehiclePhysics on \"{}\" has no Rigidbody on its object or above; it drives nothing",
                   name());
    else if (parts_.all.empty())
        log::error("VehiclePhysics on \"{}\" has no WheelCollider below it; it drives nothing", name());
}

void VehiclePhysics::onEnable() {
    // Written as !(r > 0) so that a NaN ratio is caught as well as zero and negative ones.
    if (gearRatios.empty() ||
        std::any_of(gearRatios.begin(), gearRatios.end(), [](float r) { return !(r > 0.0f); })) {
        log::error("VehiclePhysics on \"{}\": gear ratios must be above zero; using one gear of 1", name());
        gearRatios = {1.0f};
    }
    if (torqueCurve.size() < 2) {
        log::error(
            "VehiclePhysics on \"{}\": the torque curve needs two points or more; the engine gives nothing",
            name());
        // Two points of zero torque keep torqueAt and governedRpm working on a valid curve while
        // the engine gives nothing.
        torqueCurve = {{idleRpm, 0.0f}, {idleRpm + 1.0f, 0.0f}};
    }
    // A gear kept from an earlier enable is brought into the current list; neutral and reverse
    // become first gear.
    state_.gear = state_.nextGear = std::min<int>(std::max(state_.gear, 1), int(gearRatios.size()));
    findParts();
    state_.engineRpm = std::max(state_.engineRpm, idleRpm);
    PhysicsSystem& ps = physicsOf(world());
    // The callback holds a plain `this`, so onDisable has to remove it before the component goes
    // away.
    state_.callback = ps.addStepCallback(this, [this](float dt) { physicsStep(dt); });
}

void VehiclePhysics::onDisable() {
    if (state_.callback) physicsOf(world()).removeStepCallback(state_.callback);
    state_.callback = 0;
    // Wheels may have gone since the last step, and the loops below write through plain pointers.
    refreshIfStale();
    // No drive while nobody drives; the parking brake keeps the vehicle where it was left.
    for (WheelCollider* w : parts_.all) {
        w->motorTorque = 0.0f;
        w->brakeTorque = 0.0f;
    }
    // Comes after the loop above, which has just released the brakes on these wheels too.
    for (WheelCollider* w : parts_.hand) w->brakeTorque = maxHandbrakeTorque;
    state_.pedal = state_.load = 0.0f;
}

void VehiclePhysics::physicsStep(float dt) {
    refreshIfStale();
    // Without a body or wheels the step does nothing; findParts has already logged the reason.
    if (!parts_.body || parts_.all.empty() || dt <= 0.0f) return;
    const float speed = currentSpeed();

    // Which way the driver wants to go, and whether the pedal must brake first.
    float want = 0.0f;
    float braking = state_.brake;
    // Input within 0.01 of zero counts as a released pedal. Throttle 0.6 while rolling back at 3
    // m/s brakes with at least 0.6 and asks for no drive; once the roll is slower than 0.5 m/s,
    // first gear engages and the same pedal drives.
    if (state_.throttle > 0.01f) {
        if (speed < -0.5f)
            braking = std::max(braking, state_.throttle);
        else {
            if (state_.gear <= 0) state_.gear = state_.nextGear = 1;
            want = state_.throttle;
        }
    } else if (state_.throttle < -0.01f) {
        if (speed > 0.5f)
            braking = std::max(braking, -state_.throttle);
        else {
            if (state_.gear != -1) {
                state_.gear = state_.nextGear = -1;
                // Drops the rest of a forward shift, which would otherwise cut the torque for
                // reverse until it ran out.
                state_.shiftTimer = 0.0f;
            }
            want = -state_.throttle;
        }
    }
    // A diesel takes a moment to build torque; letting go is quicker.
    state_.pedal = want > state_.pedal ? std::min(want, state_.pedal + engineResponse * dt)
                                       : std::max(want, state_.pedal - 3.0f * engineResponse * dt);

    float wheelRpm = 0.0f;
    for (WheelCollider* w : parts_.drive) wheelRpm += w->rpm();
    wheelRpm = parts_.drive.empty() ? 0.0f : wheelRpm / float(parts_.drive.size());
    // The min keeps the index valid if the ratio list got shorter while driving. Reverse has no
    // sign here; it is applied where the torque goes to the wheels.
    const float ratio = state_.gear > 0
                            ? gearRatios[size_t(std::min<int>(state_.gear, int(gearRatios.size())) - 1)]
                        : state_.gear < 0 ? reverseRatio
                                          : 0.0f;
    const float overall = ratio * finalDrive;
    // Engine speed if the wheels were locked to it: 100 wheel rpm through ratio 2.05 and a final
    // drive of 4 is 820 rpm.
    const float coupled = std::fabs(wheelRpm) * overall;
    // The pedal alone lifts the engine toward stallRpm, so it can pull away from standstill. With
    // idle 600 and stall 1400, half pedal asks for 1000.
    const float launch = idleRpm + state_.pedal * std::max(0.0f, stallRpm - idleRpm);
    const float target = std::min(std::max(coupled, launch), governedRpm());
    // Closes 16% of the gap in a 0.02 s step; the cap at 1 stops a long step from overshooting.
    state_.engineRpm += (target - state_.engineRpm) * std::min(1.0f, dt * 8.0f);

    // The converter slips while the wheels turn the engine slower than it runs, and multiplies
    // torque while it does.
    const float slip = state_.engineRpm > 1.0f ? math::clamp01(1.0f - coupled / state_.engineRpm) : 0.0f;
    const float multiply = 1.0f + (converterMultiplication - 1.0f) * slip;
    float engine = state_.pedal * torqueAt(state_.engineRpm);
    // With the pedal nearly released the engine holds the vehicle back instead: nothing at or
    // below idle, rising to engineBrakeTorque at the governor.
    if (state_.pedal < 0.05f && state_.gear != 0) {
        float span = std::max(1.0f, governedRpm() - idleRpm);
        engine = -engineBrakeTorque * math::clamp01((coupled - idleRpm) / span);
    }
    // No torque passes during a shift, and the gear changes only when the timer runs out. In that
    // step the ratio computed above is still the old one, which does no harm because the torque is
    // zero.
    if (state_.shiftTimer > 0.0f) {
        engine = 0.0f;
        state_.shiftTimer -= dt;
        if (state_.shiftTimer <= 0.0f) state_.gear = state_.nextGear;
    }
    // Engine braking is negative and clamps to 0, so only drive counts as load.
    state_.load =
        torqueAt(state_.engineRpm) > 0.0f ? math::clamp01(engine / torqueAt(state_.engineRpm)) : 0.0f;
    const float atWheels =
        engine * multiply * overall * drivetrainEfficiency * (state_.gear < 0 ? -1.0f : 1.0f);
    // Clearing every wheel first leaves torque only on the driven ones, which share it equally.
    // With no driven wheels the division below is not reached.
    for (WheelCollider* w : parts_.all) w->motorTorque = 0.0f;
    for (WheelCollider* w : parts_.drive) w->motorTorque = atWheels / float(parts_.drive.size());

    // Automatic gearbox: up when the engine runs fast, earlier at part pedal; down when slow.
    if (state_.gear >= 1 && state_.shiftTimer <= 0.0f) {
        const int top = int(gearRatios.size());
        // With upshiftRpm 2000 the change comes at 1300 with the pedal up, 1650 at half and 2000
        // at full. The test uses the wheel-matched speed, so converter slip alone does not cause a
        // shift.
        const float up = math::lerp(0.65f * upshiftRpm, upshiftRpm, state_.pedal);
        if (coupled > up && state_.gear < top) {
            state_.nextGear = state_.gear + 1;
            state_.shiftTimer = shiftTime;
        } else if (coupled < downshiftRpm && state_.gear > 1 &&
                   gearRatios[size_t(state_.gear - 2)] * finalDrive * std::fabs(wheelRpm) <
                       0.95f * upshiftRpm) {
            // Index gear - 2 in the test above is the next lower gear. It is refused when it would
            // bring the engine to 95% of upshiftRpm or more, where an upshift could follow at
            // once.
            state_.nextGear = state_.gear - 1;
            state_.shiftTimer = shiftTime * 0.5f;
        }
    }

    for (WheelCollider* w : parts_.all) w->brakeTorque = braking * maxBrakeTorque;
    // Takes the stronger of the two brakes, not their sum.
    for (WheelCollider* w : parts_.hand)
        w->brakeTorque = std::max(w->brakeTorque, state_.handbrake * maxHandbrakeTorque);

    // Steering: less lock at speed, at a limited rate, inner wheel turned more than the outer.
    const float lockShare =
        math::lerp(1.0f, highSpeedSteerFactor, std::fabs(speed) / std::max(0.1f, highSpeedSteer));
    const float targetAngle = maxSteerAngle > 0.0f ? state_.steering * maxSteerAngle * lockShare : 0.0f;
    // Turns by at most steerSpeed * dt per step, so a sudden full input still swings the wheels
    // gradually.
    state_.steerAngle = math::moveTowards(state_.steerAngle, targetAngle, steerSpeed * dt);
    const Transform& t = transform();
    for (WheelCollider* w : parts_.steer) {
        Vector3 local = t.inverseTransformPoint(w->transform().transformPoint(w->center));
        float base = local.z - parts_.rearLine;
        float angle = state_.steerAngle;
        // Near zero the turning radius grows without bound, and a wheel close to or behind the
        // pivot line has no useful one; both keep the common angle.
        if (std::fabs(state_.steerAngle) > 0.01f && base > 0.1f) {
            // With base 6 and 30 degrees the radius is about 10.4. A wheel 1 m to the right, on
            // the inside, gets about 32.6 degrees and one 1 m to the left about 27.8. An ackermann
            // of 0 keeps both at 30.
            float radius = base / std::tan(state_.steerAngle * kDeg2Rad);  // signed: positive turns right
            float exact = std::atan(base / (radius - local.x)) * kRad2Deg;
            angle = math::lerp(state_.steerAngle, exact, ackermann);
        }
        w->steerAngle = angle;
    }

    Vector3 v = parts_.body->velocity();
    // Drag grows with the square of speed and acts against the whole velocity: airDrag 4 at 20 m/s
    // gives 1600 N.
    if (airDrag > 0.0f) parts_.body->addForce(v * (-airDrag * v.magnitude()));
}

void VehiclePhysics::resetVehicle() {
    refreshIfStale();
    // refreshIfStale does not search when no body was ever found, for example before the first
    // enable, so this looks once more.
    if (!parts_.body) findParts();
    if (!parts_.body) return;
    PhysicsSystem& ps = physicsOf(world());
    // A second call within the same physics step is ignored.
    if (state_.resetStep == ps.stepCount()) return;
    state_.resetStep = ps.stepCount();

    Quaternion rot = parts_.body->rotation();
    Vector3 f = rot * Vector3::forward();
    Vector3 flat{f.x, 0.0f, f.z};
    // Nose straight up or down: the roof or the floor tells the heading.
    if (flat.sqrMagnitude() < 1e-4f) {
        Vector3 u = rot * Vector3::up();
        // With the nose straight up the roof faces backward, so its direction is reversed; with
        // the nose straight down it faces forward already.
        flat = Vector3{u.x, 0.0f, u.z} * (f.y > 0.0f ? -1.0f : 1.0f);
    }
    const float heading = flat.sqrMagnitude() > 1e-8f ? std::atan2(flat.x, flat.z) * kRad2Deg : 0.0f;

    Vector3 pos = parts_.body->position();
    // Stays infinite when the ray, from 50 above to 50 below, meets nothing but the vehicle; the
    // height is then left alone.
    float groundY = -PhysicsSystem::kInfinity;
    for (const RaycastHit& h : ps.raycastAll(pos + Vector3{0, 50, 0}, Vector3::down(), 100.0f,
                                             layers::kDefaultRaycast, QueryTriggerInteraction::Ignore)) {
        if (h.collider->attachedRigidbody() == parts_.body) continue;
        groundY = h.point.y;
        break;
    }
    // Only ever lifts. With ground at 2 and a rest height of 0.6, a vehicle at 1 goes to 2.65, and
    // one at 5 stays there and falls.
    if (std::isfinite(groundY)) pos.y = std::max(pos.y, groundY + parts_.restHeight + 0.05f);
    parts_.body->setPosition(pos);
    parts_.body->setRotation(Quaternion::euler(0.0f, heading, 0.0f));
    parts_.body->setVelocity({});
    parts_.body->setAngularVelocity({});
    for (WheelCollider* w : parts_.all) w->resetMotion();
    // Pedal and steering build up again from zero; gear, engine speed and the stored driver input
    // carry on.
    state_.pedal = 0.0f;
    state_.steerAngle = 0.0f;
}

// Lists the tuning values and wheel lists, not the running state in state_ and parts_, and offers
// resetVehicle as an operation by name.
void VehiclePhysics::reflect(TypeBuilder<VehiclePhysics>& t) {
    t.field("maxSteerAngle", &VehiclePhysics::maxSteerAngle)
        .field("steerSpeed", &VehiclePhysics::steerSpeed)
        .field("highSpeedSteerFactor", &VehiclePhysics::highSpeedSteerFactor)
        .field("highSpeedSteer", &VehiclePhysics::highSpeedSteer)
        .field("ackermann", &VehiclePhysics::ackermann)
        .field("torqueCurve", &VehiclePhysics::torqueCurve)
        .field("idleRpm", &VehiclePhysics::idleRpm)
        .field("stallRpm", &VehiclePhysics::stallRpm)
        .field("converterMultiplication", &VehiclePhysics::converterMultiplication)
        .field("engineBrakeTorque", &VehiclePhysics::engineBrakeTorque)
        .field("engineResponse", &VehiclePhysics::engineResponse)
        .field("gearRatios", &VehiclePhysics::gearRatios)
        .field("reverseRatio", &VehiclePhysics::reverseRatio)
        .field("finalDrive", &VehiclePhysics::finalDrive)
        .field("drivetrainEfficiency", &VehiclePhysics::drivetrainEfficiency)
        .field("upshiftRpm", &VehiclePhysics::upshiftRpm)
        .field("downshiftRpm", &VehiclePhysics::downshiftRpm)
        .field("shiftTime", &VehiclePhysics::shiftTime)
        .field("maxBrakeTorque", &VehiclePhysics::maxBrakeTorque)
        .field("maxHandbrakeTorque", &VehiclePhysics::maxHandbrakeTorque)
        .field("airDrag", &VehiclePhysics::airDrag)
        .field("steerWheels", &VehiclePhysics::steerWheels)
        .field("driveWheels", &VehiclePhysics::driveWheels)
        .field("handbrakeWheels", &VehiclePhysics::handbrakeWheels)
        .op("resetVehicle", &VehiclePhysics::resetVehicle);
}

}  // namespace ak
