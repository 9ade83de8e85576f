// The walking character put together: the jointed figure with a low-poly body, a capsule on a
// dynamic rigid body, the motor, the user control, the navigation obstacle and the animator.
// For scenes built in code, tests and the sandbox; scene files list the same parts.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace ak {

class AnimatorController;
class SceneObject;
class World;

namespace walking {

struct CharacterOptions {
    float height = 1.8f;  // feet to the top of the capsule, m
    float radius = 0.3f;  // capsule, m
    float mass = 70.0f;   // kg
    // The figure's state machine ("Forward" and "WalkSpeed" show the gait); none: no animator.
    std::shared_ptr<AnimatorController> controller;
    bool body = true;  // meshes on the joints; off for tests that only simulate
    Color clothes{0.20f, 0.35f, 0.65f};
    Color skin{0.86f, 0.67f, 0.52f};
};

// The character's origin is on the ground between its feet, facing `heading` degrees.
SceneObject* createCharacter(World& world, std::string name, const Vector3& feet, float heading = 0.0f,
                             const CharacterOptions& options = {});

// The box body on the joints of a figure from human::buildFigure, in the options' colours.
void addBody(World& world, SceneObject& figure, const CharacterOptions& options);

// CharacterMotor, CharacterUserControl and NavMeshObstacle by name, for scene files.
void registerWalkingCharacterTypes();

}  // namespace walking
}  // namespace ak
