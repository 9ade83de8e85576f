// Reading the walking input each frame; the motor applies it at the next physics step.
#include "platform/kits/CharacterUserControl.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/kits/CharacterMotor.h"
#include "platform/render/Camera.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

// Turns two axis values and a held key into a world direction and hands it to the motor each
// frame. The view comes from the assigned object, else the main camera, else no rotation, and is
// flattened to a heading before the stick is applied. The motor keeps its last direction until
// told otherwise, so losing the input or being disabled sends it an explicit zero move.
void CharacterUserControl::reflect(TypeBuilder<CharacterUserControl>& t) {
    t.field("motor", &CharacterUserControl::motor)
        .field("cameraObject", &CharacterUserControl::cameraObject)
        .field("horizontalAxis", &CharacterUserControl::horizontalAxis)
        .field("verticalAxis", &CharacterUserControl::verticalAxis)
        .field("runKey", &CharacterUserControl::runKey);
}

Vector3 CharacterUserControl::moveFromStick(float h, float v, const Quaternion& camera) {
    // A NaN fails every comparison, so it would slip past the length cap below and reach the
    // motor.
    if (!std::isfinite(h)) h = 0.0f;
    if (!std::isfinite(v)) v = 0.0f;
    Vector3 forward = camera * Vector3::forward();
    forward.y = 0.0f;
    // Looking straight down, the top of the picture is where forward is.
    if (forward.sqrMagnitude() < 1e-6f) {
        forward = camera * Vector3::up();
        forward.y = 0.0f;
    }
    forward = forward.normalized();
    // A unit vector has squared length 1, so less than half means there was no heading to
    // normalise; world forward stands in.
    if (forward.sqrMagnitude() < 0.5f) forward = Vector3::forward();
    // The operand order matters: swapped, left and right would be mirrored.
    const Vector3 right = Vector3::cross(Vector3::up(), forward);
    Vector3 move = forward * v + right * h;
    // Both axes at 1 give squared length 2 and are shortened to 1, so diagonals are no faster; a
    // half-pushed stick keeps its 0.5.
    if (move.sqrMagnitude() > 1.0f) move = move.normalized();
    return move;
}

void CharacterUserControl::awake() {
    if (!motor) motor = getComponent<CharacterMotor>();
}

void CharacterUserControl::onDisable() {
    // A control switched off must not leave the figure walking on its last input.
    if (CharacterMotor* m = motor.get()) m->move({}, false);
}

void CharacterUserControl::update() {
    CharacterMotor* m = motor.get();
    if (!m) return;
    InputSystem* input = world().system<InputSystem>();
    if (!input) {
        if (!warnedInput_)
            log::warning("CharacterUserControl on \"{}\": the world has no input; the character stands still",
                         object().name());
        warnedInput_ = true;
        m->move({}, false);
        return;
    }
    Quaternion view = Quaternion::identity();
    if (SceneObject* cam = cameraObject.get())
        view = cam->transform().rotation();
    else if (Camera* main = Camera::main(world()))
        view = main->transform().rotation();
    const float h = input->getAxis(horizontalAxis);
    const float v = input->getAxis(verticalAxis);
    m->move(moveFromStick(h, v, view), !runKey.empty() && input->getKey(runKey));
}

}  // namespace ak
