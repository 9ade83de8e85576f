// The figure's procedural clips: the library, seamless loops, poses that join up for the
// boarding chains, and what the body actually does (feet alternate, hands reach the wheel).
#include <cmath>

#include "AnimationTestSupport.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"

using namespace ak;
using ak::test::AnimationWorld;

namespace {

// The lambda fills the library on the first call and the static keeps it for the tests that
// follow. An unknown name records a failure but does not stop the test, and null is returned, so
// callers assert the pointer before they use it.
ClipPtr clipNamed(const std::string& name) {
    static ClipLibrary lib = [] {
        ClipLibrary l;
        human::addHumanClips(l);
        return l;
    }();
    ClipPtr c = lib.find(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Largest difference between two clips' poses (metres for positions, degrees for rotations).
float poseGap(const AnimationClip& a, float ta, const AnimationClip& b, float tb) {
    // One running maximum takes both units, so the limit of 1e-3 used below means a millimetre for
    // a position curve and a thousandth of a degree for a rotation curve.
    float gap = 0;
    // Curves are paired by index. A differing count fails the test without ending it, which is why
    // the loop bound also stops at the shorter list.
    EXPECT_EQ(a.curves.size(), b.curves.size());
    for (size_t i = 0; i < a.curves.size() && i < b.curves.size(); ++i) {
        EXPECT_EQ(a.curves[i].path, b.curves[i].path);
        if (a.curves[i].drivesRotation())
            gap = std::max(gap,
                           Quaternion::angle(a.curves[i].sampleRotation(ta), b.curves[i].sampleRotation(tb)));
        else
            gap =
                std::max(gap, Vector3::distance(a.curves[i].sampleVector(ta), b.curves[i].sampleVector(tb)));
    }
    return gap;
}

TEST(HumanClips, LibraryHoldsEveryClipWithANaturalLength) {
    struct Case {
        const char* name;
        float length;
        bool loop;
    } cases[] = {{"idle", 4.0f, true},        {"idle1", 5.0f, true},       {"walk", 1.0f, true},
                 {"run", 0.7f, true},         {"sit", 2.0f, true},         {"open door", 1.5f, false},
                 {"climb in", 2.0f, false},   {"close door", 1.2f, false}, {"climb out", 2.0f, false},
                 {"push door", 1.2f, false},  {"wave", 2.0f, true},        {"jump", 1.0f, false},
                 {"kneel down", 1.5f, false}, {"kneel", 2.0f, true},       {"stand up", 1.5f, false},
                 {"attack", 1.0f, false}};
    // Equal counts, together with the lookup of each row's name, make a clip that is added to the
    // set without a row here fail the test.
    ASSERT_EQ(human::humanClips().size(), std::size(cases));
    for (const Case& c : cases) {
        ClipPtr clip = clipNamed(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_FLOAT_EQ(clip->length, c.length) << c.name;
        EXPECT_EQ(clip->loop, c.loop) << c.name;
        EXPECT_EQ(clip->curves.size(), static_cast<size_t>(human::kJointCount) + 1)
            << c.name << " keys every joint";
        if (c.loop) {
            EXPECT_LT(poseGap(*clip, 0, *clip, clip->length), 1e-3f) << c.name << " loops without a jump";
        }
    }
}

TEST(HumanClips, BoardingChainsJoinPoseToPose) {
    // The character's controller switches between these at once, so each must start where the
    // one before it ends.
    const std::pair<const char*, const char*> chain[] = {
        {"open door", "climb in"}, {"climb in", "close door"}, {"close door", "sit"},
        {"sit", "climb out"},      {"climb out", "push door"}, {"push door", "idle1"},
        {"kneel down", "kneel"},   {"kneel", "stand up"},      {"stand up", "idle1"},
        {"jump", "idle1"}};
    for (const auto& [from, to] : chain) {
        ClipPtr a = clipNamed(from), b = clipNamed(to);
        ASSERT_TRUE(a && b);
        // A loop has the same pose at 0 and at its length, as the test above checks, so its start
        // serves as its end. A one-shot clip is read at its length: "open door" at 1.5 s is
        // compared with "climb in" at 0.
        const float end = a->loop ? 0.0f : a->length;
        EXPECT_LT(poseGap(*a, end, *b, 0.0f), 1e-3f) << from << " -> " << to;
    }
}

// Each test gets a new figure whose player holds the whole clip set. A test plays a clip, steps
// the world so that the pose is applied, and then reads joints through at().
class FigureTest : public AnimationWorld {
protected:
    void SetUp() override {
        AnimationWorld::SetUp();
        figure = human::buildFigure(world, "Walker");
        player = figure->addComponent<ClipPlayer>();
        for (ClipPtr& c : human::humanClips()) player->addClip(c);
    }
    // Gives the world position. The limits in the tests are therefore plain heights and offsets
    // only while the figure stays where buildFigure put it. The lookup result is used unchecked,
    // so the path must exist.
    Vector3 at(HumanJoint j) { return figure->transform().find(human::path(j))->position(); }
    SceneObject* figure = nullptr;
    ClipPlayer* player = nullptr;
};

// No clip is played and no frame is run here, so the positions read are those of the figure as
// built.
TEST_F(FigureTest, JointsHaveTheDocumentedNamesAndRestPose) {
    EXPECT_EQ(human::path(HumanJoint::LeftHand), "Hips/Spine/LeftArm/LeftForeArm/LeftHand");
    EXPECT_EQ(human::path(HumanJoint::RightFoot), "Hips/RightUpLeg/RightLeg/RightFoot");
    EXPECT_NEAR(at(HumanJoint::Hips).y, human::kHipsHeight, 1e-6f);
    EXPECT_NEAR(at(HumanJoint::LeftFoot).y, 0.06f, 1e-5f);
    EXPECT_LT(at(HumanJoint::LeftHand).x, 0.0f) << "left is -x";
    EXPECT_GT(at(HumanJoint::Head).y, 1.5f);
}

TEST_F(FigureTest, WalkAlternatesTheFeetAndKeepsOneOnTheGround) {
    player->play("walk");
    // The leads start at 0, so a foot that never gets in front leaves its value there and fails
    // the checks after the loop.
    float lowest = 1, highest = 0, leadLeft = 0, leadRight = 0;
    // 40 frames of 0.025 s make 1.0 s, the length of the walk clip, so both feet go through a full
    // cycle.
    for (int i = 0; i < 40; ++i) {
        world.frame(0.025);
        const Vector3 l = at(HumanJoint::LeftFoot), r = at(HumanJoint::RightFoot);
        // std::min drops a NaN in its second argument because the comparison is false, so a broken
        // right foot could go unnoticed without this check.
        ASSERT_TRUE(std::isfinite(l.y) && std::isfinite(r.y));
        const float ground = std::min(l.y, r.y);
        lowest = std::min(lowest, ground);
        EXPECT_LT(ground, 0.11f) << "a foot near the ground at every moment, frame " << i;
        highest = std::max(highest, std::max(l.y, r.y));
        // The differences are signed: a left foot 0.4 m in front raises leadLeft to 0.4 and leaves
        // leadRight as it was.
        leadLeft = std::max(leadLeft, l.z - r.z);
        leadRight = std::max(leadRight, r.z - l.z);
    }
    EXPECT_GT(lowest, 0.02f) << "and never through it";
    EXPECT_GT(highest, 0.12f) << "the swinging foot lifts";
    EXPECT_GT(leadLeft, 0.35f) << "each foot takes the lead in turn";
    EXPECT_GT(leadRight, 0.35f);
}

TEST_F(FigureTest, SittingHandsReachForwardToAWheelWithFeetOnTheFloor) {
    player->play("sit");
    world.frame(0.02);
    const Vector3 lh = at(HumanJoint::LeftHand), rh = at(HumanJoint::RightHand);
    for (const Vector3& h : {lh, rh}) {
        EXPECT_GT(h.z, 0.3f) << "hands forward";
        EXPECT_GT(h.y, 0.75f);
        EXPECT_LT(h.y, 1.1f);
    }
    EXPECT_LT(lh.x, 0.0f);
    EXPECT_GT(rh.x, 0.0f);
    // With the hands already on their own sides, this bounds the gap: -0.2 and 0.2 give 0.4 and
    // pass.
    EXPECT_LT(rh.x - lh.x, 0.6f) << "close enough together for one wheel";
    EXPECT_NEAR(at(HumanJoint::Hips).y, 0.53f, 0.01f);
    for (HumanJoint f : {HumanJoint::LeftFoot, HumanJoint::RightFoot}) {
        EXPECT_NEAR(at(f).y, 0.06f, 0.03f) << "feet on the floor";
        EXPECT_GT(at(f).z, 0.3f) << "in front of the seat";
    }
}

TEST_F(FigureTest, WaveRaisesTheHandAboveTheHeadAndKneelPutsTheKneesDown) {
    player->play("wave");
    world.frame(0.02);
    EXPECT_GT(at(HumanJoint::RightHand).y, at(HumanJoint::Head).y);
    // The player is still on "wave" here. One frame of 0.02 s must be enough to show the kneeling
    // pose, so a slow blend between the clips would fail.
    player->play("kneel");
    world.frame(0.02);
    // The lower leg's joint sits where it meets the upper leg, so its position is that of the
    // knee.
    EXPECT_LT(at(HumanJoint::LeftLeg).y, 0.1f);
    EXPECT_LT(at(HumanJoint::RightLeg).y, 0.1f);
    EXPECT_GT(at(HumanJoint::Head).y, 1.0f) << "kneeling upright";
}

}  // namespace
