// What a vehicle tells the camera modes: where the driver's eye is and how far to stay.
#pragma once

#include "platform/scene/Handle.h"

namespace ak {

class SceneObject;

struct CameraViewConfig {
    Ref<SceneObject> driverView;  // anchor of the driver's view; empty: the target itself
    float viewDistance = 10.0f;   // m behind (chase) or around (orbit)
    float viewHeight = 3.5f;      // m above, for the chase view
};

}  // namespace ak
