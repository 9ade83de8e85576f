// The main camera: follows whatever carries the "Player" tag in the driver's, chase or orbit view,
// switched with "C" or buttons; the rear-view mirrors show only in the driver's view.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/NotCopied.h"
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
    // Taken up when enabled: a copy points its modes at its own camera and finds its own target.
    NotCopied<Transform*> m_transform;
    NotCopied<Mode> m_prevMode;
    NotCopied<std::vector<CameraMode*>> m_cameraModes;
    NotCopied<Ref<SceneObject>> m_prevTarget;
    NotCopied<Ref<Rigidbody>> m_targetRigidbody;
    NotCopied<Vector3> m_localTargetOffset;
    NotCopied<Vector3> m_targetOffset;
    NotCopied<bool> enabledBefore_;
    void showMirrors(bool show);
    OrbitInput orbitInput();
};

}  // namespace ak
