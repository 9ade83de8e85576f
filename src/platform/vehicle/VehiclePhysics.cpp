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

VehiclePhysics::VehiclePhysics() {
    // A coach diesel: full torque from 1000 to 1500 rpm, governed at 2250.
    torqueCurve = {{600, 560}, {1000, 920}, {1500, 920}, {1900, 760}, {2100, 530}, {2250, 0}};
    gearRatios = {3.4f, 2.05f, 1.4f, 1.0f, 0.8f};
}

VehiclePhysics::VehiclePhysics(const VehiclePhysics& o)
    : Component(o),
      maxSteerAngle(o.maxSteerAngle),
      steerSpeed(o.steerSpeed),
      highSpeedSteerFactor(o.highSpeedSteerFactor),
      highSpeedSteer(o.highSpeedSteer),
      ackermann(o.ackermann),
      torqueCurve(o.torqueCurve),
      idleRpm(o.idleRpm),
      stallRpm(o.stallRpm),
      converterMultiplication(o.converterMultiplication),
      engineBrakeTorque(o.engineBrakeTorque),
      engineResponse(o.engineResponse),
      gearRatios(o.gearRatios),
      reverseRatio(o.reverseRatio),
      finalDrive(o.finalDrive),
      drivetrainEfficiency(o.drivetrainEfficiency),
      upshiftRpm(o.upshiftRpm),
      downshiftRpm(o.downshiftRpm),
      shiftTime(o.shiftTime),
      maxBrakeTorque(o.maxBrakeTorque),
      maxHandbrakeTorque(o.maxHandbrakeTorque),
      airDrag(o.airDrag),
      steerWheels(o.steerWheels),
      driveWheels(o.driveWheels),
      handbrakeWheels(o.handbrakeWheels) {}

float VehiclePhysics::sanitize(float v, float lo, float hi, const char* what) {
    if (std::isfinite(v)) return math::clamp(v, lo, hi);
    if (!warnedInput_) {
        log::warning("VehiclePhysics on \"{}\": {} input is not a number; read as 0", name(), what);
        warnedInput_ = true;
    }
    return 0.0f;
}

void VehiclePhysics::setSteering(float s) {
    steering_ = sanitize(s, -1.0f, 1.0f, "steering");
}
void VehiclePhysics::setThrottle(float t) {
    throttle_ = sanitize(t, -1.0f, 1.0f, "throttle");
}
void VehiclePhysics::setBrake(float b) {
    brake_ = sanitize(b, 0.0f, 1.0f, "brake");
}
void VehiclePhysics::setHandbrake(float h) {
    handbrake_ = sanitize(h, 0.0f, 1.0f, "handbrake");
}

float VehiclePhysics::currentSpeed() const {
    const Rigidbody* rb = bodyRef_ ? body_ : getComponent<Rigidbody>();
    if (!rb) return 0.0f;
    return Vector3::dot(rb->velocity(), rb->rotation() * Vector3::forward());
}

float VehiclePhysics::governedRpm() const {
    return torqueCurve.empty() ? 0.0f : torqueCurve.back().x;
}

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
    bool stale = bool(body_) != bool(bodyRef_);
    for (const auto& w : wheelRefs_) stale = stale || !w;
    if (stale) findParts();
}

void VehiclePhysics::findParts() {
    body_ = getComponent<Rigidbody>();
    if (!body_) body_ = object().getComponentInParent<Rigidbody>();
    bodyRef_ = body_;
    all_ = object().getComponentsInChildren<WheelCollider>();
    wheelRefs_.assign(all_.begin(), all_.end());
    steer_.clear();
    drive_.clear();
    hand_.clear();
    auto resolve = [](const std::vector<Ref<WheelCollider>>& refs, std::vector<WheelCollider*>& out) {
        for (const auto& r : refs)
            if (WheelCollider* w = r.get()) out.push_back(w);
    };
    resolve(steerWheels, steer_);
    resolve(driveWheels, drive_);
    resolve(handbrakeWheels, hand_);

    // Axles from the wheels' places along the vehicle, front first.
    const Transform& t = transform();
    std::vector<std::pair<float, WheelCollider*>> byZ;
    for (WheelCollider* w : all_)
        byZ.push_back({t.inverseTransformPoint(w->transform().transformPoint(w->center)).z, w});
    std::sort(byZ.begin(), byZ.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<std::vector<WheelCollider*>> axles;
    std::vector<float> axleZ;
    for (auto& [z, w] : byZ) {
        if (axles.empty() || axleZ.back() - z > 0.3f) {
            axles.emplace_back();
            axleZ.push_back(z);
        }
        axles.back().push_back(w);
    }
    if (steerWheels.empty() && axles.size() >= 2) steer_ = axles[0];
    if (driveWheels.empty() && axles.size() >= 2) drive_ = axles[1];
    if (driveWheels.empty() && axles.size() == 1) drive_ = axles[0];
    if (handbrakeWheels.empty())
        for (size_t i = axles.size() >= 2 ? 1 : 0; i < axles.size(); ++i)
            hand_.insert(hand_.end(), axles[i].begin(), axles[i].end());

    // Steering turns about the middle of the axles that do not steer.
    float sum = 0.0f;
    int n = 0;
    for (auto& [z, w] : byZ)
        if (std::find(steer_.begin(), steer_.end(), w) == steer_.end()) {
            sum += z;
            ++n;
        }
    rearLine_ = n > 0 ? sum / float(n) : 0.0f;

    restHeight_ = 0.0f;
    for (WheelCollider* w : all_) {
        float top = t.inverseTransformPoint(w->transform().transformPoint(w->center)).y;
        float bottom = top - w->suspensionDistance * (1.0f - math::clamp01(w->targetPosition)) - w->radius;
        restHeight_ = std::max(restHeight_, -bottom);
    }
    if (!body_)
        log::error("VehiclePhysics on \"{}\" has no Rigidbody on its object or above; it drives nothing",
                   name());
    else if (all_.empty())
        log::error("VehiclePhysics on \"{}\" has no WheelCollider below it; it drives nothing", name());
}

void VehiclePhysics::onEnable() {
    if (gearRatios.empty() ||
        std::any_of(gearRatios.begin(), gearRatios.end(), [](float r) { return !(r > 0.0f); })) {
        log::error("VehiclePhysics on \"{}\": gear ratios must be above zero; using one gear of 1", name());
        gearRatios = {1.0f};
    }
    if (torqueCurve.size() < 2) {
        log::error(
            "VehiclePhysics on \"{}\": the torque curve needs two points or more; the engine gives nothing",
            name());
        torqueCurve = {{idleRpm, 0.0f}, {idleRpm + 1.0f, 0.0f}};
    }
    gear_ = nextGear_ = std::min<int>(std::max(gear_, 1), int(gearRatios.size()));
    findParts();
    engineRpm_ = std::max(engineRpm_, idleRpm);
    PhysicsSystem& ps = physicsOf(world());
    callback_ = ps.addStepCallback(this, [this](float dt) { physicsStep(dt); });
}

void VehiclePhysics::onDisable() {
    if (callback_) physicsOf(world()).removeStepCallback(callback_);
    callback_ = 0;
    refreshIfStale();
    // No drive while nobody drives; the parking brake keeps the vehicle where it was left.
    for (WheelCollider* w : all_) {
        w->motorTorque = 0.0f;
        w->brakeTorque = 0.0f;
    }
    for (WheelCollider* w : hand_) w->brakeTorque = maxHandbrakeTorque;
    pedal_ = load_ = 0.0f;
}

void VehiclePhysics::physicsStep(float dt) {
    refreshIfStale();
    if (!body_ || all_.empty() || dt <= 0.0f) return;
    const float speed = currentSpeed();

    // Which way the driver wants to go, and whether the pedal must brake first.
    float want = 0.0f;
    float braking = brake_;
    if (throttle_ > 0.01f) {
        if (speed < -0.5f)
            braking = std::max(braking, throttle_);
        else {
            if (gear_ <= 0) gear_ = nextGear_ = 1;
            want = throttle_;
        }
    } else if (throttle_ < -0.01f) {
        if (speed > 0.5f)
            braking = std::max(braking, -throttle_);
        else {
            if (gear_ != -1) {
                gear_ = nextGear_ = -1;
                shiftTimer_ = 0.0f;
            }
            want = -throttle_;
        }
    }
    // A diesel takes a moment to build torque; letting go is quicker.
    pedal_ = want > pedal_ ? std::min(want, pedal_ + engineResponse * dt)
                           : std::max(want, pedal_ - 3.0f * engineResponse * dt);

    float wheelRpm = 0.0f;
    for (WheelCollider* w : drive_) wheelRpm += w->rpm();
    wheelRpm = drive_.empty() ? 0.0f : wheelRpm / float(drive_.size());
    const float ratio = gear_ > 0   ? gearRatios[size_t(std::min<int>(gear_, int(gearRatios.size())) - 1)]
                        : gear_ < 0 ? reverseRatio
                                    : 0.0f;
    const float overall = ratio * finalDrive;
    const float coupled = std::fabs(wheelRpm) * overall;
    const float launch = idleRpm + pedal_ * std::max(0.0f, stallRpm - idleRpm);
    const float target = std::min(std::max(coupled, launch), governedRpm());
    engineRpm_ += (target - engineRpm_) * std::min(1.0f, dt * 8.0f);

    // The converter slips while the wheels turn the engine slower than it runs, and multiplies
    // torque while it does.
    const float slip = engineRpm_ > 1.0f ? math::clamp01(1.0f - coupled / engineRpm_) : 0.0f;
    const float multiply = 1.0f + (converterMultiplication - 1.0f) * slip;
    float engine = pedal_ * torqueAt(engineRpm_);
    if (pedal_ < 0.05f && gear_ != 0) {
        float span = std::max(1.0f, governedRpm() - idleRpm);
        engine = -engineBrakeTorque * math::clamp01((coupled - idleRpm) / span);
    }
    if (shiftTimer_ > 0.0f) {
        engine = 0.0f;
        shiftTimer_ -= dt;
        if (shiftTimer_ <= 0.0f) gear_ = nextGear_;
    }
    load_ = torqueAt(engineRpm_) > 0.0f ? math::clamp01(engine / torqueAt(engineRpm_)) : 0.0f;
    const float atWheels = engine * multiply * overall * drivetrainEfficiency * (gear_ < 0 ? -1.0f : 1.0f);
    for (WheelCollider* w : all_) w->motorTorque = 0.0f;
    for (WheelCollider* w : drive_) w->motorTorque = atWheels / float(drive_.size());

    // Automatic gearbox: up when the engine runs fast, earlier at part pedal; down when slow.
    if (gear_ >= 1 && shiftTimer_ <= 0.0f) {
        const int top = int(gearRatios.size());
        const float up = math::lerp(0.65f * upshiftRpm, upshiftRpm, pedal_);
        if (coupled > up && gear_ < top) {
            nextGear_ = gear_ + 1;
            shiftTimer_ = shiftTime;
        } else if (coupled < downshiftRpm && gear_ > 1 &&
                   gearRatios[size_t(gear_ - 2)] * finalDrive * std::fabs(wheelRpm) < 0.95f * upshiftRpm) {
            nextGear_ = gear_ - 1;
            shiftTimer_ = shiftTime * 0.5f;
        }
    }

    for (WheelCollider* w : all_) w->brakeTorque = braking * maxBrakeTorque;
    for (WheelCollider* w : hand_) w->brakeTorque = std::max(w->brakeTorque, handbrake_ * maxHandbrakeTorque);

    // Steering: less lock at speed, at a limited rate, inner wheel turned more than the outer.
    const float lockShare =
        math::lerp(1.0f, highSpeedSteerFactor, std::fabs(speed) / std::max(0.1f, highSpeedSteer));
    const float targetAngle = maxSteerAngle > 0.0f ? steering_ * maxSteerAngle * lockShare : 0.0f;
    steerAngle_ = math::moveTowards(steerAngle_, targetAngle, steerSpeed * dt);
    const Transform& t = transform();
    for (WheelCollider* w : steer_) {
        Vector3 local = t.inverseTransformPoint(w->transform().transformPoint(w->center));
        float base = local.z - rearLine_;
        float angle = steerAngle_;
        if (std::fabs(steerAngle_) > 0.01f && base > 0.1f) {
            float radius = base / std::tan(steerAngle_ * kDeg2Rad);  // signed: positive turns right
            float exact = std::atan(base / (radius - local.x)) * kRad2Deg;
            angle = math::lerp(steerAngle_, exact, ackermann);
        }
        w->steerAngle = angle;
    }

    Vector3 v = body_->velocity();
    if (airDrag > 0.0f) body_->addForce(v * (-airDrag * v.magnitude()));
}

void VehiclePhysics::resetVehicle() {
    refreshIfStale();
    if (!body_) findParts();
    if (!body_) return;
    PhysicsSystem& ps = physicsOf(world());
    if (resetStep_ == ps.stepCount()) return;
    resetStep_ = ps.stepCount();

    Quaternion rot = body_->rotation();
    Vector3 f = rot * Vector3::forward();
    Vector3 flat{f.x, 0.0f, f.z};
    // Nose straight up or down: the roof or the floor tells the heading.
    if (flat.sqrMagnitude() < 1e-4f) {
        Vector3 u = rot * Vector3::up();
        flat = Vector3{u.x, 0.0f, u.z} * (f.y > 0.0f ? -1.0f : 1.0f);
    }
    const float heading = flat.sqrMagnitude() > 1e-8f ? std::atan2(flat.x, flat.z) * kRad2Deg : 0.0f;

    Vector3 pos = body_->position();
    float groundY = -PhysicsSystem::kInfinity;
    for (const RaycastHit& h : ps.raycastAll(pos + Vector3{0, 50, 0}, Vector3::down(), 100.0f,
                                             layers::kDefaultRaycast, QueryTriggerInteraction::Ignore)) {
        if (h.collider->attachedRigidbody() == body_) continue;
        groundY = h.point.y;
        break;
    }
    if (std::isfinite(groundY)) pos.y = std::max(pos.y, groundY + restHeight_ + 0.05f);
    body_->setPosition(pos);
    body_->setRotation(Quaternion::euler(0.0f, heading, 0.0f));
    body_->setVelocity({});
    body_->setAngularVelocity({});
    for (WheelCollider* w : all_) w->resetMotion();
    pedal_ = 0.0f;
    steerAngle_ = 0.0f;
}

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
