// The driver's view: the camera sits exactly at its anchor (the view record's driverView, or the
// target itself) with the anchor's rotation.
#pragma once

#include "platform/vehicle/CameraMode.h"

namespace ak {

class CameraAttachTo : public CameraMode {
public:
    void update(Transform& camera, Transform* target, const Vector3& targetOffset) override;
};

}  // namespace ak
