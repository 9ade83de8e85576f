/*
 * Each frame, turns the steering-wheel model about its local z axis in proportion to the vehicle's
 * current steering angle.
 */
#include "controls/VehicleVisuals.h"

#include "platform/scene/SceneObject.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

void VehicleVisuals::onEnable() {
    m_vehicle = getComponent<VehiclePhysics>();
}

void VehicleVisuals::update() {
    if (!steeringWheel) return;
    Transform& t = steeringWheel->transform();
    Vector3 e = t.localEulerAngles();
    // Stays 0 without a vehicle or a positive steering limit. With 420 degrees, full positive
    // steer gives -210.
    float z = 0.0f;
    if (m_vehicle && m_vehicle->maxSteerAngle > 0.0f)
        z = degreesOfRotation * -0.5f * m_vehicle->currentSteerAngle() / m_vehicle->maxSteerAngle;
    t.setLocalEulerAngles({e.x, e.y, z});
}

}  // namespace ak
