// The minimap and large-map rigs.
#include <cmath>

#include "maps/CamMap.h"
#include "maps/LargeMapCam.h"
#include "maps/LargeMapCenter.h"
#include "maps/MapFollow.h"
#include "maps/MapPanelCamera.h"
#include "maps/MiniMapCam.h"
#include "maps/MiniMapCamCompas.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace ak {

void MiniMapCam::start() {
    target = world().findWithTag("Player");
}

// Looks straight down (pitch 90) and copies only the player's yaw: a player heading 45 degrees
// gives the rig {90, 45, 0}. The player's pitch and roll are dropped, so a tilting vehicle does
// not tilt the map.
void MiniMapCam::update() {
    // The tag moves between the walker and the bus: follow whoever carries it now.
    if (SceneObject* p = world().findWithTag("Player")) target = p;
    if (!target) return;
    followPlayerFlat(transform(), *target);
    transform().setEulerAngles({90, target->transform().eulerAngles().y, 0});
}

void MiniMapCamCompas::start() {
    target = world().findWithTag("Player");
}

// Writes the position only; the rotation stays as the scene set it. When no object carries the
// tag, the last target is kept.
void MiniMapCamCompas::update() {
    if (SceneObject* p = world().findWithTag("Player")) target = p;
    if (target) followPlayerFlat(transform(), *target);
}

void LargeMapCam::start() {
    target = world().findWithTag("Player");
}

void LargeMapCam::update() {
    if (SceneObject* p = world().findWithTag("Player")) target = p;
    KeTengah();
}

// Uses the target already held and does not search for the tag; update() refreshes it just before
// each call.
void LargeMapCam::KeTengah() {
    if (!target) return;
    followPlayerFlat(transform(), *target);
    transform().setEulerAngles({90, 0, 0});
}

void MapPanelCamera::onEnable() {
    if (SceneObject* cam = mapCamera.get()) cam->setActive(true);
}

void MapPanelCamera::onDisable() {
    if (SceneObject* cam = mapCamera.get()) cam->setActive(false);
}

void LargeMapCenter::start() {
    target = world().findWithTag("Player");
    KeTengah();
}

// Searches for the tag itself, because this rig has no per-frame update and its target may be old
// by the time a button calls.
void LargeMapCenter::KeTengah() {
    if (SceneObject* p = world().findWithTag("Player")) target = p;
    if (target) followPlayerFlat(transform(), *target);
}

void CamMap::start() {
    if (targetPanCam) targetPanCam->setActive(false);
    target = world().findWithTag("Player");
    transform().setEulerAngles({90, 0, 0});
}

void CamMap::CalcPan() {
    auto* input = world().system<InputSystem>();
    if (!input) return;
    velocityPanX += 4.0f * input->getAxis("Mouse X");
    velocityPanY += 4.0f * input->getAxis("Mouse Y");
}

// Adds to the same totals as CalcPan; the camera does not shift until move() runs.
void CamMap::CalcPanMobile(float veloDeltaX, float veloDeltaY) {
    velocityPanX += veloDeltaX;
    velocityPanY += veloDeltaY;
}

// The totals set a goal at -10 times their value, so the camera goes against the drag: a total of
// 0.5 aims at -5. Each call covers 3 * dt of the way, 6% at a dt of 0.02, and the result is then
// held within the limits.
void CamMap::move() {
    if (!targetPanCam) return;
    const float dt = world().clock().deltaTime();
    tempPanPosition = {-10.0f * velocityPanX, -10.0f * velocityPanY, 0};
    Transform& cam = targetPanCam->transform();
    Vector3 p = Vector3::lerp(cam.localPosition(), tempPanPosition, 2.0f * dt * 1.5f);
    p.x = math::clamp(p.x, PanLimitsLeftRight.x, PanLimitsLeftRight.y);
    p.y = math::clamp(p.y, PanLimitsUpDown.x, PanLimitsUpDown.y);
    p.z = 0.0f;
    cam.setLocalPosition(p);
}

bool CamMap::overOtherWidget(Vector2 screenPoint) {
    auto* ui = world().system<UiSystem>();
    SceneObject* hit = ui ? ui->raycast(screenPoint) : nullptr;
    if (!hit) return false;
    SceneObject* surface = dragSurface.get();
    if (!surface) return true;
    // A hit on a child of the drag surface still counts as the surface, so the parents are walked
    // up to the root.
    for (Transform* t = &hit->transform(); t; t = t->parent())
        if (&t->object() == surface) return false;
    return true;
}

void CamMap::update() {
    auto* input = world().system<InputSystem>();
    if (!input) return;
    // Closed, the map is not what the player drags (the driving view's camera is).
    if (targetPanCam && !targetPanCam->activeInHierarchy()) return;
    if (eventSystem) {
        bool over = overOtherWidget(input->mousePosition());
        for (const Touch& t : input->touches())
            if (t.fingerId <= 2) over = over || overOtherWidget(t.position);
        uiBlocking = over;
        if (over) return;
    } else if (uiBlocking) {
        return;
    }
    // A held mouse button adds this frame's motion first, so that move() already aims at the new
    // goal.
    if (input->getMouseButton(0)) {
        CalcPan();
        move();
    }
    if (input->touchCount() == 1) {
        const Touch& t = input->getTouch(0);
        // On the desktop the mouse is also the one finger; its drag was taken above already.
        if (!t.fromMouse) {
            const float dt = world().clock().deltaTime();
            // Scales the finger's travel to this frame's length; the 0.001 keeps the division
            // defined when the touch reports no time. With dt 0.02 and a touch time of 0.019, k is
            // 0.5, and 10 units of travel add 5 to the total.
            const float k = dt / (t.deltaTime + 0.001f) * 0.5f;
            velocityPanX += t.deltaPosition.x * k;
            velocityPanY += t.deltaPosition.y * k;
            move();
        }
    }
}

}  // namespace ak
