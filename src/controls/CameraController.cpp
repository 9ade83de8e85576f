/*
 * Runs three camera modes through one list indexed by the mode enum. onEnable fills the list and
 * takes the first target; until then lateUpdate does nothing. update looks the target up again,
 * and lateUpdate compares target and mode with the values it last handled, so code that sets
 * `mode` directly still gets a proper switch. The current mode then moves the camera, using an
 * offset that can aim it at the target's centre of mass.
 */
#include "controls/CameraController.h"

#include <cmath>

#include "controls/VehicleViewConfig.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace ak {

CameraController::CameraController() {
    Orbit.distance = 10.0f;
    Orbit.minDistance = 3.0f;
    Orbit.maxDistance = 50.0f;
}

// Gives null while the list is still empty, before the first onEnable, so callers check the
// result.
CameraMode* CameraController::currentMode() {
    size_t i = static_cast<size_t>(mode);
    return i < m_cameraModes.size() ? m_cameraModes[i] : nullptr;
}

void CameraController::onEnable() {
    m_transform = &transform();
    // The order must match the values of Mode, since the enum is used as the index. The pointers
    // lead to this object's own members.
    m_cameraModes = {&Supir, &Follow, &Orbit};
    for (CameraMode* m : m_cameraModes) {
        m->initialize(*m_transform);
        m->cameraCollisions = cameraCollisions;
        m->collisionMask = collisionMask;
    }
    if (!enabledBefore_) {
        enabledBefore_ = true;
        target = world().findWithTag("Player");
        Spion = world().findWithTag("Spion");
        if (Spion) Spion->setActive(false);
    }
    AdquireTarget();
    ComputeTargetOffset();
    // Recorded here, like the mode below, so that the first lateUpdate does not take the starting
    // state for a change.
    m_prevTarget = target;
    if (CameraMode* m = currentMode()) {
        m->enable();
        m->reset();
    }
    m_prevMode = mode;
    showMirrors(mode == Mode::Supir);
}

void CameraController::onDisable() {
    if (CameraMode* m = currentMode()) m->disable();
}

void CameraController::update() {
    target = world().findWithTag("Player");
}

void CameraController::showMirrors(bool show) {
    if (Spion) Spion->setActive(show);
    if (CameraLooks) CameraLooks->setActive(show);
}

void CameraController::NextCameraMode() {
    if (!isActiveAndEnabled()) return;
    // Wraps round: Orbit is 2, and (2 + 1) % 3 is 0, Supir. The modes themselves are swapped in
    // lateUpdate.
    mode = static_cast<Mode>((static_cast<int>(mode) + 1) % 3);
    showMirrors(mode == Mode::Supir);
}

void CameraController::CameraSopir() {
    mode = Mode::Supir;
}
void CameraController::CameraFollow() {
    mode = Mode::Follow;
}

void CameraController::ResetCamera() {
    if (!isActiveAndEnabled()) return;
    if (CameraMode* m = currentMode()) m->reset();
}

void CameraController::SetViewConfig(const CameraViewConfig& viewConfig) {
    Supir.setViewConfig(viewConfig);
    Follow.setViewConfig(viewConfig);
    Orbit.setViewConfig(viewConfig);
}

void CameraController::AdquireTarget() {
    if (target) {
        // A target without this component leaves the previous view settings in place.
        if (auto* view = target->getComponent<VehicleViewConfig>()) SetViewConfig(view->record());
    }
    if (followCenterOfMass && target) {
        m_targetRigidbody = target->getComponent<Rigidbody>();
        if (m_targetRigidbody) m_localTargetOffset = m_targetRigidbody->centerOfMass();
    } else {
        m_targetRigidbody.reset();
    }
    ResetCamera();
}

void CameraController::ComputeTargetOffset() {
    if (followCenterOfMass && m_targetRigidbody && target) {
        // Recomputed each frame because the stored offset is in the target's own axes and the
        // target turns.
        m_targetOffset = target->transform().transformVector(m_localTargetOffset);
    } else {
        m_targetOffset = Vector3::zero();
    }
}

OrbitInput CameraController::orbitInput() {
    OrbitInput in;
    auto* input = world().system<InputSystem>();
    if (!input) return in;
    auto* ui = world().system<UiSystem>();
    // Dragging a widget (the wheel, a pedal) must not turn the view.
    const auto& touches = input->touches();
    if (touches.size() == 1 && touches[0].phase == TouchPhase::Moved &&
        !(ui && ui->isPointerOverUI(touches[0].fingerId)))
        in.drag = touches[0].deltaPosition;
    if (touches.size() == 2) {
        Vector2 a = touches[0].position, b = touches[1].position;
        // Stepping back by each finger's movement gives the previous gap. Fingers now 200 apart
        // and 150 before give a zoom of 50 * 0.02 = 1; pinching together makes it negative.
        Vector2 pa = a - touches[0].deltaPosition, pb = b - touches[1].deltaPosition;
        in.zoom = ((a - b).magnitude() - (pa - pb).magnitude()) * 0.02f;
    }
    in.zoom += input->mouseScrollDelta().y;
    return in;
}

void CameraController::lateUpdate() {
    if (!m_transform) return;
    if (target != m_prevTarget) {
        AdquireTarget();
        m_prevTarget = target;
    }
    ComputeTargetOffset();
    // Read before the mode comparison, so a key press takes effect in the same frame.
    if (auto* input = world().system<InputSystem>(); input && input->getKeyDown("c")) NextCameraMode();
    if (mode != m_prevMode) {
        size_t prev = static_cast<size_t>(m_prevMode.get());
        if (prev < m_cameraModes.size()) m_cameraModes[prev]->disable();
        if (CameraMode* m = currentMode()) {
            m->enable();
            m->reset();
        }
        m_prevMode = mode;
        // The buttons set the mode directly: the mirrors follow whatever way it changed.
        showMirrors(mode == Mode::Supir);
    }
    CameraMode* m = currentMode();
    if (!m) return;
    Transform* t = target ? &target->transform() : nullptr;
    // Orbit is called by name because its update also takes the drag and zoom input.
    if (mode == Mode::Orbit)
        Orbit.update(*m_transform, t, m_targetOffset, orbitInput());
    else
        m->update(*m_transform, t, m_targetOffset);
}

}  // namespace ak
