// What the light aircraft and the helicopter cost: a driving-scene frame with one flying over the
// depot, against the same frame without it in the same run; and a frame of the airfield scene in flight.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "aircraft_boats/AviationControl.h"
#include "aircraft_boats/HeliController.h"
#include "aircraft_boats/LightAircraft.h"
#include "app/Autoplay.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Slider.h"

using namespace ak;

namespace {

struct Game {
    std::filesystem::path dir;
    World world;
    Engine engine;
    explicit Game(const std::string& name) : dir(std::filesystem::temp_directory_path() / name) {
        std::filesystem::remove_all(dir);
        EngineOptions o;
        o.headless = true;
        o.assetDir = AK_ASSET_DIR;  // the build tree's data: a bench lies two folders below it
        o.dataDir = dir;
        engine = setUpEngine(world, o);
        registerGameScenes(world);
    }
    ~Game() { std::filesystem::remove_all(dir); }
};

double seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Times a frame of `with`; after each, `without` takes a frame, timed on its own, and the ratio of
// the two is reported beside the reference's time.
void timeAgainst(benchmark::State& state, Game& with, Game& without, const char* referenceName) {
    double reference = 0, withSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        const auto t1 = std::chrono::steady_clock::now();
        with.world.frame(1.0 / 60.0);
        withSeconds += seconds(t1);
        ++frames;
        state.PauseTiming();
        const auto t0 = std::chrono::steady_clock::now();
        without.world.frame(1.0 / 60.0);
        reference += seconds(t0);
        state.ResumeTiming();
    }
    state.counters[referenceName] = reference / frames * 1e6;
    state.counters["ratio_to_without"] = reference > 0 ? withSeconds / reference : 0.0;
}

}  // namespace

// The timed frame is the driving scene with the aircraft, against the same scene without it. The aircraft
// sets that world's gravity to 10, which is why it flies in a scene of its own in the game; the cost is the
// same.
static void BM_DrivingFrameWithAircraft(benchmark::State& state) {
    Game with("ak_bench_aircraft_with"), without("ak_bench_aircraft_without");
    for (Game* g : {&with, &without}) {
        g->world.service<SettingsStore>()->setString("Traffic", "High");
        g->world.loadSceneNow("GamePlay");
    }
    // Over the depot, in level flight at cruise, engine running.
    SceneObject* throttleObj = with.world.createObject("Throttle");
    auto* throttle = throttleObj->addComponent<Slider>();
    throttle->minValue = -1.0f;
    const Vector3 over = with.world.findWithTag("Manager")->transform().position() + Vector3{0, 150, 0};
    LightAircraft a = buildLightAircraft(with.world, over, 0.0f, throttle);
    with.world.frame(1.0 / 60.0);
    a.body->setVelocity({0, 0, 50});
    a.control->thrust = a.control->mass * 50.0f * AviationControl::kDrag;
    for (Game* g : {&with, &without}) g->world.runFrames(120, 1.0 / 60.0);

    timeAgainst(state, with, without, "without_aircraft_us");
    state.counters["aircraft_height_m"] = a.body->position().y - over.y;
}
BENCHMARK(BM_DrivingFrameWithAircraft)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The driving scene with the light helicopter flown over its pad (flight model, both rotors, the
// engine sound, the panel switch) against the same scene with both helicopters taken out.
static void BM_DrivingFrameWithHelicopter(benchmark::State& state) {
    Game with("ak_bench_heli_with"), without("ak_bench_heli_without");
    for (Game* g : {&with, &without}) {
        g->world.service<SettingsStore>()->setString("Traffic", "High");
        g->world.loadSceneNow("GamePlay");
    }
    for (HeliController* h : without.world.findObjectsOfType<HeliController>(true))
        without.world.destroy(&h->object());
    SceneObject* heli = with.world.find("Helikopter");
    auto* control = heli->getComponent<HeliController>();
    auto* body = heli->getComponent<Rigidbody>();
    body->setPosition(body->position() + Vector3{0, 25, 0});
    body->setKinematic(false);
    control->CurEngineForce = 0.9f * control->MaxEngineForce;
    control->setEnabled(true);
    heli->setTag("Player");
    for (Game* g : {&with, &without}) g->world.runFrames(120, 1.0 / 60.0);

    timeAgainst(state, with, without, "without_helicopters_us");
    state.counters["engine_ratio"] = control->GetEngineForceValue();
}
BENCHMARK(BM_DrivingFrameWithHelicopter)->Unit(benchmark::kMicrosecond)->Iterations(600);

// The airfield scene flown by its tour, timed from the climb on (the world around it, the aircraft,
// its display).
static void BM_AirfieldFrameInFlight(benchmark::State& state) {
    Game g("ak_bench_airfield");
    g.world.loadSceneNow("GameMenu");
    app::Autoplay tour(g.world, "pesawat");
    tour.print = false;
    for (int i = 0; i < 60 * 20 && tour.step(1.0 / 60.0) == app::Autoplay::State::Running; ++i)
        g.world.frame(1.0 / 60.0);
    for (auto _ : state) {
        if (tour.step(1.0 / 60.0) != app::Autoplay::State::Running) state.SkipWithError("the tour ended");
        g.world.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_AirfieldFrameInFlight)->Unit(benchmark::kMicrosecond)->Iterations(600);

BENCHMARK_MAIN();
