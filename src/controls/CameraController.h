// The main camera: follows whatever carries the "Player" tag in the driver's, chase or orbit view,
// switched with "C" or buttons; the rear-view mirrors show only in the driver's view.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/vehicle/CameraAttachTo.h"
#include "platform/vehicle/CameraOrbit.h"
#include "platform/vehicle/CameraSmoothFollow.h"

namespace ak {

class SceneObject;
class Rigidbody;

class CameraController : public Component {
public:
    enum class Mode { Supir = 0, Follow = 1, Orbit = 2 };

    CameraController();
    CameraController(const CameraController& o);

    Mode mode = Mode::Follow;
    Ref<SceneObject> target;
    bool followCenterOfMass = true;
    CameraAttachTo Supir;
    CameraSmoothFollow Follow;
    CameraOrbit Orbit;
    Ref<SceneObject> Spion;
    Ref<SceneObject> CameraLooks;
    bool cameraCollisions = true;
    uint32_t collisionMask = ~(1u << 2);

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void lateUpdate() override;

    void NextCameraMode();
    void CameraSopir();
    void CameraFollow();
    void ResetCamera();
    void SetViewConfig(const CameraViewConfig& viewConfig);
    void AdquireTarget();
    void ComputeTargetOffset();

    CameraMode* currentMode();

private:
    Transform* m_transform = nullptr;
    Mode m_prevMode = Mode::Follow;
    std::vector<CameraMode*> m_cameraModes;
    Ref<SceneObject> m_prevTarget;
    Ref<Rigidbody> m_targetRigidbody;
    Vector3 m_localTargetOffset;
    Vector3 m_targetOffset;
    bool firstEnable_ = true;
    void showMirrors(bool show);
    OrbitInput orbitInput();
};

}  // namespace ak
