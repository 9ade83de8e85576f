// Two-bone inverse kinematics in world space, so any parenting between the joints works.
#include "platform/animation/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace ak {

namespace {

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Angle between two directions, in radians, safe for unnormalised input.
float angleBetween(const Vector3& a, const Vector3& b) {
    float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (d < 1e-12f) return 0.0f;
    return std::acos(math::clamp(Vector3::dot(a, b) / d, -1.0f, 1.0f));
}

}  // namespace

bool solveTwoBoneIK(Transform& upper, Transform& mid, Transform& end, const TwoBoneGoal& goal) {
    const float pw = math::clamp01(goal.positionWeight);
    const float rw = math::clamp01(goal.rotationWeight);
    const float hw = math::clamp01(goal.hintWeight);
    if (!finite(goal.position) || !finite(goal.rotation) || !finite(goal.hint) ||
        !std::isfinite(goal.positionWeight) || !std::isfinite(goal.rotationWeight) ||
        !std::isfinite(goal.hintWeight))
        return false;

    const Vector3 a = upper.position();
    const Vector3 b = mid.position();
    const Vector3 c = end.position();
    const float lab = (b - a).magnitude();
    const float lcb = (c - b).magnitude();
    if (lab < 1e-5f || lcb < 1e-5f) return false;

    if (pw > 0.0f) {
        const Vector3 target = Vector3::lerp(c, goal.position, pw);
        // Keep a sliver short of straight and of folded, where the bend axis is lost.
        const float reach = lab + lcb;
        const float lo = std::fabs(lab - lcb) + 1e-4f * reach;
        const float hi = reach * (1.0f - 1e-4f);
        const float lat = math::clamp((target - a).magnitude(), lo, hi);

        // 1. Bend the middle joint to the angle that spans lat (law of cosines).
        const Vector3 ba = a - b, bc = c - b;
        const float angle0 = angleBetween(ba, bc);
        const float angle1 =
            std::acos(math::clamp((lab * lab + lcb * lcb - lat * lat) / (2.0f * lab * lcb), -1.0f, 1.0f));
        Vector3 axis = Vector3::cross(ba, bc);
        if (axis.sqrMagnitude() < 1e-10f * lab * lab * lcb * lcb) {
            // Straight (or folded) now: bend about the joint's own axis, or so the middle joint
            // ends on the hint's side. Closing the angle about cross(bc, h) folds the end away
            // from h, and the swing below then carries the middle joint towards h.
            axis = mid.rotation() * goal.straightBendAxis;
            if (hw > 0.0f) {
                Vector3 toHint = Vector3::projectOnPlane(goal.hint - b, bc);
                Vector3 hintAxis = Vector3::cross(bc, toHint);
                if (hintAxis.sqrMagnitude() > 1e-12f) axis = hintAxis;
            }
        }
        if (axis.sqrMagnitude() > 1e-12f) {
            mid.setRotation(Quaternion::angleAxis((angle1 - angle0) * kRad2Deg, axis) * mid.rotation());
        }

        // 2. Swing the whole chain so the end lies on the line to the target.
        const Vector3 toTarget = target - a;
        if (toTarget.sqrMagnitude() > 1e-12f) {
            const Vector3 toEnd = end.position() - a;
            upper.setRotation(Quaternion::fromToRotation(toEnd, toTarget) * upper.rotation());
        }

        // 3. Turn the bend plane about that line so the middle joint goes towards the hint.
        if (hw > 0.0f && toTarget.sqrMagnitude() > 1e-12f) {
            const Vector3 line = toTarget.normalized();
            const Vector3 pb = Vector3::projectOnPlane(mid.position() - a, line);
            const Vector3 ph = Vector3::projectOnPlane(goal.hint - a, line);
            if (pb.sqrMagnitude() > 1e-12f && ph.sqrMagnitude() > 1e-12f) {
                float turn = Vector3::signedAngle(pb, ph, line) * hw;
                upper.setRotation(Quaternion::angleAxis(turn, line) * upper.rotation());
            }
        }
    }

    if (rw > 0.0f) end.setRotation(Quaternion::slerp(end.rotation(), goal.rotation.normalized(), rw));
    return true;
}

}  // namespace ak
