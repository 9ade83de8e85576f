// The two-bone solver on a loose arm, and the animator's IK pass on the jointed figure.
#include <cmath>

#include "AnimationTestSupport.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/animation/TwoBoneIK.h"

using namespace ak;
using ak::test::AnimationWorld;
using ak::test::controllerFrom;

namespace {

bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A bare chain of three transforms with no animator, so only the setters here and the solver move
// it. The bones are 0.28 m and 0.25 m long: from the shoulder, at a height of 1.5 m, the wrist can
// get from 0.03 m to 0.53 m away.
class TwoBoneTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        shoulder = &world.createObject("Shoulder")->transform();
        shoulder->setPosition({0, 1.5f, 0});
        elbow = &world.createObject("Elbow", shoulder)->transform();
        elbow->setLocalPosition({0, -0.28f, 0});
        wrist = &world.createObject("Wrist", elbow)->transform();
        wrist->setLocalPosition({0, -0.25f, 0});
    }
    // Sets all three local rotations because the solver overwrites them; without this reset one
    // goal's result would be the start for the next.
    void bent() {
        shoulder->setLocalRotation(Quaternion::euler(-30, 0, 10));
        elbow->setLocalRotation(Quaternion::euler(-50, 0, 0));
        wrist->setLocalRotation(Quaternion::identity());
    }
    // The harder start: with both bones on one line the pose itself gives no plane for the elbow
    // to bend in, so the solver has to find one.
    void straight() {
        shoulder->setLocalRotation(Quaternion::identity());
        elbow->setLocalRotation(Quaternion::identity());
    }
    // The solver may turn the joints but not stretch the arm, so the distances must stay as SetUp
    // made them.
    void expectBonesKept() {
        EXPECT_NEAR(Vector3::distance(shoulder->position(), elbow->position()), 0.28f, 1e-4f);
        EXPECT_NEAR(Vector3::distance(elbow->position(), wrist->position()), 0.25f, 1e-4f);
    }
    // Sets only the position part of the goal; rotation and hint keep the defaults of TwoBoneGoal.
    bool solve(const Vector3& goal, float weight = 1.0f) {
        TwoBoneGoal g;
        g.position = goal;
        g.positionWeight = weight;
        return solveTwoBoneIK(*shoulder, *elbow, *wrist, g);
    }
    Transform* shoulder = nullptr;
    Transform* elbow = nullptr;
    Transform* wrist = nullptr;
};

TEST_F(TwoBoneTest, ReachesReachableGoalsFromBentAndStraightStarts) {
    // All six lie within the arm's range. The fifth is only about 0.06 m from the shoulder and
    // needs a nearly folded arm; the last, at 0.52 m, needs a nearly straight one.
    const Vector3 goals[] = {{0.3f, 1.2f, 0.2f}, {0.0f, 1.5f, 0.4f},   {-0.2f, 1.1f, -0.1f},
                             {0.1f, 1.9f, 0.1f}, {0.0f, 1.45f, 0.03f}, {0.0f, 0.98f, 0.0f}};
    for (bool fromStraight : {false, true}) {
        for (const Vector3& goal : goals) {
            fromStraight ? straight() : bent();
            ASSERT_TRUE(solve(goal));
            EXPECT_LT(Vector3::distance(wrist->position(), goal), 1e-3f)
                << "goal " << goal.x << "," << goal.y << "," << goal.z
                << (fromStraight ? " from straight" : " from bent");
            expectBonesKept();
        }
    }
}

TEST_F(TwoBoneTest, StretchesStraightTowardsAGoalOutOfReach) {
    // The distances from the shoulder are 1.5 m, 2 m and about 0.75 m, all beyond the reach of
    // 0.53 m.
    const Vector3 goals[] = {{0, 0, 0}, {2, 1.5f, 0}, {0.4f, 1.9f, -0.5f}};
    for (const Vector3& goal : goals) {
        bent();
        ASSERT_TRUE(solve(goal));
        const Vector3 w = wrist->position();
        ASSERT_TRUE(finite(w) && finite(elbow->position()));
        const Vector3 dir = (goal - shoulder->position()).normalized();
        // For the first goal, straight below the shoulder, the wrist must end at a height of 1.5 -
        // 0.53 = 0.97 m.
        EXPECT_LT(Vector3::distance(w, shoulder->position() + dir * 0.53f), 1e-3f)
            << "as far as the arm goes, on the line";
        expectBonesKept();
    }
    // A goal at the shoulder itself has no direction: the arm folds as far as it can, no NaN.
    bent();
    // The result is not checked, because the test only asks for a finite pose with its bone
    // lengths kept.
    solve(shoulder->position());
    EXPECT_TRUE(finite(wrist->position()) && finite(elbow->position()));
    expectBonesKept();
}

TEST_F(TwoBoneTest, HintChoosesTheSideTheElbowBendsTo) {
    // About 0.42 m from the shoulder, so the elbow has to bend and can swing on a circle around
    // the line from shoulder to goal.
    const Vector3 goal{0, 1.2f, 0.3f};
    for (float side : {-1.0f, 1.0f}) {
        for (bool fromStraight : {true, false}) {
            fromStraight ? straight() : bent();
            TwoBoneGoal g;
            g.position = goal;
            g.positionWeight = 1;
            g.hint = {side * 0.6f, 1.3f, 0.0f};
            g.hintWeight = 1;
            ASSERT_TRUE(solveTwoBoneIK(*shoulder, *elbow, *wrist, g));
            EXPECT_LT(Vector3::distance(wrist->position(), goal), 1e-3f);
            const Vector3 line = (goal - shoulder->position()).normalized();
            // The elbow and the hint are both flattened onto the plane across that line, which
            // leaves only the direction of the bend. A dot product above 0.99 means that they
            // agree to within about 8 degrees.
            Vector3 e = Vector3::projectOnPlane(elbow->position() - shoulder->position(), line);
            Vector3 h = Vector3::projectOnPlane(g.hint - shoulder->position(), line);
            EXPECT_GT(Vector3::dot(e.normalized(), h.normalized()), 0.99f) << "hint side " << side;
        }
    }
}

TEST_F(TwoBoneTest, WeightsBlendPositionAndRotation) {
    bent();
    const Vector3 start = wrist->position();
    const Vector3 goal{0.2f, 1.3f, 0.3f};
    solve(goal, 0.5f);
    // At weight 0.5 the wrist goes to the midpoint of its old place and the goal. Both ends are
    // within reach, so the midpoint is not too far away either.
    EXPECT_LT(Vector3::distance(wrist->position(), Vector3::lerp(start, goal, 0.5f)), 1e-3f);

    // The first solve moved the arm. Going back to the same pose keeps start valid for the checks
    // that follow.
    bent();
    const Quaternion before = wrist->rotation();
    TwoBoneGoal g;
    g.rotation = Quaternion::euler(0, 90, 0);
    g.rotationWeight = 0.5f;
    ASSERT_TRUE(solveTwoBoneIK(*shoulder, *elbow, *wrist, g));
    EXPECT_TRUE(Vector3::samePosition(wrist->position(), start)) << "position weight 0 leaves the arm";
    EXPECT_LT(Quaternion::angle(wrist->rotation(), Quaternion::slerp(before, g.rotation, 0.5f)), 0.05f);

    // Input that is not finite leaves the pose alone.
    TwoBoneGoal bad;
    bad.position = {std::nanf(""), 0, 0};
    bad.positionWeight = 1;
    EXPECT_FALSE(solveTwoBoneIK(*shoulder, *elbow, *wrist, bad));
    // start still applies although the solve before this one changed the pose: it turned only the
    // wrist, and that does not move the wrist's own position.
    EXPECT_TRUE(Vector3::samePosition(wrist->position(), start));
}

// Sets the right hand and elbow goals from fields, as the driver's hands do.
class HandGoals : public Component {
public:
    // World positions, read again at every callback, so a test can change them between frames.
    Vector3 target, hint;
    float weight = 1;
    // Counts every callback, including those that return early because of once.
    int calls = 0;
    int lastLayer = -1;
    bool once = false;
    void onAnimatorIK(int layer) override {
        ++calls;
        lastLayer = layer;
        // With once set, only the first callback after calls is reset to 0 sets any goals.
        if (once && calls > 1) return;
        Animator* a = getComponent<Animator>();
        // One weight drives position, rotation and hint, so a weight of 0 switches the whole
        // request off.
        a->setIKPositionWeight(AvatarIKGoal::RightHand, weight);
        a->setIKRotationWeight(AvatarIKGoal::RightHand, weight);
        a->setIKPosition(AvatarIKGoal::RightHand, target);
        a->setIKRotation(AvatarIKGoal::RightHand, Quaternion::euler(0, 0, 90));
        a->setIKHintPositionWeight(AvatarIKHint::RightElbow, weight);
        a->setIKHintPosition(AvatarIKHint::RightElbow, hint);
    }
};

class FigureIKTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        human::addHumanClips(clips);
    }
    // Builds a figure that holds the "sit" pose. The ik argument decides only whether the layer
    // has an IK pass, so figures made either way can be compared.
    SceneObject* seated(bool ik, HandGoals** goals) {
        SceneObject* fig = human::buildFigure(world, "Driver");
        // Away from the origin, so goals or results taken in the wrong space would miss by metres.
        fig->transform().setPosition({5, 1, 2});
        *goals = fig->addComponent<HandGoals>();
        animatorOn(fig, controllerFrom(std::string(R"({"layers": [{"name": "Base", "ikPass": )") +
                                           (ik ? "true" : "false") +
                                           R"(, "states": [{"name": "Sit", "clip": "sit"}]}]})",
                                       &clips));
        return fig;
    }
    Vector3 hand(SceneObject* fig) {
        return fig->transform().find(human::path(HumanJoint::RightHand))->position();
    }
    ClipLibrary clips;
};

// Three figures sit in the same place: one with goals, one whose goals have weight 0 and one
// without an IK pass. Their hands can therefore be compared directly in world space.
TEST_F(FigureIKTest, OnAnimatorIKGoalsPullTheHandOntoTheWheel) {
    HandGoals* goals = nullptr;
    SceneObject* fig = seated(true, &goals);
    HandGoals* unweighted = nullptr;
    SceneObject* reference = seated(true, &unweighted);
    unweighted->weight = 0;
    HandGoals* unused = nullptr;
    SceneObject* plain = seated(false, &unused);
    // This frame puts the plain figure into the clip's pose, which the target below is measured
    // from.
    frames(1);
    // A grip a little up, in and back from where the clip holds the hand.
    goals->target = hand(plain) + Vector3{-0.05f, 0.08f, -0.08f};
    // Out to the figure's right, which is +x, so the right elbow bends away from the body.
    goals->hint = fig->transform().position() + Vector3{0.6f, 1.0f, 0.1f};
    frames(1);
    EXPECT_EQ(goals->lastLayer, 0);
    EXPECT_LT(Vector3::distance(hand(fig), goals->target), 1e-3f);
    Transform* handT = fig->transform().find(human::path(HumanJoint::RightHand));
    EXPECT_LT(Quaternion::angle(handT->rotation(), Quaternion::euler(0, 0, 90)), 0.1f);
    EXPECT_LT(Vector3::distance(hand(reference), hand(plain)), 1e-5f) << "weight 0 leaves the clip's pose";

    // Goals start afresh each pass: set once, they hold for one frame only.
    goals->once = true;
    // Earlier frames have already raised the count, and without this reset the callback would set
    // nothing at all. Now the first of the two frames sets the goals and the second does not, so
    // the hand must be back in the clip's pose.
    goals->calls = 0;
    frames(2);
    EXPECT_LT(Vector3::distance(hand(fig), hand(plain)), 1e-4f);
}

// The component and the clip are the same as in the other tests; only the layer's ikPass is off,
// and that alone must keep the callback from running.
TEST_F(FigureIKTest, NoIKPassNoCallback) {
    HandGoals* goals = nullptr;
    seated(false, &goals);
    frames(3);
    EXPECT_EQ(goals->calls, 0);
}

TEST_F(FigureIKTest, BadGoalsAreLoggedAndIgnored) {
    HandGoals* goals = nullptr;
    SceneObject* fig = seated(true, &goals);
    goals->target = {std::nanf(""), 0, 0};
    // Keeps collecting until the test ends, so each check below looks for a text of its own.
    log::Capture cap;
    frames(2);
    EXPECT_TRUE(cap.contains("an IK position that is not finite is ignored"));
    EXPECT_TRUE(finite(hand(fig)));

    Animator* a = fig->getComponent<Animator>();
    // The cast makes a value outside the enum, which must be logged and not used as an index.
    a->setIKPositionWeight(static_cast<AvatarIKGoal>(9), 1);
    EXPECT_TRUE(cap.contains("goal 9 that does not exist"));
    // This goal does exist, but the call comes from the test body between frames, and goals are
    // accepted only during the callback.
    a->setIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    EXPECT_TRUE(cap.contains("outside onAnimatorIK"));

    // A figure without arms: the hand goal is reported, the rest goes on.
    SceneObject* stick = world.createObject("Stick");
    stick->addComponent<HandGoals>()->target = {0, 1, 0};
    animatorOn(
        stick,
        controllerFrom(
            R"({"layers": [{"name": "Base", "ikPass": true, "states": [{"name": "S", "length": 1}]}]})"));
    // Two frames run but the message must appear once: missing joints are reported the first time
    // and not on every pass.
    frames(2);
    EXPECT_EQ(cap.countContaining("the RightHand goal needs joints RightArm, RightForeArm and RightHand"), 1);
}

}  // namespace
