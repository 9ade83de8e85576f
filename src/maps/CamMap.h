// Large-map rig the player drags with the mouse or one finger; a child camera moves within limits.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class CamMap : public Component {
public:
    Ref<SceneObject> target;
    // When set, no panning happens while the pointer is over a widget (the interface's events).
    Ref<SceneObject> eventSystem;
    bool uiBlocking = false;
    // The map picture itself: a pointer over it (or its children) still drags the map; over any
    // other widget (the close button) it does not. Empty: every widget blocks.
    Ref<SceneObject> dragSurface;
    Ref<SceneObject> targetPanCam;
    Vector2 PanLimitsLeftRight{-100, 100};
    Vector2 PanLimitsUpDown{-100, 100};
    Vector3 tempPanPosition;
    float velocityPanX = 0.0f;
    float velocityPanY = 0.0f;

    void start() override;
    void update() override;
    void CalcPan();
    void CalcPanMobile(float veloDeltaX, float veloDeltaY);

private:
    void move();
    bool overOtherWidget(Vector2 screenPoint);
};

}  // namespace ak
