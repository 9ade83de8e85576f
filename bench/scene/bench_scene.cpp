// The frame loop's own cost: 10 000 objects with three components each, and tag look-ups.
#include <benchmark/benchmark.h>

#include "platform/scene/World.h"

using namespace ak;

namespace {
struct Ticking : Component {
    float acc = 0;
    void update() override { acc += 1.0f; }
};
struct Fixed : Component {
    float acc = 0;
    void fixedUpdate() override { acc += 1.0f; }
};
struct Passive : Component {
    int data = 0;
};

void fill(World& w, int n) {
    for (int i = 0; i < n; ++i) {
        SceneObject* o = w.createObject("o");
        o->addComponent<Ticking>();
        o->addComponent<Fixed>();
        o->addComponent<Passive>();
        if (i % 100 == 0) o->setTag("Waypoint");
    }
    w.createObject("player")->setTag("Player");
}
}  // namespace

// Frames of 0.02 s: one fixed step and one update of every ticking component per frame.
static void BM_FrameWith10kObjects(benchmark::State& state) {
    World w;
    fill(w, 10000);
    w.frame(0.02);
    for (auto _ : state) w.frame(0.02);
    state.SetItemsProcessed(state.iterations() * 30000);
}
BENCHMARK(BM_FrameWith10kObjects)->Unit(benchmark::kMicrosecond);

// The same number of virtual calls with no engine around them: the ratio is the loop's overhead.
static void BM_BareCallsFor10kObjects(benchmark::State& state) {
    std::vector<std::unique_ptr<Component>> ticking, fixed;
    for (int i = 0; i < 10000; ++i) {
        ticking.push_back(std::make_unique<Ticking>());
        fixed.push_back(std::make_unique<Fixed>());
    }
    for (auto _ : state) {
        for (auto& c : fixed) c->fixedUpdate();
        for (auto& c : ticking) c->update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareCallsFor10kObjects)->Unit(benchmark::kMicrosecond);

static void BM_FindWithTag(benchmark::State& state) {
    World w;
    fill(w, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(w.findWithTag("Player"));
}
BENCHMARK(BM_FindWithTag);

static void BM_FindWithTagAmongMany(benchmark::State& state) {
    World w;
    fill(w, 10000);
    for (auto _ : state) benchmark::DoNotOptimize(w.findWithTag("Waypoint"));
}
BENCHMARK(BM_FindWithTagAmongMany);

BENCHMARK_MAIN();
