// Procedural clips for the jointed human figure (HumanFigure.h): whole-body poses keyed in time.
// Every clip keys every joint and the hips' height, so any clip fully sets the figure.
//
// Names and lengths: "idle" 4 s and "idle1" 5 s (breathing, the second looking about), "walk"
// 1 s and "run" 0.7 s (cycles), "sit" 2 s (driving, hands forward on a wheel), "open door"
// 1.5 s (reach for a handle and pull), "climb in" 2 s (step up into a seat, ending seated),
// "close door" 1.2 s (seated, reach out and pull), "climb out" 2 s (seated to standing),
// "push door" 1.2 s (standing, push a door shut), "wave" 2 s, "jump" 1 s, "kneel down" 1.5 s,
// "kneel" 2 s, "stand up" 1.5 s, "attack" 1 s (arms forward and a lunge). The cycles and held
// poses loop; the moves play once.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/HumanFigure.h"

namespace ak {

class ClipLibrary;

namespace human {

// Local Euler degrees of every joint and the hips' local position.
struct Pose {
    Vector3 hips{0, kHipsHeight, 0};
    std::array<Vector3, kJointCount> euler{};

    Pose& set(HumanJoint j, const Vector3& e) {
        euler[static_cast<size_t>(j)] = e;
        return *this;
    }
    const Vector3& at(HumanJoint j) const { return euler[static_cast<size_t>(j)]; }
};

Pose standingPose();
Pose sittingPose();  // hips 0.53 m over the origin, which stays on the floor under them
Pose kneelingPose();

// A clip through the given poses (time in seconds, pose), smooth between them.
std::shared_ptr<AnimationClip> poseClip(std::string name, float length, bool loop,
                                        const std::vector<std::pair<float, Pose>>& keys);

// Every clip above, by name.
std::vector<ClipPtr> humanClips();
void addHumanClips(ClipLibrary& library);

}  // namespace human
}  // namespace ak
