// Frames per second of the driving stand-in at 1280 x 720 on the software rasteriser, against a
// bare draw of the same visible triangles with one shader, in the same run. The whole set runs
// once with every processor and once more in a child process with LP_NUM_THREADS=2 (Mesa reads
// it when the context is made, so it needs a fresh process).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../TwoThreads.h"
#include "DrivingScene.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace ak::bench {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

Display& display() {
    static std::unique_ptr<Display> d = [] {
        DisplayOptions o;
        o.headless = true;
        o.offscreen = true;
        o.width = kWidth;
        o.height = kHeight;
        return Display::create(o);
    }();
    return *d;
}

// The camera sways a little around one pose so the visible set stays the same in both cases.
float sway(int64_t frame) {
    return 2.0f * std::sin(static_cast<float>(frame) * 0.05f);
}

void BM_DrivingScene(benchmark::State& state) {
    Display& d = display();
    if (!d.hasGL()) {
        state.SkipWithError("no GL");
        return;
    }
    World world;
    RenderSystem& rs = world.addSystem(std::make_unique<RenderSystem>(world, &d));
    DrivingScene scene;
    scene.build(world);
    for (int i = 0; i < 3; ++i) world.frame(1.0 / 60);
    if (const char* shot = std::getenv("AK_BENCH_SCREENSHOT")) {
        // A picture of the scene as benchmarked: the bus on the move.
        for (int i = 0; i < 40; ++i) {
            scene.drive(0.1f);
            world.frame(1.0 / 60);
        }
        d.saveFrame(shot);
    }
    int64_t frame = 0;
    const float base = scene.busZ;
    for (auto _ : state) {
        scene.busZ = base;
        scene.drive(sway(frame++));
        world.frame(1.0 / 60);
        d.finish();
    }
    const RenderStats& s = rs.stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["view_tris"] = static_cast<double>(s.triangles - s.shadowTriangles);
    state.counters["shadow_tris"] = static_cast<double>(s.shadowTriangles);
    state.counters["draws"] = s.drawCalls;
}

// What the driving scene's camera sees, merged in world space into one mesh and drawn with one
// unlit shader, no sky, no shadows, no fog: the same visible triangles, drawn as barely as can be.
struct BareScene {
    World world;
    RenderSystem* rs = nullptr;
    SceneObject* cam = nullptr;
    Vector3 eye;

    explicit BareScene(Display& d) {
        std::vector<MeshBuilder::Part> parts;
        Quaternion eyeRot;
        {
            World source;
            source.addSystem(std::make_unique<RenderSystem>(source, &d));
            DrivingScene scene;
            scene.build(source);
            source.frame(1.0 / 60);
            for (MeshRenderer* r : source.findObjectsOfType<MeshRenderer>())
                if (r->isVisible())
                    parts.push_back({r->mesh, r->transform().localToWorldMatrix(), Color::white()});
            eye = scene.camera->transform().position();
            eyeRot = scene.camera->transform().rotation();
        }
        rs = &world.addSystem(std::make_unique<RenderSystem>(world, &d));
        rs->quality().setLevel(0);
        rs->settings().fog = false;
        SceneObject* all = world.createObject("Visible");
        all->addComponent<MeshRenderer>(MeshBuilder::merge(parts),
                                        Material::create("Unlit", Color(0.6f, 0.6f, 0.6f)));
        cam = world.createObject("Camera");
        Camera* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->farClipPlane = 500;
        cam->transform().setRotation(eyeRot);
    }
    void frame(int64_t n) {
        cam->transform().setPosition(eye + Vector3(0, 0, sway(n)));
        world.frame(1.0 / 60);
    }
};

void BM_BareTriangles(benchmark::State& state) {
    Display& d = display();
    if (!d.hasGL()) {
        state.SkipWithError("no GL");
        return;
    }
    BareScene bare(d);
    for (int i = 0; i < 3; ++i) bare.frame(i);
    int64_t frame = 0;
    for (auto _ : state) {
        bare.frame(frame++);
        d.finish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["view_tris"] = static_cast<double>(bare.rs->stats().triangles);
    state.counters["draws"] = bare.rs->stats().drawCalls;
}

// Both, a frame of each in turn, so a machine shared with other work slows them alike and the
// ratio holds; its time is the driving scene's share.
void BM_SceneOverBare(benchmark::State& state) {
    Display& d = display();
    if (!d.hasGL()) {
        state.SkipWithError("no GL");
        return;
    }
    BareScene bare(d);
    World world;
    world.addSystem(std::make_unique<RenderSystem>(world, &d));
    DrivingScene scene;
    scene.build(world);
    const float base = scene.busZ;
    for (int i = 0; i < 3; ++i) {
        world.frame(1.0 / 60);
        bare.frame(i);
    }
    using Clock = std::chrono::steady_clock;
    double sceneSeconds = 0, bareSeconds = 0;
    int64_t frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        scene.busZ = base;
        scene.drive(sway(frame));
        world.frame(1.0 / 60);
        d.finish();
        auto t1 = Clock::now();
        bare.frame(frame++);
        d.finish();
        auto t2 = Clock::now();
        sceneSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["ratio"] = bareSeconds > 0 ? sceneSeconds / bareSeconds : 0;
    state.counters["scene_fps"] = sceneSeconds > 0 ? static_cast<double>(frame) / sceneSeconds : 0;
    state.counters["bare_fps"] = bareSeconds > 0 ? static_cast<double>(frame) / bareSeconds : 0;
}

BENCHMARK(BM_DrivingScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_BareTriangles)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_SceneOverBare)->Unit(benchmark::kMillisecond)->MinTime(4.0)->UseManualTime();

// Keeps each benchmark's time per frame so the ratio comes from this one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            for (const auto& [name, c] : r.counters) counters[r.benchmark_name() + ":" + name] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> counters;
};

}  // namespace
}  // namespace ak::bench

int main(int argc, char** argv) {
    using ak::bench::RatioReporter;
    const bool child = ak::bench::TwoThreads::isChild();
    const ak::bench::TwoThreads again(argc, argv);
    ak::log::setLevel(ak::log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("== software rasteriser threads: %s ==\n", threads ? threads : "all processors");
    std::fflush(stdout);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Counters by benchmark and name; the full names carry their options after a '/'.
    auto counter = [&](const std::string& bench, const std::string& name) {
        for (const auto& [k, v] : reporter.counters)
            if (k.rfind(bench + "/", 0) == 0 && k.size() > name.size() &&
                k.compare(k.size() - name.size() - 1, std::string::npos, ":" + name) == 0)
                return v;
        return 0.0;
    };
    std::printf(
        "driving scene %.1f fps, bare draw %.1f fps; taken in turns: %.1f against %.1f fps, ratio %.2f "
        "(threads: %s)\n",
        counter("BM_DrivingScene", "fps"), counter("BM_BareTriangles", "fps"),
        counter("BM_SceneOverBare", "scene_fps"), counter("BM_SceneOverBare", "bare_fps"),
        counter("BM_SceneOverBare", "ratio"), threads ? threads : "all");
    std::fflush(stdout);
    benchmark::Shutdown();
    return child ? 0 : again.run();
}
