// The walking motor: velocity set each physics step from the wanted direction, the feet held on
// the ground by a ray, and the heading turned by angular velocity so the body's interpolation
// stays smooth (writing the transform would fight it).
#include "platform/kits/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
Vector3 flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
// How far above the feet the ground ray starts: inside the capsule, above the highest kerb.
constexpr float kRayHeadroom = 0.05f;
}  // namespace

void CharacterMotor::reflect(TypeBuilder<CharacterMotor>& t) {
    t.field("walkSpeed", &CharacterMotor::walkSpeed)
        .field("runSpeed", &CharacterMotor::runSpeed)
        .field("turnSpeed", &CharacterMotor::turnSpeed)
        .field("acceleration", &CharacterMotor::acceleration)
        .field("airControl", &CharacterMotor::airControl)
        .field("stepHeight", &CharacterMotor::stepHeight)
        .field("groundReach", &CharacterMotor::groundReach)
        .field("maxSlope", &CharacterMotor::maxSlope)
        .field("climbSpeed", &CharacterMotor::climbSpeed)
        .field("walkClipSpeed", &CharacterMotor::walkClipSpeed)
        .field("animator", &CharacterMotor::animator);
}

void CharacterMotor::move(const Vector3& direction, bool run) {
    Vector3 d = flat(direction);
    if (!std::isfinite(d.x) || !std::isfinite(d.z)) {
        log::warning("CharacterMotor on \"{}\": move direction is not a number; standing still",
                     object().name());
        d = {};
    }
    if (d.sqrMagnitude() > 1.0f) d = d.normalized();
    direction_ = d;
    run_ = run;
}

float CharacterMotor::groundSpeed() const {
    const Rigidbody* rb = body_.get();
    if (!rb || rb->isKinematic()) return 0.0f;
    return flat(rb->velocity()).magnitude();
}

void CharacterMotor::showGait(float speed) {
    Animator* a = animator.get();
    if (!a) return;
    speed = std::max(0.0f, std::isfinite(speed) ? speed : 0.0f);
    a->setFloat("Forward", runSpeed > 0.0f ? math::clamp01(speed / runSpeed) : 0.0f);
    // Below half speed the stride would crawl; above it the legs would blur.
    a->setFloat("WalkSpeed", walkClipSpeed > 0.0f ? math::clamp(speed / walkClipSpeed, 0.5f, 2.5f) : 1.0f);
}

void CharacterMotor::showWalking(float speed) {
    Animator* a = animator.get();
    if (!a) return;
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        showGait(0.0f);
        return;
    }
    a->setFloat("Forward", runSpeed > 0.0f ? math::clamp01(walkSpeed / runSpeed) : 0.0f);
    a->setFloat("WalkSpeed", walkClipSpeed > 0.0f ? math::clamp(speed / walkClipSpeed, 0.5f, 2.5f) : 1.0f);
}

void CharacterMotor::awake() {
    body_ = getComponent<Rigidbody>();
    if (!animator) animator = getComponent<Animator>();
}

Rigidbody* CharacterMotor::body() {
    if (!body_) body_ = getComponent<Rigidbody>();
    Rigidbody* rb = body_.get();
    if (!rb && !warnedBody_) {
        log::warning("CharacterMotor on \"{}\": no Rigidbody on the object; the character cannot walk",
                     object().name());
        warnedBody_ = true;
    }
    return rb;
}

void CharacterMotor::onEnable() {
    // A walking figure stays upright whatever the scene set: only its heading may turn.
    if (Rigidbody* rb = body()) {
        uint32_t upright = freeze::kRotationX | freeze::kRotationZ;
        if ((rb->constraints() & upright) != upright) rb->setConstraints(rb->constraints() | upright);
    }
}

void CharacterMotor::onDisable() {
    direction_ = {};
    run_ = false;
    grounded_ = false;
    // Whatever takes the character over (a boarding sequence) starts from a standing figure.
    if (Rigidbody* rb = body_.get(); rb && !rb->isKinematic()) {
        rb->setVelocity({0.0f, rb->velocity().y, 0.0f});
        rb->setAngularVelocity({});
    }
    showGait(0.0f);
}

bool CharacterMotor::probeGround(const Vector3& feet, Rigidbody& self, Vector3& point, Vector3& normal) {
    const float up = std::max(0.0f, stepHeight) + kRayHeadroom;
    const Vector3 origin = feet + Vector3::up() * up;
    const float length = up + std::max(0.0f, groundReach);
    auto hits = physicsOf(world()).raycastAll(origin, Vector3::down(), length, layers::kDefaultRaycast,
                                              QueryTriggerInteraction::Ignore);
    for (const RaycastHit& h : hits) {
        if (h.rigidbody == &self) continue;
        if (h.normal.y <= 0.0f) continue;  // the underside of something
        point = h.point;
        normal = h.normal;
        return true;
    }
    return false;
}

void CharacterMotor::turnToward(Rigidbody& rb, const Vector3& direction, float dt) {
    float wanted = 0.0f;
    if (direction.sqrMagnitude() > 1e-6f) {
        const Vector3 f = rb.rotation() * Vector3::forward();
        const float heading = std::atan2(f.x, f.z) * kRad2Deg;
        const float target = std::atan2(direction.x, direction.z) * kRad2Deg;
        const float delta = math::deltaAngle(heading, target);
        // Exactly onto the heading in the last step, never past it.
        wanted = math::clamp(delta / dt, -turnSpeed, turnSpeed);
    }
    rb.setAngularVelocity({0.0f, wanted * kDeg2Rad, 0.0f});
}

void CharacterMotor::fixedUpdate() {
    Rigidbody* rb = body();
    if (!rb || rb->isKinematic()) return;
    const float dt = world().clock().deltaTime();
    if (dt <= 0.0f) return;

    const Vector3 feet = rb->position();
    const Vector3 v = rb->velocity();
    Vector3 point, normal{0, 1, 0};
    bool ground = probeGround(feet, *rb, point, normal);
    const bool steep = ground && Vector3::angle(normal, Vector3::up()) > maxSlope;
    // Rising fast (thrown, or pushed up by something) is not standing.
    grounded_ = ground && !steep && v.y < climbSpeed + 0.5f;
    groundNormal_ = ground ? normal : Vector3::up();

    const float speed = run_ ? runSpeed : walkSpeed;
    const Vector3 wanted = direction_ * speed;
    const float accel = acceleration * (grounded_ ? 1.0f : airControl);
    Vector3 h = Vector3::moveTowards(flat(v), wanted, accel * dt);
    if (steep) {
        // Ground too steep to climb: keep only the part of the move that does not go up it.
        Vector3 uphill = flat(-normal).normalized();
        float into = Vector3::dot(h, uphill);
        if (into > 0.0f) h -= uphill * into;
    }

    float vy = v.y;
    if (grounded_) {
        // Along the ground's plane, plus half the gap to it each step, plus what gravity will take
        // off in this step, so the feet neither sink nor hop.
        float along = normal.y > 1e-3f ? -(normal.x * h.x + normal.z * h.z) / normal.y : 0.0f;
        float gap = (point.y - feet.y) / dt * 0.5f;
        float gravity = rb->useGravity() ? -physicsOf(world()).gravity().y * dt : 0.0f;
        vy = along + std::min(gap, climbSpeed) + gravity;
    }
    rb->setVelocity({h.x, vy, h.z});
    turnToward(*rb, direction_, dt);
}

void CharacterMotor::update() {
    showGait(groundSpeed());
}

}  // namespace ak
