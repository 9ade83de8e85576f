// The chase view: behind the target by the view record's distance and above it by its height,
// easing after the target's position and heading, and pulled in front of obstacles.
#pragma once

#include "platform/vehicle/CameraMode.h"

namespace ak {

class CameraSmoothFollow : public CameraMode {
public:
    float positionEasing = 4.0f;  // 1/s: how fast the camera closes on where it should be
    float headingEasing = 3.0f;   // 1/s: how fast it swings round behind a turning target
    float lookHeight = 1.5f;      // m above the aim point that the camera looks at

    void update(Transform& camera, Transform* target, const Vector3& targetOffset) override;

private:
    // Where the easing has got to; a copy starts from its own first snap.
    NotCopied<float> heading_;  // degrees
    NotCopied<Vector3> position_;
};

}  // namespace ak
