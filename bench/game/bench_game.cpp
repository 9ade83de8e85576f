// The whole game headless, as a player meets it: start to the first menu frame, the play button
// to the first driving frame, and driving frames along route satu (the autoplay at the wheel)
// beside a bare Bullet step of the same world, taken in the same run between the frames.
// Each figure gives its min and median; the driving frame also its ratio over the bare step.
// The wandering figures: their mesh build, their crowd's step, and a frame of the driving scene
// standing at the depot with them and without them, in the same run.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Autoplay.h"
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

using SteadyClock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;

double since(SteadyClock::time_point t0) {
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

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
        o.assetDir = AK_ASSET_DIR;  // the build tree's data: a bench lies two folders below it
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

struct Samples {
    std::vector<double> s;
    void add(double seconds) { s.push_back(seconds); }
    double min() const { return s.empty() ? 0 : *std::min_element(s.begin(), s.end()); }
    double median() const {
        if (s.empty()) return 0;
        std::vector<double> c = s;
        std::nth_element(c.begin(), c.begin() + c.size() / 2, c.end());
        return c[c.size() / 2];
    }
    void report(benchmark::State& state, const std::string& name, double unit) const {
        state.counters[name + "_min"] = min() * unit;
        state.counters[name + "_median"] = median() * unit;
    }
};

bool printed(const app::Autoplay& a, const std::string& what) {
    for (const std::string& l : a.lines())
        if (l.find(what) != std::string::npos) return true;
    return false;
}

// Steps the autoplay until it has printed `what`, before that step's frame; false (and the
// benchmark skipped) if it fails or ends first.
bool playUntil(benchmark::State& state, World& world, app::Autoplay& a, const std::string& what) {
    for (;;) {
        if (a.step(kFrame) != app::Autoplay::State::Running) {
            state.SkipWithError(("autoplay stopped before \"" + what + "\": " + a.failure()).c_str());
            return false;
        }
        if (printed(a, what)) return true;
        world.frame(kFrame);
    }
}

}  // namespace

static void BM_StartToFirstMenuFrame(benchmark::State& state) {
    Samples took;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        Game g;
        g.world.loadSceneNow("GameMenu");
        g.world.frame(kFrame);
        took.add(since(t0));
        state.SetIterationTime(took.s.back());
    }
    took.report(state, "s", 1.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_StartToFirstMenuFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// From the frame after the play button is pressed to the end of the first frame of the driving
// scene. A frame counts at least 1/60 s, as it would on screen: a wait in game time is a wait.
static void BM_PlayToFirstDrivingFrame(benchmark::State& state) {
    Samples took, work;
    for (auto _ : state) {
        Game g;
        g.world.loadSceneNow("GameMenu");
        app::Autoplay a(g.world, "satu");
        a.print = false;
        if (!playUntil(state, g.world, a, "pressed play")) return;
        double shown = 0, busy = 0;
        for (bool driving = false;;) {
            const auto t0 = SteadyClock::now();
            g.world.frame(kFrame);
            const double s = since(t0);
            busy += s;
            shown += std::max(s, kFrame);
            if (driving) break;
            driving = g.world.activeSceneName() == "GamePlay";
            if (a.step(kFrame) != app::Autoplay::State::Running) {
                state.SkipWithError("autoplay stopped while loading the drive");
                return;
            }
        }
        took.add(shown);
        work.add(busy);
        state.SetIterationTime(shown);
    }
    took.report(state, "s", 1.0);
    work.report(state, "busy_s", 1.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PlayToFirstDrivingFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Route satu from the moment the driver sits down: one iteration a 1/60 s frame, each followed
// by a bare Bullet step of the same world (the bodies are put back afterwards, so the drive
// goes on as it would).
static void BM_DrivingFrame(benchmark::State& state) {
    Game g;
    g.world.loadSceneNow("GameMenu");
    app::Autoplay a(g.world, "satu");
    a.print = false;
    if (!playUntil(state, g.world, a, "boarded the bus")) return;
    g.world.frame(kFrame);
    PhysicsSystem& physics = physicsOf(g.world);
    const float step = g.world.clock().fixedDeltaTime();
    Samples frame, bullet;
    for (auto _ : state) {
        if (a.step(kFrame) != app::Autoplay::State::Running) {
            state.SkipWithError("the drive ended inside the benchmark");
            return;
        }
        const auto t0 = SteadyClock::now();
        g.world.frame(kFrame);
        frame.add(since(t0));
        state.SetIterationTime(frame.s.back());
        bullet.add(physics.timeBareStep(step));
    }
    frame.report(state, "frame_ms", 1e3);
    bullet.report(state, "bullet_step_ms", 1e3);
    // A 1/60 s frame holds 5/6 of a 50 Hz step on average: the bare physics a frame costs.
    const double steps = kFrame / step;
    state.counters["over_bullet_min"] = frame.min() / (bullet.min() * steps);
    state.counters["over_bullet_median"] = frame.median() / (bullet.median() * steps);
    state.counters["peak_MB"] = peakMegabytes();
}
// 30 s of driving: the depot, the first streets and the road out to the first stop.
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1800);

// A driving-scene frame standing at the depot with heavy traffic, with the wandering figures and
// without them (every figure and their mesh switched off): side by side, the figures' whole cost
// per frame (crowd step, sight tests, animators).
static void standingFrame(benchmark::State& state, bool wanderers) {
    Game g;
    g.world.service<SettingsStore>()->setString("Traffic", "High");
    g.world.loadSceneNow("GamePlay");
    if (!wanderers) {
        for (AI* ai : g.world.findObjectsOfType<AI>()) ai->object().setActive(false);
        if (SceneObject* mesh = g.world.find("NavMesh")) mesh->setActive(false);
    }
    g.world.runFrames(120, kFrame);
    for (auto _ : state) g.world.frame(kFrame);
    state.counters["agents"] = static_cast<double>(navigationOf(g.world).agentCount());
}
static void BM_StandingFrameWithWanderers(benchmark::State& state) {
    standingFrame(state, true);
}
static void BM_StandingFrameWithoutWanderers(benchmark::State& state) {
    standingFrame(state, false);
}
BENCHMARK(BM_StandingFrameWithWanderers)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_StandingFrameWithoutWanderers)->Unit(benchmark::kMicrosecond)->Iterations(600);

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
