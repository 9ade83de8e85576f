// The common face of the camera modes a camera controller switches between: it hands each the
// camera's transform once, a view record, and every frame the target and its aim offset.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/vehicle/CameraViewConfig.h"

namespace ak {

class Transform;

class CameraMode {
public:
    virtual ~CameraMode() = default;

    virtual void initialize(Transform& camera);
    virtual void setViewConfig(const CameraViewConfig& config);
    virtual void enable();
    virtual void disable();
    // The next update places the camera at once instead of easing it there.
    virtual void reset();
    // Moves the camera. target may be null (nothing to follow: the camera stays); targetOffset is
    // added to the target's position to give the point the camera aims at.
    virtual void update(Transform& camera, Transform* target, const Vector3& targetOffset) = 0;

    bool isEnabled() const { return run_.enabled; }
    const CameraViewConfig& viewConfig() const { return run_.config; }

    // Obstacle avoidance, as the controller offers it: keep the camera in front of colliders on
    // these layers between it and the target.
    bool cameraCollisions = true;
    uint32_t collisionMask = layers::kDefaultRaycast;
    float collisionMargin = 0.3f;  // m kept in front of an obstacle

protected:
    // `wanted` moved in toward `from` to stand in front of the first obstacle, if any; the
    // target's own colliders and triggers never count.
    Vector3 avoidObstacles(Transform& camera, const Vector3& from, const Vector3& wanted,
                           const Transform* target) const;
    // Seconds since the last frame, from the camera's world.
    static float frameTime(Transform& camera);

    // Handed to the mode by its controller: a copy is given its own camera and view record.
    struct Run {
        Transform* camera = nullptr;
        CameraViewConfig config;
        bool enabled = false;
        bool snap = true;
    };
    NotCopied<Run> run_;
};

}  // namespace ak
