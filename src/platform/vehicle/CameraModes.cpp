// The three camera modes and what they share.
#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/vehicle/CameraAttachTo.h"
#include "platform/vehicle/CameraOrbit.h"
#include "platform/vehicle/CameraSmoothFollow.h"

namespace ak {

namespace {

// Share of the way to close in dt at `rate` per second, the same whatever the frame rate.
float easing(float rate, float dt) {
    // A rate of zero or below closes the whole way at once. With rate 4 and dt 0.25 the share is 1
    // - e^-1, about 0.63; two steps of 0.125 leave the same remainder as one of 0.25.
    return rate > 0.0f ? 1.0f - std::exp(-rate * dt) : 1.0f;
}

// Heading in degrees about the vertical: +z gives 0, +x gives 90. When forward is almost vertical
// its flat part is too short to give a direction, so the Euler yaw is used instead.
float headingOf(const Transform& t) {
    Vector3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return t.eulerAngles().y;
    return std::atan2(f.x, f.z) * kRad2Deg;
}

}  // namespace

void CameraMode::initialize(Transform& camera) {
    run_.camera = &camera;
    run_.snap = true;
}

void CameraMode::setViewConfig(const CameraViewConfig& config) {
    run_.config = config;
}

// Snapping here keeps a mode that is switched back on from easing out of the place where it was
// last used.
void CameraMode::enable() {
    run_.enabled = true;
    run_.snap = true;
}

void CameraMode::disable() {
    run_.enabled = false;
}

void CameraMode::reset() {
    run_.snap = true;
}

float CameraMode::frameTime(Transform& camera) {
    return camera.object().world().clock().deltaTime();
}

// Casts from the aim side toward the camera and stops at the first hit that counts, so it needs
// the hits ordered nearest first.
Vector3 CameraMode::avoidObstacles(Transform& camera, const Vector3& from, const Vector3& wanted,
                                   const Transform* target) const {
    if (!cameraCollisions) return wanted;
    Vector3 d = wanted - from;
    float length = d.magnitude();
    if (length < 1e-4f) return wanted;
    PhysicsSystem& physics = physicsOf(camera.object().world());
    const Transform* targetRoot = target ? &const_cast<Transform*>(target)->root() : nullptr;
    for (const RaycastHit& hit :
         physics.raycastAll(from, d, length, collisionMask, QueryTriggerInteraction::Ignore)) {
        if (targetRoot && &hit.collider->transform().root() == targetRoot) continue;
        if (hit.collider->transform().root().isChildOf(camera.root())) continue;
        // With a length of 10, a hit at 4 and a margin of 0.3, the camera stands 3.7 along the
        // line. A hit nearer than the margin gives 0, which is `from` itself, so callers must cope
        // with no distance left to look along.
        float keep = std::max(0.0f, hit.distance - collisionMargin);
        return from + d * (keep / length);
    }
    return wanted;
}

// ---- attach-to ----

void CameraAttachTo::update(Transform& camera, Transform* target, const Vector3&) {
    SceneObject* anchorObject = run_.config.driverView.get();
    Transform* anchor = anchorObject ? &anchorObject->transform() : target;
    if (!anchor) return;
    camera.setPositionAndRotation(anchor->position(), anchor->rotation());
    run_.snap = false;
}

// ---- chase ----

void CameraSmoothFollow::update(Transform& camera, Transform* target, const Vector3& targetOffset) {
    // Leaving before snap is cleared keeps a pending snap for the first frame that has a target.
    if (!target) return;
    const float dt = frameTime(camera);
    const Vector3 aim = target->position() + targetOffset;
    const float wantedHeading = headingOf(*target);
    if (run_.snap)
        heading_ = wantedHeading;
    else
        heading_ = math::lerpAngle(heading_, wantedHeading, easing(headingEasing, dt));
    const float h = heading_ * kDeg2Rad;
    // Heading 0 gives (0, 0, -1) and heading 90 gives (-1, 0, 0), the flat direction opposite to
    // the target's nose.
    const Vector3 back{-std::sin(h), 0.0f, -std::cos(h)};
    const Vector3 wanted = aim + back * run_.config.viewDistance + Vector3::up() * run_.config.viewHeight;
    if (run_.snap)
        position_ = wanted;
    else
        position_ = Vector3::lerp(position_, wanted, easing(positionEasing, dt));
    // Cleared only here because both the heading and the position above have to see it.
    run_.snap = false;
    const Vector3 look = aim + Vector3::up() * lookHeight;
    // The shortened place is not written back to position_, so an obstacle does not disturb the
    // easing.
    const Vector3 shown = avoidObstacles(camera, look, position_, target);
    camera.setPosition(shown);
    if ((look - shown).sqrMagnitude() > 1e-8f) camera.setRotation(Quaternion::lookRotation(look - shown));
}

// ---- orbit ----

void CameraOrbit::setViewConfig(const CameraViewConfig& config) {
    // The new distance applies at once, while yaw and pitch stay where the player turned them.
    CameraMode::setViewConfig(config);
    distance = math::clamp(config.viewDistance, minDistance, maxDistance);
}

void CameraOrbit::update(Transform& camera, Transform* target, const Vector3& targetOffset) {
    // Taken and cleared before use, so one input acts on one update only, even when there is no
    // target.
    OrbitInput input = pending_;
    pending_ = OrbitInput{};
    update(camera, target, targetOffset, input);
}

void CameraOrbit::update(Transform& camera, Transform* target, const Vector3& targetOffset,
                         const OrbitInput& input) {
    if (!target) return;
    if (run_.snap) {
        view_.yaw = headingOf(*target);
        view_.pitch = startPitch;
        distance = math::clamp(run_.config.viewDistance, minDistance, maxDistance);
        run_.snap = false;
    }
    // Yaw, pitch and distance each build on their last value, so a single NaN would stay in them
    // for good. One bad number drops the whole input.
    const bool finite =
        std::isfinite(input.drag.x) && std::isfinite(input.drag.y) && std::isfinite(input.zoom);
    if (finite) {
        view_.yaw = std::fmod(view_.yaw + input.drag.x * degreesPerPixel, 360.0f);
        view_.pitch = math::clamp(view_.pitch - input.drag.y * degreesPerPixel, minPitch, maxPitch);
        // Each notch scales the distance: at zoomStep 0.1, 10 becomes 9, then 8.1, and one notch
        // back from 10 gives about 11.1. Limiting the step to 0.9 keeps the base of the power
        // above zero.
        distance = math::clamp(distance * std::pow(1.0f - math::clamp(zoomStep, 0.0f, 0.9f), input.zoom),
                               minDistance, maxDistance);
    }
    const Vector3 aim = target->position() + targetOffset;
    const Quaternion around = Quaternion::euler(view_.pitch, view_.yaw, 0.0f);
    const Vector3 wanted = aim + around * Vector3{0.0f, 0.0f, -distance};
    const Vector3 shown = avoidObstacles(camera, aim, wanted, target);
    camera.setPosition(shown);
    if ((aim - shown).sqrMagnitude() > 1e-8f) camera.setRotation(Quaternion::lookRotation(aim - shown));
}

}  // namespace ak
