// The figure's clips, as poses in time. Angles follow the engine's Euler rules on the figure's
// joints: +x on a thigh swings it back (-x forward), +x on a shin bends the knee, -x on an upper
// arm swings it forward, -x on a forearm bends the elbow, +z lifts the right arm out (-z the left),
// +x on the spine leans forward, +y on the hips turns the left side forward.
#include "platform/animation/HumanClips.h"

#include <cmath>

#include "platform/animation/ClipBuilder.h"
#include "platform/animation/ClipLibrary.h"

namespace ak::human {

namespace {

using J = HumanJoint;
using Keys = std::vector<std::pair<float, float>>;

// A cyclic table of (phase 0..1, degrees), linear between entries; the first entry is at 0 and
// the table wraps to it at 1.
float cyc(const Keys& k, float phase) {
    // Brings the phase into 0 up to but not including 1, so callers may pass 1.25 and get 0.25. A
    // phase of exactly 1 becomes 0, which makes the last key of a gait match its first.
    phase -= std::floor(phase);
    // Takes the first segment whose end reaches the phase, so entries must be in rising order. For
    // the walk's thigh at 0.125, between -25 at 0 and -2 at 0.25, s is 0.5 and the result -13.5.
    for (size_t i = 0; i + 1 < k.size(); ++i)
        if (phase <= k[i + 1].first) {
            float span = k[i + 1].first - k[i].first;
            float s = span > 0 ? (phase - k[i].first) / span : 0.0f;
            return k[i].second + (k[i + 1].second - k[i].second) * s;
        }
    // Past the last entry the value heads back to the first. The walk's thigh at 0.875 lies
    // halfway from -10 at 0.75 to -25 at 1, giving -17.5. The table must not be empty, since
    // back() and front() need an entry.
    float span = 1.0f - k.back().first;
    float s = span > 0 ? (phase - k.back().first) / span : 0.0f;
    return k.back().second + (k.front().second - k.back().second) * s;
}

// Left side of a gait; the right side is the same half a cycle later.
struct Gait {
    // hipsHeight is a height and the others are degrees. It belongs to the whole body and is not
    // shifted for the right side, so its table must hold both steps of the cycle.
    Keys thigh, knee, foot, arm, forearm, hipsHeight;
    // Single degrees, not tables: the lean and the outward arm angle are constant, while the two
    // turns are the amplitudes of a cosine over the cycle.
    float spineLean, armOut, hipsTurn, spineTurn;
};

// Samples the tables at even steps and hands the poses to poseClip as a looping clip. There are
// samples + 1 keys, the last at the full length repeating the first, so the loop closes without a
// jump. samples must be above zero because it divides. Table entries between two samples are not
// keyed themselves, so a sharp peak can come out lower.
std::shared_ptr<AnimationClip> gaitClip(std::string name, float length, const Gait& g, int samples) {
    std::vector<std::pair<float, Pose>> keys;
    for (int i = 0; i <= samples; ++i) {
        const float p = static_cast<float>(i) / static_cast<float>(samples);
        const float q = p + 0.5f;
        Pose pose = standingPose();
        pose.hips.y = cyc(g.hipsHeight, p);
        // The cosine is 1 at phase 0, when the left thigh is forward in both gaits, so the left
        // side of the hips comes forward with it. The spine turns against the hips.
        pose.set(J::Hips, {0, g.hipsTurn * std::cos(p * 2 * kPi), 0});
        pose.set(J::Spine, {g.spineLean, -g.spineTurn * std::cos(p * 2 * kPi), 0});
        // Takes back six tenths of the lean so the face stays nearer level: the run's 12 degrees
        // give -7.2 on the head.
        pose.set(J::Head, {-g.spineLean * 0.6f, 0, 0});
        pose.set(J::LeftUpLeg, {cyc(g.thigh, p), 0, 0});
        pose.set(J::LeftLeg, {cyc(g.knee, p), 0, 0});
        pose.set(J::LeftFoot, {cyc(g.foot, p), 0, 0});
        pose.set(J::RightUpLeg, {cyc(g.thigh, q), 0, 0});
        pose.set(J::RightLeg, {cyc(g.knee, q), 0, 0});
        pose.set(J::RightFoot, {cyc(g.foot, q), 0, 0});
        // Each arm swings with the opposite leg.
        pose.set(J::LeftArm, {cyc(g.arm, q), 0, -g.armOut});
        pose.set(J::LeftForeArm, {cyc(g.forearm, q), 0, 0});
        pose.set(J::RightArm, {cyc(g.arm, p), 0, g.armOut});
        pose.set(J::RightForeArm, {cyc(g.forearm, p), 0, 0});
        keys.emplace_back(p * length, pose);
    }
    return poseClip(std::move(name), length, true, keys);
}

// Works on its own copy, so the base pose can be used again. The listed angles replace the base's
// and are not added to them, so an axis that should stay has to be written out again; joints not
// listed keep the base's angles.
Pose with(Pose p, std::initializer_list<std::pair<J, Vector3>> joints) {
    for (const auto& [j, e] : joints) p.set(j, e);
    return p;
}

// Sets an absolute height and does not add to the old one, hence the calls that pass kHipsHeight
// minus something. The result may well be lower than before.
Pose raised(Pose p, float hipsY) {
    p.hips.y = hipsY;
    return p;
}

}  // namespace

// The base that most standing clips vary through with(), and the first or last key of many of
// them, so a change here shifts them together.
Pose standingPose() {
    Pose p;
    p.set(J::LeftArm, {0, 0, -6}).set(J::RightArm, {0, 0, 6});
    p.set(J::LeftForeArm, {-8, 0, 0}).set(J::RightForeArm, {-8, 0, 0});
    return p;
}

// The x angles of thigh and shin cancel: -90 brings the thigh level and +90 at the knee lets the
// shin hang straight down. The hips drop to 0.53 to match, so legs and height have to be changed
// together.
Pose sittingPose() {
    Pose p;
    p.hips = {0, 0.53f, 0};
    p.set(J::Spine, {-8, 0, 0}).set(J::Head, {6, 0, 0});
    p.set(J::LeftUpLeg, {-90, 0, -5}).set(J::RightUpLeg, {-90, 0, 5});
    p.set(J::LeftLeg, {90, 0, 0}).set(J::RightLeg, {90, 0, 0});
    // Hands forward and in, where a wheel is.
    p.set(J::LeftArm, {-55, 0, -8}).set(J::RightArm, {-55, 0, 8});
    p.set(J::LeftForeArm, {-40, 15, 0}).set(J::RightForeArm, {-40, -15, 0});
    return p;
}

// The thighs are not set here; the knees bend by 90 to lay the shins out behind, and the feet
// stretch by 60. The hips come down to 0.52 to fit.
Pose kneelingPose() {
    Pose p;
    p.hips = {0, 0.52f, 0};
    p.set(J::LeftLeg, {90, 0, 0}).set(J::RightLeg, {90, 0, 0});
    p.set(J::LeftFoot, {60, 0, 0}).set(J::RightFoot, {60, 0, 0});
    p.set(J::Spine, {4, 0, 0}).set(J::Head, {12, 0, 0});
    p.set(J::LeftArm, {-15, 0, -8}).set(J::RightArm, {-15, 0, 8});
    p.set(J::LeftForeArm, {-70, 20, 0}).set(J::RightForeArm, {-70, -20, 0});
    return p;
}

// Turns a list of whole poses into tracks: one position track for the hips and one angle track for
// each joint. Joints that never change are keyed too, so a clip states the full figure and does
// not depend on what played before. Only the hips get a position; the other joints just rotate.
std::shared_ptr<AnimationClip> poseClip(std::string name, float length, bool loop,
                                        const std::vector<std::pair<float, Pose>>& keys) {
    ClipBuilder b(std::move(name), length);
    b.loop(loop);
    std::vector<VectorKey> hips;
    for (const auto& [t, pose] : keys) hips.push_back({t, pose.hips});
    b.position(path(J::Hips), std::move(hips), Interpolation::Smooth);
    // The same number picks the joint's path and its slot in pose.euler, so the array must follow
    // the order of HumanJoint.
    for (int j = 0; j < kJointCount; ++j) {
        std::vector<VectorKey> euler;
        for (const auto& [t, pose] : keys) euler.push_back({t, pose.euler[static_cast<size_t>(j)]});
        b.euler(path(static_cast<J>(j)), std::move(euler), Interpolation::Smooth);
    }
    return b.build();
}

// Builds the clips anew on each call from poses they share. Clips meant to follow one another meet
// in the same pose: "open door" ends in holding, where "climb in" begins, and that ends in sit,
// where "close door" and "climb out" begin. Looping clips end on their first pose. Changing a
// shared pose therefore needs a look at both neighbours.
std::vector<ClipPtr> humanClips() {
    const Pose stand = standingPose();
    const Pose sit = sittingPose();
    const Pose kneel = kneelingPose();
    std::vector<ClipPtr> out;

    // Breathing: the chest lifts, the arms drift out a little.
    const Pose breathIn = raised(with(stand, {{J::Spine, {-2, 0, 0}},
                                              {J::Head, {2, 0, 0}},
                                              {J::LeftArm, {0, 0, -9}},
                                              {J::RightArm, {0, 0, 9}}}),
                                 kHipsHeight - 0.005f);
    out.push_back(poseClip("idle", 4.0f, true, {{0.0f, stand}, {2.0f, breathIn}, {4.0f, stand}}));
    // Two breaths, with the head turned 25 degrees one way in the first and 20 the other way in
    // the second, passing through stand in between.
    out.push_back(poseClip("idle1", 5.0f, true,
                           {{0.0f, stand},
                            {1.2f, with(breathIn, {{J::Head, {2, -25, 0}}})},
                            {2.5f, stand},
                            {3.7f, with(breathIn, {{J::Head, {0, 20, 0}}, {J::Spine, {-2, 5, 0}}})},
                            {5.0f, stand}}));

    Gait walk;
    // At phase 0 the left leg is furthest forward and at 0.5 furthest back, while the right leg,
    // half a cycle on, does the reverse. The four entries fall on samples 0, 3, 6 and 9 of the 12,
    // so the thigh's extremes are keyed exactly.
    walk.thigh = {{0.0f, -25}, {0.25f, -2}, {0.5f, 20}, {0.75f, -10}};
    // The knee bends most, 60 degrees at 0.75, while the thigh swings forward again, which lifts
    // the foot off the ground on its way through.
    walk.knee = {{0.0f, 5}, {0.15f, 15}, {0.4f, 5}, {0.6f, 40}, {0.75f, 60}, {0.9f, 20}};
    walk.foot = {{0.0f, -10}, {0.1f, 0}, {0.5f, 15}, {0.65f, 5}};
    walk.arm = {{0.0f, 18}, {0.5f, -18}};
    walk.forearm = {{0.0f, -12}, {0.5f, -30}};
    // Two dips for each cycle, one for each step: lowest at 0 and 0.5, when the legs are apart,
    // and highest at 0.25 and 0.75.
    walk.hipsHeight = {{0.0f, 0.92f}, {0.25f, 0.95f}, {0.5f, 0.92f}, {0.75f, 0.95f}};
    walk.spineLean = 3;
    walk.armOut = 6;
    walk.hipsTurn = 5;
    walk.spineTurn = 6;
    out.push_back(gaitClip("walk", 1.0f, walk, 12));

    Gait run;
    // With 10 samples the peak of 30 at 0.45 falls between two keys. The table gives 22 at 0.4 and
    // 20 at 0.5, so 22 is the largest swing back that is keyed.
    run.thigh = {{0.0f, -45}, {0.2f, -10}, {0.45f, 30}, {0.7f, -20}};
    run.knee = {{0.0f, 20}, {0.12f, 35}, {0.35f, 20}, {0.6f, 100}, {0.85f, 70}};
    run.foot = {{0.0f, -5}, {0.4f, 25}, {0.7f, 10}};
    run.arm = {{0.0f, 45}, {0.5f, -45}};
    run.forearm = {{0.0f, -80}, {0.5f, -95}};
    // The same two dips as in the walk, but 0.07 deep where the walk has 0.03.
    run.hipsHeight = {{0.0f, 0.90f}, {0.25f, 0.97f}, {0.5f, 0.90f}, {0.75f, 0.97f}};
    run.spineLean = 12;
    run.armOut = 10;
    run.hipsTurn = 8;
    run.spineTurn = 10;
    out.push_back(gaitClip("run", 0.7f, run, 10));

    // Barely moves: spine and head each shift by one degree and return, so the seated figure does
    // not look frozen.
    out.push_back(poseClip(
        "sit", 2.0f, true,
        {{0.0f, sit}, {1.0f, with(sit, {{J::Spine, {-7, 0, 0}}, {J::Head, {5, 0, 0}}})}, {2.0f, sit}}));

    // Reach forward and to the right for a handle, then pull the door out towards the body.
    const Pose reach =
        with(stand, {{J::Spine, {6, 8, 0}}, {J::RightArm, {-75, 0, 12}}, {J::RightForeArm, {-15, 0, 0}}});
    // Against reach, the spine's turn goes from 8 to -12 and the arm's outward angle from 12 to
    // 35, so the body swings with the door and not the arm alone.
    const Pose pull = with(stand, {{J::Spine, {0, -12, 0}},
                                   {J::RightArm, {-55, 0, 35}},
                                   {J::RightForeArm, {-45, 0, 0}},
                                   {J::LeftUpLeg, {8, 0, 0}},
                                   {J::LeftLeg, {10, 0, 0}}});
    // Ends "open door", starts "climb in" and is the base for stepUp, so the right hand stays on
    // the door from one clip to the next.
    const Pose holding = with(stand, {{J::RightArm, {-45, 0, 30}}, {J::RightForeArm, {-35, 0, 0}}});
    out.push_back(
        poseClip("open door", 1.5f, false, {{0.0f, stand}, {0.5f, reach}, {1.0f, pull}, {1.5f, holding}}));

    // Grab inside with the left hand, step up with the right leg, push up, turn and sit.
    const Pose stepUp = with(holding, {{J::LeftArm, {-130, 0, -10}},
                                       {J::LeftForeArm, {-20, 0, 0}},
                                       {J::RightUpLeg, {-70, 0, 0}},
                                       {J::RightLeg, {80, 0, 0}},
                                       {J::RightFoot, {-10, 0, 0}},
                                       {J::Spine, {10, 0, 0}}});
    // Starts again from stand, so the right arm drops back to its resting angles here. At 1.02 the
    // hips are at their highest in this clip.
    const Pose pushUp = raised(with(stand, {{J::LeftArm, {-110, 0, -10}},
                                            {J::LeftForeArm, {-40, 0, 0}},
                                            {J::RightUpLeg, {-40, 0, 0}},
                                            {J::RightLeg, {40, 0, 0}},
                                            {J::LeftUpLeg, {15, 0, 0}},
                                            {J::LeftLeg, {30, 0, 0}},
                                            {J::Spine, {15, 0, 0}}}),
                               1.02f);
    // Close to sitting, with thighs at -70 and knees at 75, but with the hips at 0.72, between the
    // 1.02 of pushUp and the 0.53 of sit. It keeps the legs folding ahead of the last drop.
    const Pose lower = raised(with(sit, {{J::LeftUpLeg, {-70, 0, -4}},
                                         {J::RightUpLeg, {-70, 0, 4}},
                                         {J::LeftLeg, {75, 0, 0}},
                                         {J::RightLeg, {75, 0, 0}},
                                         {J::LeftArm, {-40, 0, -8}},
                                         {J::RightArm, {-40, 0, 8}},
                                         {J::Spine, {5, 0, 0}}}),
                              0.72f);
    out.push_back(poseClip("climb in", 2.0f, false,
                           {{0.0f, holding}, {0.4f, stepUp}, {0.9f, pushUp}, {1.4f, lower}, {2.0f, sit}}));

    // Seated: reach out to the right for the door and pull it shut.
    out.push_back(poseClip(
        "close door", 1.2f, false,
        {{0.0f, sit},
         {0.4f,
          with(sit, {{J::Spine, {-4, 15, 0}}, {J::RightArm, {-40, 0, 60}}, {J::RightForeArm, {-20, 0, 0}}})},
         {0.8f,
          with(sit, {{J::Spine, {-6, 8, 0}}, {J::RightArm, {-45, 0, 30}}, {J::RightForeArm, {-60, 0, 0}}})},
         {1.2f, sit}}));

    // Seated to standing: turn out with the door held, rise, step down.
    const Pose turnOut = raised(with(sit, {{J::Hips, {0, 30, 0}},
                                           {J::LeftUpLeg, {-70, 0, -4}},
                                           {J::RightUpLeg, {-70, 0, 4}},
                                           {J::RightArm, {-70, 0, 25}},
                                           {J::RightForeArm, {-20, 0, 0}}}),
                                0.58f);
    // The turn of the hips unwinds from 30 in turnOut to 15 here and to none in stepDown. The
    // height climbs in step: 0.53, 0.58, 0.82, then 0.92.
    const Pose rise = raised(with(stand, {{J::Hips, {0, 15, 0}},
                                          {J::LeftUpLeg, {-40, 0, 0}},
                                          {J::RightUpLeg, {-40, 0, 0}},
                                          {J::LeftLeg, {50, 0, 0}},
                                          {J::RightLeg, {50, 0, 0}},
                                          {J::Spine, {20, 0, 0}},
                                          {J::LeftArm, {-110, 0, -10}}}),
                             0.82f);
    const Pose stepDown = raised(with(stand, {{J::LeftUpLeg, {-30, 0, 0}},
                                              {J::LeftLeg, {20, 0, 0}},
                                              {J::RightUpLeg, {10, 0, 0}},
                                              {J::RightLeg, {30, 0, 0}},
                                              {J::Spine, {6, 0, 0}}}),
                                 0.92f);
    // Begins in sit and ends in stand, so an idle or a gait can follow without the door poses.
    out.push_back(poseClip("climb out", 2.0f, false,
                           {{0.0f, sit}, {0.5f, turnOut}, {1.0f, rise}, {1.5f, stepDown}, {2.0f, stand}}));

    // Standing: push a door shut with the right hand.
    out.push_back(poseClip(
        "push door", 1.2f, false,
        {{0.0f, stand},
         {0.4f, with(stand, {{J::RightArm, {-70, 0, 25}}, {J::RightForeArm, {-40, 0, 0}}})},
         {0.7f,
          with(stand, {{J::Spine, {5, 0, 0}}, {J::RightArm, {-80, 0, 15}}, {J::RightForeArm, {-5, 0, 0}}})},
         {1.2f, stand}}));

    // At 160 the arm is almost overhead. This pose is the base of each key below, so the arm is
    // already up when the clip starts; getting it there is left to whatever blends the clip in.
    const Pose armUp = with(stand, {{J::RightArm, {0, 0, 160}}, {J::Head, {0, 0, -4}}});
    // Only the forearm's z changes, between 20 and -20, making two full waves in the 2 seconds.
    // The first and last keys match for the loop.
    out.push_back(poseClip("wave", 2.0f, true,
                           {{0.0f, with(armUp, {{J::RightForeArm, {-10, 0, 20}}})},
                            {0.5f, with(armUp, {{J::RightForeArm, {-10, 0, -20}}})},
                            {1.0f, with(armUp, {{J::RightForeArm, {-10, 0, 20}}})},
                            {1.5f, with(armUp, {{J::RightForeArm, {-10, 0, -20}}})},
                            {2.0f, with(armUp, {{J::RightForeArm, {-10, 0, 20}}})}}));

    // A grab: both arms come up forward, the body lunges, and holds at full reach.
    const Pose grab = with(stand, {{J::LeftArm, {-85, 0, -8}},
                                   {J::RightArm, {-85, 0, 8}},
                                   {J::LeftForeArm, {-20, 0, 0}},
                                   {J::RightForeArm, {-20, 0, 0}},
                                   {J::Spine, {10, 0, 0}}});
    // Built on grab, so the upper arms stay at -85 while the elbows straighten from -20 to -5 and
    // the spine leans from 10 to 25.
    const Pose lunge = raised(with(grab, {{J::Spine, {25, 0, 0}},
                                          {J::LeftForeArm, {-5, 0, 0}},
                                          {J::RightForeArm, {-5, 0, 0}},
                                          {J::LeftUpLeg, {-30, 0, 0}},
                                          {J::LeftLeg, {30, 0, 0}},
                                          {J::RightUpLeg, {12, 0, 0}}}),
                              kHipsHeight - 0.08f);
    // The last two keys are the same pose, which holds the reach from 0.6 to 1.0.
    out.push_back(
        poseClip("attack", 1.0f, false, {{0.0f, stand}, {0.35f, grab}, {0.6f, lunge}, {1.0f, lunge}}));

    // Thigh, knee and foot add up to zero, -45 + 85 - 40, which keeps the soles level. Changing
    // one of the three means adjusting another.
    const Pose crouch = raised(with(stand, {{J::LeftUpLeg, {-45, 0, 0}},
                                            {J::RightUpLeg, {-45, 0, 0}},
                                            {J::LeftLeg, {85, 0, 0}},
                                            {J::RightLeg, {85, 0, 0}},
                                            {J::LeftFoot, {-40, 0, 0}},
                                            {J::RightFoot, {-40, 0, 0}},
                                            {J::Spine, {20, 0, 0}},
                                            {J::LeftArm, {30, 0, -6}},
                                            {J::RightArm, {30, 0, 6}}}),
                               0.78f);
    // The jump's height is in the hips alone, at 1.15, so the figure rises within the clip while
    // its root stays put.
    const Pose leap = raised(with(stand, {{J::LeftFoot, {30, 0, 0}},
                                          {J::RightFoot, {30, 0, 0}},
                                          {J::LeftArm, {-150, 0, -10}},
                                          {J::RightArm, {-150, 0, 10}}}),
                             1.15f);
    // Takes its legs from crouch but stays a little higher, 0.84 against 0.78, for a softer bend
    // on landing.
    const Pose land = raised(with(crouch, {{J::LeftArm, {-30, 0, -15}}, {J::RightArm, {-30, 0, 15}}}), 0.84f);
    out.push_back(poseClip("jump", 1.0f, false,
                           {{0.0f, stand}, {0.25f, crouch}, {0.5f, leap}, {0.75f, land}, {1.0f, stand}}));

    // The left knee is down and the right foot in front: the right thigh at -80 and knee at 90
    // leave that shin 10 degrees from upright. At 0.55 the hips are just above the 0.52 of kneel.
    const Pose halfKneel = raised(with(stand, {{J::RightUpLeg, {-80, 0, 0}},
                                               {J::RightLeg, {90, 0, 0}},
                                               {J::LeftLeg, {90, 0, 0}},
                                               {J::LeftFoot, {50, 0, 0}},
                                               {J::Spine, {12, 0, 0}}}),
                                  0.55f);
    // Ends in the pose that the "kneel" loop starts and finishes with.
    out.push_back(poseClip("kneel down", 1.5f, false, {{0.0f, stand}, {0.75f, halfKneel}, {1.5f, kneel}}));
    out.push_back(poseClip("kneel", 2.0f, true,
                           {{0.0f, kneel}, {1.0f, with(kneel, {{J::Spine, {2, 0, 0}}})}, {2.0f, kneel}}));
    // The same three poses as "kneel down" in reverse order and at the same times, so a change to
    // halfKneel shows in both.
    out.push_back(poseClip("stand up", 1.5f, false, {{0.0f, kneel}, {0.75f, halfKneel}, {1.5f, stand}}));
    return out;
}

void addHumanClips(ClipLibrary& library) {
    // The returned vector lives until the loop ends, so its pointers can be moved into the library
    // one by one.
    for (ClipPtr& c : humanClips()) library.add(std::move(c));
}

}  // namespace ak::human
