// The analytic two-bone solver behind the animator's hand and foot goals: bends the middle joint
// so the chain spans the distance to the goal, swings the chain onto it, turns the bend plane
// towards a hint (elbow or knee), and finally turns the end towards the goal's rotation.
#pragma once

#include "platform/core/Math.h"

namespace ak {

class Transform;

struct TwoBoneGoal {
    Vector3 position;  // world
    Quaternion rotation;
    float positionWeight = 0;  // 0..1: 0 leaves the animated pose
    float rotationWeight = 0;
    Vector3 hint;  // world point the middle joint bends towards
    float hintWeight = 0;
    // Axis, in the middle joint's own space, that a straight chain bends about (right for an
    // elbow, left for a knee, so each bends the natural way).
    Vector3 straightBendAxis{1, 0, 0};
};

// The middle joint need not be the upper's direct child, nor the end the middle's. Out of reach,
// the chain stretches straight towards the goal. False (the pose untouched) when a bone has no
// length or an input is not finite.
bool solveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const TwoBoneGoal& goal);

}  // namespace ak
