// The walking character's user input: the "Horizontal" and "Vertical" axes (W/A/S/D and the
// arrows on the desktop, an on-screen stick or pad driving the same axes on a phone) taken
// relative to the camera's heading, with a key held to run, fed to the motor every frame.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class CharacterMotor;
class SceneObject;
template <typename T>
class TypeBuilder;

class CharacterUserControl : public Component {
public:
    Ref<CharacterMotor> motor;      // this object's motor when empty
    Ref<SceneObject> cameraObject;  // moves are relative to its heading; the main camera when empty
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::string runKey = "left shift";  // held: run (an on-screen button can hold it too)

    static void reflect(TypeBuilder<CharacterUserControl>& t);

    // The world direction for stick values h (right) and v (forward) seen from a camera with this
    // rotation: its heading only, so a camera looking down still walks the figure forward.
    static Vector3 moveFromStick(float h, float v, const Quaternion& camera);

    void awake() override;
    void onDisable() override;
    void update() override;

private:
    bool warnedInput_ = false;
};

}  // namespace ak
