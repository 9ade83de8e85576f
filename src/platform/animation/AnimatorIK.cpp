// The animator's inverse-kinematics goals and its IK pass: goals reset to the animated pose,
// components set them in onAnimatorIK, the two-bone solver pulls the limbs.
#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/animation/HumanFigure.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace ak {

namespace {

// Upper, middle and end joint of each goal, in the order of AvatarIKGoal (and AvatarIKHint).
constexpr HumanJoint kChains[4][3] = {
    {HumanJoint::LeftUpLeg, HumanJoint::LeftLeg, HumanJoint::LeftFoot},
    {HumanJoint::RightUpLeg, HumanJoint::RightLeg, HumanJoint::RightFoot},
    {HumanJoint::LeftArm, HumanJoint::LeftForeArm, HumanJoint::LeftHand},
    {HumanJoint::RightArm, HumanJoint::RightForeArm, HumanJoint::RightHand},
};
// Indexed by the same goal number as kChains, so both tables have to stay in step; runIKPass()
// uses the name in its warnings.
constexpr const char* kGoalNames[4] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};

// Depth-first search in child order: a child's whole subtree is tried before its next sibling, and
// the first match wins when a name occurs twice. The root itself is never tested. A destroyed
// object is passed over as a match, but its children are still searched.
Transform* findBelow(Transform& root, std::string_view name) {
    for (Transform* c : root.children()) {
        if (c->object().name() == name && !c->object().isDestroyed()) return c;
        if (Transform* t = findBelow(*c, name)) return t;
    }
    return nullptr;
}

// NaN and infinity in one component are enough to refuse the whole vector.
bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Guards the array index for goals and hints alike, since an enum cast from a plain number can
// hold anything. A call outside the pass still returns true and its value is stored, but
// runIKPass() overwrites it before the callbacks run.
bool Animator::goalIndex(int g, const char* op) const {
    if (g < 0 || g > 3) {
        // The key contains the number, so goals 7 and 9 have separate warning keys, while all
        // setters share the one "ik-outside" key.
        warnOnce(fmt::format("goal:{}", g),
                 fmt::format("{}() with goal {} that does not exist; ignored", op, g));
        return false;
    }
    if (!inIKPass_)
        warnOnce("ik-outside",
                 fmt::format("{}() outside onAnimatorIK; the next IK pass starts its goals afresh", op));
    return true;
}

// Weights are clamped, so 1.5 is stored as 1 and -0.2 as 0. A refused value leaves the earlier
// weight in place.
void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) {
    int g = static_cast<int>(goal);
    if (!goalIndex(g, "setIKPositionWeight")) return;
    // Tested before the clamp, so infinity is refused too instead of becoming 1.
    if (!std::isfinite(w)) return warnOnce("ik-weight", "an IK weight that is not a number is ignored");
    goals_[static_cast<size_t>(g)].positionWeight = math::clamp01(w);
}

void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) {
    int g = static_cast<int>(goal);
    if (!goalIndex(g, "setIKRotationWeight")) return;
    if (!std::isfinite(w)) return warnOnce("ik-weight", "an IK weight that is not a number is ignored");
    goals_[static_cast<size_t>(g)].rotationWeight = math::clamp01(w);
}

void Animator::setIKPosition(AvatarIKGoal goal, const Vector3& p) {
    int g = static_cast<int>(goal);
    if (!goalIndex(g, "setIKPosition")) return;
    if (!finite(p)) return warnOnce("ik-position", "an IK position that is not finite is ignored");
    goals_[static_cast<size_t>(g)].position = p;
}

// The rotation is stored at unit length, so a caller may pass a scaled quaternion: (0, 0, 0, 2) is
// kept as (0, 0, 0, 1).
void Animator::setIKRotation(AvatarIKGoal goal, const Quaternion& q) {
    int g = static_cast<int>(goal);
    if (!goalIndex(g, "setIKRotation")) return;
    // A squared length under 1e-8 means a length under 0.0001, too short to give a dependable
    // direction when normalized.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        Quaternion::dot(q, q) < 1e-8f)
        return warnOnce("ik-rotation", "an IK rotation that is not a finite, non-zero quaternion is ignored");
    goals_[static_cast<size_t>(g)].rotation = q.normalized();
}

// A hint weight alone moves nothing: runIKPass() skips a limb whose position and rotation weights
// are both zero, whatever its hint says.
void Animator::setIKHintPositionWeight(AvatarIKHint hint, float w) {
    int h = static_cast<int>(hint);
    if (!goalIndex(h, "setIKHintPositionWeight")) return;
    if (!std::isfinite(w)) return warnOnce("ik-weight", "an IK weight that is not a number is ignored");
    hints_[static_cast<size_t>(h)].weight = math::clamp01(w);
}

void Animator::setIKHintPosition(AvatarIKHint hint, const Vector3& p) {
    int h = static_cast<int>(hint);
    if (!goalIndex(h, "setIKHintPosition")) return;
    if (!finite(p)) return warnOnce("ik-position", "an IK position that is not finite is ignored");
    hints_[static_cast<size_t>(h)].position = p;
}

// The getters check the range without a warning. A negative goal turns into a huge size_t, so the
// single comparison with 4 catches both ends.
float Animator::getIKPositionWeight(AvatarIKGoal goal) const {
    size_t g = static_cast<size_t>(goal);
    return g < 4 ? goals_[g].positionWeight : 0.0f;
}
float Animator::getIKRotationWeight(AvatarIKGoal goal) const {
    size_t g = static_cast<size_t>(goal);
    return g < 4 ? goals_[g].rotationWeight : 0.0f;
}
// Inside onAnimatorIK this gives the animated position of the end joint until some component sets
// another one, so a callback can offset the pose instead of replacing it.
Vector3 Animator::getIKPosition(AvatarIKGoal goal) const {
    size_t g = static_cast<size_t>(goal);
    return g < 4 ? goals_[g].position : Vector3{};
}
Quaternion Animator::getIKRotation(AvatarIKGoal goal) const {
    size_t g = static_cast<size_t>(goal);
    return g < 4 ? goals_[g].rotation : Quaternion{};
}
float Animator::getIKHintPositionWeight(AvatarIKHint hint) const {
    size_t h = static_cast<size_t>(hint);
    return h < 4 ? hints_[h].weight : 0.0f;
}
Vector3 Animator::getIKHintPosition(AvatarIKHint hint) const {
    size_t h = static_cast<size_t>(hint);
    return h < 4 ? hints_[h].position : Vector3{};
}

// Finds the three joints of a goal by name once and keeps them as references. A search that fails
// is remembered through `resolved` and not repeated on later calls. The out pointers are written
// only when the result is true.
bool Animator::chainFor(int g, Transform*& upper, Transform*& mid, Transform*& end) {
    Chain& ch = chains_[static_cast<size_t>(g)];
    auto valid = [&] { return ch.upper.get() && ch.mid.get() && ch.end.get(); };
    // Found joints are looked up again only when one has gone.
    if (!ch.resolved || (ch.found && !valid())) {
        // Cleared before the search, so a failed second search leaves no mixture of old and new
        // joints behind.
        ch = Chain{};
        ch.resolved = true;
        // Each joint is searched below the one before it, so the three are sure to lie on one
        // branch. Other transforms may sit between them.
        Transform* u = findBelow(transform(), human::info(kChains[g][0]).name);
        Transform* m = u ? findBelow(*u, human::info(kChains[g][1]).name) : nullptr;
        Transform* e = m ? findBelow(*m, human::info(kChains[g][2]).name) : nullptr;
        if (u && m && e) {
            ch.upper = Ref<SceneObject>(&u->object());
            ch.mid = Ref<SceneObject>(&m->object());
            ch.end = Ref<SceneObject>(&e->object());
            ch.found = true;
        }
    }
    if (!valid()) return false;
    // Transforms are taken from the references on every call, so callers should not keep the
    // pointers across code that can destroy objects.
    upper = &ch.upper.get()->transform();
    mid = &ch.mid.get()->transform();
    end = &ch.end.get()->transform();
    return true;
}

// Runs in three steps whose order matters: goals are reset from the current transforms, components
// change them, then the limbs are solved. The animated pose must therefore already be on the
// transforms when this is called.
void Animator::runIKPass(int layer) {
    for (int g = 0; g < 4; ++g) {
        Transform *u, *m, *e;
        Goal& goal = goals_[static_cast<size_t>(g)];
        Hint& hint = hints_[static_cast<size_t>(g)];
        // Nothing carries over from the previous pass, so a component has to set its weights again
        // in each onAnimatorIK.
        goal = Goal{};
        hint = Hint{};
        if (chainFor(g, u, m, e)) {
            // Starting from the joint's own pose means that a weight set without a target aims at
            // where the limb already is.
            goal.position = e->position();
            goal.rotation = e->rotation();
            hint.position = m->position();
        }
    }
    // Lets goalIndex() tell setter calls made from the callbacks from those made at other times.
    inIKPass_ = true;
    auto comps = object().components();
    // The state is tested as each component is reached, so one that an earlier callback disabled
    // or destroyed is skipped.
    for (const auto& comp : comps)
        if (comp && !comp->isDestroyed() && comp->isActiveAndEnabled())
            world().guard(comp.get(), Phase::Callback, [&] { comp->onAnimatorIK(layer); });
    inIKPass_ = false;

    for (int g = 0; g < 4; ++g) {
        const Goal& goal = goals_[static_cast<size_t>(g)];
        const Hint& hint = hints_[static_cast<size_t>(g)];
        // Comes before the joint lookup, so a figure without, say, hands gets no warning as long
        // as nobody uses those goals. Either weight alone is enough to go on.
        if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
        Transform *u, *m, *e;
        // Looked up afresh because a callback may have destroyed a joint since the first loop.
        if (!chainFor(g, u, m, e)) {
            warnOnce(fmt::format("chain:{}", g),
                     fmt::format("the {} goal needs joints {}, {} and {} below the object; goal ignored",
                                 kGoalNames[g], human::info(kChains[g][0]).name,
                                 human::info(kChains[g][1]).name, human::info(kChains[g][2]).name));
            continue;
        }
        TwoBoneGoal tg;
        tg.position = goal.position;
        tg.rotation = goal.rotation;
        tg.positionWeight = goal.positionWeight;
        tg.rotationWeight = goal.rotationWeight;
        tg.hint = hint.position;
        tg.hintWeight = hint.weight;
        // Elbows fold the forearm forward, knees the shin back.
        tg.straightBendAxis = g < 2 ? Vector3{-1, 0, 0} : Vector3{1, 0, 0};
        // A false result is reported per goal, and the loop goes on with the remaining limbs.
        if (!solveTwoBoneIK(*u, *m, *e, tg))
            warnOnce(fmt::format("solve:{}", g),
                     fmt::format("the {} chain has a bone of no length; goal ignored", kGoalNames[g]));
    }
}

}  // namespace ak
