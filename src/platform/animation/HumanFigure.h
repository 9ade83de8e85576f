// The low-poly jointed human figure every procedural clip and the inverse kinematics are made
// for: fifteen joints with fixed names (listed in docs/animation.md), origin between the feet on
// the ground, facing +z, standing with the arms hanging down when every joint is at rest.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace ak {

class SceneObject;
class Transform;
class World;

enum class HumanJoint : uint8_t {
    Hips,
    Spine,
    Head,
    LeftArm,      // upper arm, from the shoulder
    LeftForeArm,  // from the elbow
    LeftHand,     // from the wrist
    RightArm,
    RightForeArm,
    RightHand,
    LeftUpLeg,  // thigh, from the hip joint
    LeftLeg,    // shin, from the knee
    LeftFoot,   // from the ankle
    RightUpLeg,
    RightLeg,
    RightFoot,
    Count
};

namespace human {

constexpr int kJointCount = static_cast<int>(HumanJoint::Count);

struct JointInfo {
    const char* name;
    HumanJoint parent;  // Hips is its own parent: it hangs off the figure's root
    Vector3 rest;       // local position in the parent, metres
};

const JointInfo& info(HumanJoint j);
// Path from the figure's root object, as clips name it: "Hips/Spine/LeftArm".
const std::string& path(HumanJoint j);
// Rest height of the hips above the figure's origin.
constexpr float kHipsHeight = 0.95f;

// The joint objects under a new root object named `name`, at rest; meshes are the renderer's.
SceneObject* buildFigure(World& world, std::string name, Transform* parent = nullptr);

}  // namespace human
}  // namespace ak
