// What animating a crowd of jointed figures costs: the state machine and pose for 100 walkers,
// the same clip through the plain clip player, the hand IK of seated drivers, the bare solver,
// and reading the character's controller. Compare within one run: the animator against the clip
// player is the state machine's overhead, the drivers against the walkers is the IK's.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipLibrary.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/animation/HumanClips.h"
#include "platform/animation/HumanFigure.h"
#include "platform/animation/TwoBoneIK.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

// Shared by the three crowd benchmarks so their rows compare directly. It also scales the item
// count: 500 frames a second would read as 50,000 figures a second.
constexpr int kFigures = 100;

// The library is built on the first call and kept until the process ends, so later calls cost
// nothing and controllers may go on pointing at it.
const ClipLibrary& figureClips() {
    static ClipLibrary lib = [] {
        ClipLibrary l;
        human::addHumanClips(l);
        return l;
    }();
    return lib;
}

// Hands the loader the shared library to look its clips up in, and keeps only the controller from
// the result. Each crowd calls this once, before timing, and gives the same controller to all its
// figures.
std::shared_ptr<AnimatorController> controller(const char* file) {
    return loadAnimatorController(std::string(AK_ASSET_DIR) + "/animation/" + file, &figureClips())
        .controller;
}

// Keeps both hands on two points of a wheel in front of the figure.
class WheelHands : public Component {
public:
    // The targets are worked out afresh on each call from the figure's position. The offsets are
    // added along the world's axes and ignore the figure's rotation, so they lie in front only of
    // a figure facing +z.
    void onAnimatorIK(int) override {
        Animator* a = getComponent<Animator>();
        const Vector3 base = transform().position();
        a->setIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a->setIKPosition(AvatarIKGoal::LeftHand, base + Vector3{-0.18f, 0.95f, 0.42f});
        a->setIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a->setIKPosition(AvatarIKGoal::RightHand, base + Vector3{0.18f, 0.95f, 0.42f});
        // With shoulder and hand fixed, the elbow can still swing round the line between them. The
        // hints settle it: half a metre out to each side, slightly lower than the hands and closer
        // to the body.
        a->setIKHintPositionWeight(AvatarIKHint::LeftElbow, 1);
        a->setIKHintPosition(AvatarIKHint::LeftElbow, base + Vector3{-0.5f, 0.9f, 0.1f});
        a->setIKHintPositionWeight(AvatarIKHint::RightElbow, 1);
        a->setIKHintPosition(AvatarIKHint::RightElbow, base + Vector3{0.5f, 0.9f, 0.1f});
    }
};

}  // namespace

static void BM_AnimatorWalkers(benchmark::State& state) {
    World w;
    AnimationSystem::install(w);
    auto ctl = controller("character.json");
    for (int i = 0; i < kFigures; ++i) {
        SceneObject* f = human::buildFigure(w, "Walker");
        Animator* a = f->addComponent<Animator>();
        a->controller = ctl;
        // Set once, before timing: no parameter changes during the run, so the loop measures
        // steady walking.
        a->setFloat("Forward", 0.3f);
    }
    // One untimed frame first, so that work done only on a first frame stays out of the
    // measurement.
    w.frame(1.0 / 60);
    for (auto _ : state) w.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_AnimatorWalkers)->Unit(benchmark::kMicrosecond);

static void BM_ClipPlayerWalkers(benchmark::State& state) {
    World w;
    AnimationSystem::install(w);
    // Comes from the same library the animator's controller draws on, and one clip object serves
    // all the figures.
    ClipPtr walk = figureClips().find("walk");
    for (int i = 0; i < kFigures; ++i) {
        SceneObject* f = human::buildFigure(w, "Walker");
        ClipPlayer* p = f->addComponent<ClipPlayer>();
        p->addClip(walk);
        p->play("walk");
    }
    w.frame(1.0 / 60);
    for (auto _ : state) w.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_ClipPlayerWalkers)->Unit(benchmark::kMicrosecond);

static void BM_SeatedDriversWithHandIK(benchmark::State& state) {
    World w;
    AnimationSystem::install(w);
    auto ctl = controller("driver.json");
    for (int i = 0; i < kFigures; ++i) {
        SceneObject* f = human::buildFigure(w, "Driver");
        // WheelHands looks its Animator up when the callback runs, so it can be added before the
        // Animator exists.
        f->addComponent<WheelHands>();
        f->addComponent<Animator>()->controller = ctl;
    }
    w.frame(1.0 / 60);
    for (auto _ : state) w.frame(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * kFigures);
}
BENCHMARK(BM_SeatedDriversWithHandIK)->Unit(benchmark::kMicrosecond);

static void BM_TwoBoneSolve(benchmark::State& state) {
    World w;
    Transform& a = w.createObject("Upper")->transform();
    Transform& b = w.createObject("Mid", &a)->transform();
    Transform& c = w.createObject("End", &b)->transform();
    // The bones are 0.28 and 0.25 long, which gives the chain a reach of 0.53.
    b.setLocalPosition({0, -0.28f, 0});
    c.setLocalPosition({0, -0.25f, 0});
    TwoBoneGoal g;
    g.positionWeight = 1;
    g.hintWeight = 1;
    g.hint = {0.5f, 0, 0};
    float t = 0;
    for (auto _ : state) {
        // Both joints go back to one start pose before each solve, so no solve begins from the
        // answer of the last and the iterations stay comparable. The reset is part of the timed
        // work.
        a.setLocalRotation(Quaternion::identity());
        b.setLocalRotation(Quaternion::euler(-20, 0, 0));
        t += 0.01f;
        // The target sweeps x from -0.2 to 0.2. Its distance from the origin runs from about 0.39
        // to 0.44, within the 0.53 reach, so the solver is timed on bent arms and not on
        // overstretched ones.
        g.position = {0.2f * std::sin(t), -0.3f, 0.25f};
        benchmark::DoNotOptimize(solveTwoBoneIK(a, b, c, g));
    }
}
BENCHMARK(BM_TwoBoneSolve);

static void BM_LoadCharacterController(benchmark::State& state) {
    // Built outside the loop, so joining the path is not timed; the clip library is likewise
    // reused from one load to the next.
    const std::string path = std::string(AK_ASSET_DIR) + "/animation/character.json";
    for (auto _ : state) benchmark::DoNotOptimize(loadAnimatorController(path, &figureClips()).controller);
}
BENCHMARK(BM_LoadCharacterController)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
