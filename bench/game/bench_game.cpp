// The whole game headless: start to the first menu frame, play pressed to the first driving
// frame, one driving-scene frame (bus, traffic, walkers) at 60 fps with 50 Hz physics against the
// physics step alone in the same run, and the process's peak memory; the wandering figures' mesh
// build, their crowd's step, and the driving frame with them and without them, in one run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "app/Engine.h"
#include "app/GameScenes.h"
#include "content/WorldLayout.h"
#include "platform/navigation/NavMeshData.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "world/AI.h"
#include "world/Wanderers.h"

using namespace ak;

namespace {
std::filesystem::path dataDir() {
    auto d = std::filesystem::temp_directory_path() / "ak_bench_game";
    std::filesystem::remove_all(d);
    return d;
}

struct Game {
    World world;
    Engine engine;
    Game() {
        EngineOptions o;
        o.headless = true;
        o.dataDir = dataDir();
        engine = setUpEngine(world, o);
        registerGameScenes(world);
    }
};

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}
}  // namespace

static void BM_StartToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game g;
        g.world.loadSceneNow("GameMenu");
        g.world.frame(1.0 / 60.0);
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_PlayToFirstDrivingFrame(benchmark::State& state) {
    Game g;
    g.world.loadSceneNow("GameMenu");
    g.world.frame(1.0 / 60.0);
    for (auto _ : state) {
        auto op = g.world.loadSceneAsync("GamePlay");
        while (!op->isDone) g.world.frame(1.0 / 60.0);
        g.world.frame(1.0 / 60.0);
        state.PauseTiming();
        g.world.loadSceneNow("GameMenu");
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PlayToFirstDrivingFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

// A driving-scene frame, and in the same run the physics step alone: one extra step after each
// timed frame, timed on its own (the scene stands at the depot, so the extra steps change little).
static void BM_DrivingFrame(benchmark::State& state) {
    Game g;
    g.world.service<SettingsStore>()->setString("Traffic", "High");
    g.world.loadSceneNow("GamePlay");
    g.world.runFrames(120, 1.0 / 60.0);
    PhysicsSystem& physics = physicsOf(g.world);
    double physicsSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        g.world.frame(1.0 / 60.0);
        ++frames;
        state.PauseTiming();
        auto t0 = std::chrono::steady_clock::now();
        physics.fixedStep(g.world);
        physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.ResumeTiming();
    }
    // Each 1/60 s frame takes 5/6 of a 50 Hz step on average.
    const double bareStep = physicsSeconds / frames * (50.0 / 60.0);
    state.counters["physics_alone_us"] = bareStep * 1e6;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The same frame with every wandering figure and their mesh switched off: beside BM_DrivingFrame,
// the figures' whole cost per frame (crowd step, sight tests, animators).
static void BM_DrivingFrameWithoutWanderers(benchmark::State& state) {
    Game g;
    g.world.service<SettingsStore>()->setString("Traffic", "High");
    g.world.loadSceneNow("GamePlay");
    for (AI* ai : g.world.findObjectsOfType<AI>()) ai->object().setActive(false);
    if (SceneObject* mesh = g.world.find("NavMesh")) mesh->setActive(false);
    g.world.runFrames(120, 1.0 / 60.0);
    for (auto _ : state) g.world.frame(1.0 / 60.0);
    state.counters["agents"] = static_cast<double>(navigationOf(g.world).agentCount());
}
BENCHMARK(BM_DrivingFrameWithoutWanderers)->Unit(benchmark::kMicrosecond)->Iterations(600);

// One crowd step of the driving scene's figures (and the walker's obstacle), at 60 fps.
static void BM_WanderersCrowdStep(benchmark::State& state) {
    Game g;
    g.world.loadSceneNow("GamePlay");
    g.world.runFrames(120, 1.0 / 60.0);
    NavigationSystem& nav = navigationOf(g.world);
    for (auto _ : state) nav.step(1.0f / 60.0f);
    state.counters["agents"] = static_cast<double>(nav.agentCount());
}
BENCHMARK(BM_WanderersCrowdStep)->Unit(benchmark::kMicrosecond)->Iterations(2000);

// The figures' mesh, from the loaded world's colliders round their homes: the part of loading
// they add (BM_PlayToFirstDrivingFrame is the whole load).
static void BM_WanderersMeshBuild(benchmark::State& state) {
    Game g;
    g.world.loadSceneNow("GamePlay");
    const SceneObject* root = g.world.find("World");
    const auto homes = wanderers::drivingSceneHomes(GameContent::of(g.world).layout);
    NavBuildStats stats;
    for (auto _ : state) benchmark::DoNotOptimize(wanderers::buildMesh({root}, homes, &stats));
    state.counters["tiles"] = stats.tiles;
    state.counters["polygons"] = stats.polygons;
}
BENCHMARK(BM_WanderersMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
