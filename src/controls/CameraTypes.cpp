/*
 * Binds text names to members of the components that switch the camera, describe a vehicle's views
 * and carry its cab and wheel settings. registerCameraTypes describes each component type as a
 * chain of fields, which hold data, and operations, which are run by name. The name table for the
 * camera's mode enum stands ahead of it, because a template specialization has to be declared
 * before the code that first uses it.
 */
#include "controls/CameraTypes.h"

#include "controls/CameraController.h"
#include "controls/Drive_Wheel.h"
#include "controls/VehicleViewConfig.h"
#include "controls/VehicleVisuals.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/vehicle/VehiclePhysics.h"

namespace ak {

template <>
struct EnumNames<CameraController::Mode> {
    static const std::vector<std::string>& names() {
        // Only position links a string to a Mode value, so the order has to follow the enum. The
        // vector is built on the first call and lives on, which keeps the returned reference
        // valid.
        static const std::vector<std::string> n{"Supir", "Follow", "Orbit"};
        return n;
    }
};

void registerCameraTypes() {
    registerComponent<CameraController>("CameraController")
        .field("mode", &CameraController::mode)
        .field("followCenterOfMass", &CameraController::followCenterOfMass)
        .field("Spion", &CameraController::Spion)
        .field("CameraLooks", &CameraController::CameraLooks)
        .field("cameraCollisions", &CameraController::cameraCollisions)
        .op("NextCameraMode", &CameraController::NextCameraMode)
        .op("CameraSopir", &CameraController::CameraSopir)
        .op("CameraFollow", &CameraController::CameraFollow)
        .op("ResetCamera", &CameraController::ResetCamera);
    registerComponent<VehicleViewConfig>("VehicleViewConfig")
        .field("driverView", &VehicleViewConfig::driverView)
        .field("kenekView", &VehicleViewConfig::kenekView)
        .field("viewDistance", &VehicleViewConfig::viewDistance)
        .field("viewHeight", &VehicleViewConfig::viewHeight);
    registerComponent<VehicleVisuals>("VehicleVisuals")
        .field("steeringWheel", &VehicleVisuals::steeringWheel)
        .field("degreesOfRotation", &VehicleVisuals::degreesOfRotation);
    registerComponent<Drive_Wheel>("Drive_Wheel")
        .field("Drive_Flag", &Drive_Wheel::Drive_Flag)
        .field("Max_Torque", &Drive_Wheel::Max_Torque)
        .field("Accelerate_Rate", &Drive_Wheel::Accelerate_Rate)
        .field("Brake_Drag", &Drive_Wheel::Brake_Drag)
        .field("Idle_Drag", &Drive_Wheel::Idle_Drag);
}

}  // namespace ak
