// The figure's joint table and its builder.
#include "platform/animation/HumanFigure.h"

#include "platform/scene/World.h"

namespace ak::human {

namespace {

using J = HumanJoint;

// A figure of about 1.75 m: legs 0.84 m to the ankle, arms 0.53 m from shoulder to wrist.
const std::array<JointInfo, kJointCount> kJoints = {{
    {"Hips", J::Hips, {0, kHipsHeight, 0}},
    {"Spine", J::Hips, {0, 0.10f, 0}},
    {"Head", J::Spine, {0, 0.55f, 0}},
    {"LeftArm", J::Spine, {-0.20f, 0.45f, 0}},
    {"LeftForeArm", J::LeftArm, {0, -0.28f, 0}},
    {"LeftHand", J::LeftForeArm, {0, -0.25f, 0}},
    {"RightArm", J::Spine, {0.20f, 0.45f, 0}},
    {"RightForeArm", J::RightArm, {0, -0.28f, 0}},
    {"RightHand", J::RightForeArm, {0, -0.25f, 0}},
    {"LeftUpLeg", J::Hips, {-0.10f, -0.05f, 0}},
    {"LeftLeg", J::LeftUpLeg, {0, -0.42f, 0}},
    {"LeftFoot", J::LeftLeg, {0, -0.42f, 0}},
    {"RightUpLeg", J::Hips, {0.10f, -0.05f, 0}},
    {"RightLeg", J::RightUpLeg, {0, -0.42f, 0}},
    {"RightFoot", J::RightLeg, {0, -0.42f, 0}},
}};

// Builds each path from the joint upwards, putting one parent's name in front per step: LeftHand
// becomes LeftForeArm/LeftHand and ends as Hips/Spine/LeftArm/LeftForeArm/LeftHand. The root
// object's own name is not part of it.
std::array<std::string, kJointCount> makePaths() {
    std::array<std::string, kJointCount> out;
    for (int i = 0; i < kJointCount; ++i) {
        std::string p = kJoints[i].name;
        // The climb stops at a joint that is its own parent, which only Hips is, so Hips gets no
        // prefix. A longer parent cycle in the table would never end here.
        for (J j = kJoints[i].parent, self = static_cast<J>(i); j != self;
             self = j, j = kJoints[static_cast<int>(j)].parent)
            p = std::string(kJoints[static_cast<int>(j)].name) + "/" + p;
        out[i] = std::move(p);
    }
    return out;
}

}  // namespace

const JointInfo& info(HumanJoint j) {
    // The modulo keeps an out-of-range value inside the table: Count is 15, and 15 % 15 gives
    // Hips.
    return kJoints[static_cast<size_t>(j) % kJointCount];
}

const std::string& path(HumanJoint j) {
    // Built on the first call and kept, so returned references stay valid afterwards.
    static const std::array<std::string, kJointCount> paths = makePaths();
    return paths[static_cast<size_t>(j) % kJointCount];
}

SceneObject* buildFigure(World& world, std::string name, Transform* parent) {
    World::Batch batch(world);
    SceneObject* root = world.createObject(std::move(name), parent);
    std::array<SceneObject*, kJointCount> made{};
    // The table lists every parent before its children.
    for (int i = 0; i < kJointCount; ++i) {
        const JointInfo& ji = kJoints[i];
        // Hips must stay row 0: it names itself as parent while made[0] is still null, so it takes
        // the root instead.
        Transform* p = i == 0 ? &root->transform() : &made[static_cast<int>(ji.parent)]->transform();
        made[i] = world.createObject(ji.name, p);
        made[i]->transform().setLocalPosition(ji.rest);
    }
    return root;
}

}  // namespace ak::human
