// Builds the driving scene's three control panels under a canvas: the steering-wheel panel, the
// steering-button panel and the tilt panel. Each has the pedals (forward and reverse sets swapped
// by a gear button), a handbrake and the gear button; the wheel panel puts the wheel on the hand
// the player chose. Sizes are canvas units for a canvas 720 units high (a 1280 x 720 reference
// on a 16:9 phone), which makes pedals and buttons a thumb wide; every control also works with
// the mouse, and the arrow keys, W/A/S/D and space press the very same on-screen controls.
#pragma once

#include "platform/core/Math.h"

namespace ak {

class SceneObject;
class Setir;
class CarInput;
class AxisTouchButton;
class SetirPanelSide;

struct ControlLayout {
    float margin = 36.0f;      // from the screen's bottom corners
    float wheelSize = 300.0f;  // the wheel's diameter
    Vector2 gasPedal{104, 188};
    Vector2 brakePedal{148, 150};
    float pedalGap = 22.0f;
    float smallButton = 100.0f;  // handbrake and gear
    float steerButton = 150.0f;  // left and right buttons
    float steerGap = 34.0f;
    int textureScale = 2;  // texture pixels per canvas unit, for sharp pictures on big screens
};

// One panel's pedal cluster. `maju` holds the forward set (right pedal Vertical +1, left -1), and
// `mundur` the reverse set with the pedals' meanings swapped, so the right pedal always drives
// the way the gear shows and the left one always brakes.
struct DrivePanel {
    SceneObject* root = nullptr;
    SceneObject* pedals = nullptr;  // the cluster in the bottom corner
    SceneObject* maju = nullptr;
    SceneObject* mundur = nullptr;
    AxisTouchButton* gas = nullptr;           // in maju, Vertical +1
    AxisTouchButton* brake = nullptr;         // in maju, Vertical -1
    AxisTouchButton* reverseGas = nullptr;    // in mundur, Vertical -1
    AxisTouchButton* reverseBrake = nullptr;  // in mundur, Vertical +1
    AxisTouchButton* handbrake = nullptr;     // Jump
    CarInput* gear = nullptr;
};

struct ControlPanels {
    DrivePanel wheel;        // for GameManager.KontrolSetirKiri
    DrivePanel buttons;      // KontrolTombol
    DrivePanel tilt;         // KontrolTilt
    Setir* setir = nullptr;  // tagged "Setir"
    SetirPanelSide* wheelSide = nullptr;
    AxisTouchButton* steerLeft = nullptr;   // Horizontal -1
    AxisTouchButton* steerRight = nullptr;  // Horizontal +1
};

// The panels are made hidden: the driving-scene manager shows the one that matches the stored
// steering style. The canvas should stretch over the screen (it does when it carries a Canvas).
ControlPanels buildControlPanels(SceneObject& canvas, const ControlLayout& layout = {});

}  // namespace ak
