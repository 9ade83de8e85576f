// The built driving world: how long building it takes against generating its layout, and what a
// frame of it costs at 1280 x 720 on the software rasteriser against a frame of bare sky, with
// the two drawn in turn so that a busy machine slows both alike and the ratio holds.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "content/BusBuilder.h"
#include "content/WorldBuilder.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

namespace ak::content {
namespace {

// Generated on first use and then shared, so the build benchmark and both views work on the same
// layout. BM_BuildWorld fetches it before its loop, which keeps generation out of the build time.
const WorldLayout& layout() {
    static const WorldLayout l = WorldLayout::generate();
    return l;
}

// Painted once: building the world is what is measured, not painting its pictures.
std::shared_ptr<WorldTextures> textures() {
    // The static holds a reference of its own, so the textures outlive each World they are
    // provided to.
    static const auto t = std::make_shared<WorldTextures>();
    return t;
}

// One off-screen display serves both view benchmarks and lives until the process ends. It can come
// up without GL, so callers check hasGL() before drawing.
Display& display() {
    static std::unique_ptr<Display> d = [] {
        DisplayOptions o;
        o.headless = true;
        o.offscreen = true;
        o.width = 1280;
        o.height = 720;
        return Display::create(o);
    }();
    return *d;
}

// Calls generate() directly and not layout(), whose cached result would leave nothing to time.
void BM_GenerateLayout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WorldLayout::generate());
}

// The World is made and destroyed inside the iteration, so the figure includes tearing it down as
// well as building it.
void BM_BuildWorld(benchmark::State& state) {
    const WorldLayout& l = layout();
    for (auto _ : state) {
        World world;
        world.provide(textures());
        const BuiltWorld built = buildWorld(world, l);
        benchmark::DoNotOptimize(built.treeCount);
    }
}

struct Views {
    World world;
    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
    BuiltWorld built;
    explicit Views(Display& d) {
        // The textures go in before buildWorld, the same order as in BM_BuildWorld, so that the
        // build finds the shared set.
        world.provide(textures());
        rs = &world.addSystem(std::make_unique<RenderSystem>(world, &d));
        built = buildWorld(world, layout());
        const std::vector<BusTemplate> buses = createBusTemplates(world);
        // The last template is placed at the spawn pose, the same pose chase() aims from, so the
        // bus stays in that view.
        world.instantiate(*buses.back().root.get(), built.spawnPosition, built.spawnRotation);
        SceneObject* cam = world.createObject("Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
    }
    // Sits 8 behind the spawn point and 3.5 up, looking at a point 4 ahead of it. The sway is
    // added along the world's x axis, whichever way the bus faces.
    void chase(float sway) {
        const Vector3 fwd = built.spawnRotation * Vector3::forward();
        camera->transform().setPosition(built.spawnPosition - fwd * 8.0f + Vector3(sway, 3.5f, 0));
        camera->transform().lookAt(built.spawnPosition + fwd * 4.0f + Vector3(0, 1.2f, 0));
    }
    // Stands 30 short of the first route's destination at a height of 2.2, looking along the
    // street past it. Here the sway moves the camera back along the street, not sideways.
    void street(float sway) {
        const Route& r = layout().routes.front();
        const Vector3 fwd = directionOf(r.destinationHeading);
        camera->transform().setPosition(r.destination - fwd * (30.0f + sway) + Vector3(0, 2.2f, 0));
        camera->transform().lookAt(r.destination + fwd * 40.0f + Vector3(0, 3.0f, 0));
    }
};

// The same camera over nothing but the sky and the sun.
struct Bare {
    World world;
    explicit Bare(Display& d) {
        world.addSystem(std::make_unique<RenderSystem>(world, &d));
        SceneObject* sun = world.createObject("Sun");
        sun->transform().setRotation(Quaternion::euler(50, -35, 0));
        auto* l = sun->addComponent<Light>();
        l->type = LightType::Directional;
        l->shadows = LightShadows::Soft;
        world.createObject("Camera")->addComponent<Camera>();
    }
};

// The pose is a template argument, so both views share one timing loop and differ only in where
// the camera stands.
template <void (Views::*Pose)(float)>
void overBare(benchmark::State& state) {
    Display& d = display();
    if (!d.hasGL()) {
        state.SkipWithError("no GL");
        return;
    }
    Views views(d);
    Bare bare(d);
    // Three untimed frames of each world, so that first-frame work such as uploads does not count
    // against either side.
    for (int i = 0; i < 3; ++i) {
        (views.*Pose)(0.0f);
        views.world.frame(1.0 / 60);
        bare.world.frame(1.0 / 60);
    }
    using Clock = std::chrono::steady_clock;
    double viewSeconds = 0, bareSeconds = 0;
    // Also drives the sway: frames % 8 runs from 0 to 7, so the camera moves from 0 to 3.5 in
    // steps of 0.5 and then jumps back to 0.
    int64_t frames = 0;
    for (auto _ : state) {
        // A small sway keeps the set in view steady while the shadow map still follows.
        (views.*Pose)(0.5f * static_cast<float>(frames % 8));
        // Read after the camera has been moved, so posing is not timed.
        const auto t0 = Clock::now();
        views.world.frame(1.0 / 60);
        // Waits for the drawing to complete before the clock is read; otherwise work left over
        // from this frame would be charged to the bare one.
        d.finish();
        const auto t1 = Clock::now();
        bare.world.frame(1.0 / 60);
        d.finish();
        const auto t2 = Clock::now();
        viewSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        // Only the built world's frame counts as the iteration's time. The bare frame reaches the
        // report through the ratio alone.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ++frames;
    }
    // These are the counts of the last built-world frame, not an average over the run.
    const RenderStats& s = views.rs->stats();
    // Taken from the summed times: 3 s of views against 0.5 s of bare frames gives 6. The frame
    // rate uses view time alone, so 90 frames in those 3 s give 30.
    state.counters["ratio"] = bareSeconds > 0 ? viewSeconds / bareSeconds : 0;
    state.counters["fps"] = viewSeconds > 0 ? static_cast<double>(frames) / viewSeconds : 0;
    state.counters["view_tris"] = static_cast<double>(s.triangles - s.shadowTriangles);
    state.counters["draws"] = s.drawCalls;
}

void BM_ChaseOverBare(benchmark::State& state) {
    overBare<&Views::chase>(state);
}
void BM_StreetOverBare(benchmark::State& state) {
    overBare<&Views::street>(state);
}

BENCHMARK(BM_GenerateLayout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BuildWorld)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// With manual time, the 3 s minimum counts only the time reported by SetIterationTime, so a run
// lasts longer on the clock because of the bare frames.
BENCHMARK(BM_ChaseOverBare)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();
BENCHMARK(BM_StreetOverBare)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseManualTime();

}  // namespace
}  // namespace ak::content

int main(int argc, char** argv) {
    // Set before any benchmark runs, so that informational messages from building worlds do not
    // mix with the results table.
    ak::log::setLevel(ak::log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
