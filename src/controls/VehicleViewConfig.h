// On a vehicle's root: where the driver's eye is and how far the chase and orbit views stay.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/vehicle/CameraViewConfig.h"

namespace ak {

class SceneObject;

class VehicleViewConfig : public Component {
public:
    Ref<SceneObject> driverView;
    Ref<SceneObject> kenekView;  // the conductor's place; not read by the camera
    float viewDistance = 10.0f;
    float viewHeight = 3.5f;

    CameraViewConfig record() const { return {driverView, viewDistance, viewHeight}; }
};

}  // namespace ak
