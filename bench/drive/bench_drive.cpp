// The driving scene as a player sees it: route satu with the autoplay at the wheel, drawn
// off-screen at 1280 x 720 on the software rasteriser, each frame followed by a bare draw of the
// same visible set (every renderer seen in that frame, merged in world space, one unlit shader,
// no sky, shadows or fog) in the same run, so the ratio holds on a shared machine. The set runs
// once with every processor and once more in a child process with LP_NUM_THREADS=2 (Mesa reads
// it when the context is made).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../TwoThreads.h"
#include "app/Autoplay.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/World.h"

using namespace ak;

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
// The bare set follows the drive: it is merged again this often (frames), outside the timing.
constexpr int kBareEvery = 60;

double since(SteadyClock::time_point t0) {
    return std::chrono::duration<double>(SteadyClock::now() - t0).count();
}

double peakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double median(std::vector<double> s) {
    if (s.empty()) return 0;
    std::nth_element(s.begin(), s.begin() + s.size() / 2, s.end());
    return s[s.size() / 2];
}
double minimum(const std::vector<double>& s) {
    return s.empty() ? 0 : *std::min_element(s.begin(), s.end());
}

bool printed(const app::Autoplay& a, const std::string& what) {
    for (const std::string& l : a.lines())
        if (l.find(what) != std::string::npos) return true;
    return false;
}

// What the game's cameras saw in the last frame, drawn as barely as can be.
struct BareDraw {
    World world;
    RenderSystem* rs = nullptr;
    SceneObject* cam = nullptr;
    SceneObject* all = nullptr;
    MaterialPtr material = Material::create("Unlit", Color(0.6f, 0.6f, 0.6f));

    explicit BareDraw(Display& d) {
        rs = &world.addSystem(std::make_unique<RenderSystem>(world, &d));
        rs->quality().setLevel(0);
        rs->settings().fog = false;
        cam = world.createObject("Camera");
        Camera* c = cam->addComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
    }
    // Takes the visible set and the main camera's pose and lens from the game's world.
    void follow(World& game) {
        std::vector<MeshBuilder::Part> parts;
        for (MeshRenderer* r : game.findObjectsOfType<MeshRenderer>())
            if (r->isVisible() && r->mesh)
                parts.push_back({r->mesh, r->transform().localToWorldMatrix(), Color::white()});
        MeshPtr merged = MeshBuilder::merge(parts);
        if (!all) {
            all = world.createObject("Visible");
            all->addComponent<MeshRenderer>(merged, material);
        } else {
            all->getComponent<MeshRenderer>()->mesh = merged;
        }
        if (Camera* main = Camera::main(game)) {
            Camera* c = cam->getComponent<Camera>();
            c->fieldOfView = main->fieldOfView;
            c->nearClipPlane = main->nearClipPlane;
            c->farClipPlane = main->farClipPlane;
            cam->transform().setPosition(main->transform().position());
            cam->transform().setRotation(main->transform().rotation());
        }
    }
    void frame() { world.frame(kFrame); }
};

// What the last frame saw, by the object's parent and mesh: where the draws come from.
void printVisible(World& world) {
    std::map<std::string, std::pair<int, int>> groups;
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->isVisible() || !r->mesh) continue;
        const Transform* p = r->transform().parent();
        const std::string key = (p ? p->object().name() : std::string("-")) + " / " + r->mesh->name;
        auto& g = groups[key];
        ++g.first;
        g.second += r->mesh->subMeshCount();
    }
    for (const auto& [k, g] : groups)
        std::printf("  %5d renderers %5d parts  %s\n", g.first, g.second, k.c_str());
}

}  // namespace

// Route satu from the moment the driver sits down, one iteration a frame of the game and then a
// frame of the bare draw; the iteration's time is the game's frame.
static void BM_DrivingRendered(benchmark::State& state) {
    World world;
    EngineOptions o;
    o.headless = true;
    o.offscreen = true;
    o.width = 1280;
    o.height = 720;
    o.assetDir = AK_ASSET_DIR;
    o.dataDir = std::filesystem::temp_directory_path() / "ak_bench_drive";
    std::filesystem::remove_all(o.dataDir);
    Engine engine = setUpEngine(world, o);
    registerGameScenes(world);
    Display* d = engine.display.get();
    RenderSystem* rs = world.system<RenderSystem>();
    if (!d || !d->hasGL() || !rs) {
        state.SkipWithError("no GL");
        return;
    }
    world.loadSceneNow("GameMenu");
    app::Autoplay a(world, "satu");
    a.print = false;
    for (;;) {
        if (a.step(kFrame) != app::Autoplay::State::Running) {
            state.SkipWithError(("autoplay stopped before boarding: " + a.failure()).c_str());
            return;
        }
        if (printed(a, "boarded the bus")) break;
        world.frame(kFrame);
        d->present();
    }
    // The game's own peak, from the start through loading to the driver's seat; the one at the
    // end also holds the bare set's copies.
    const double gamePeak = peakMegabytes();
    BareDraw bare(*d);
    std::vector<double> game, plain;
    double draws = 0, tris = 0, visible = 0;
    int n = 0;
    for (auto _ : state) {
        if (a.step(kFrame) != app::Autoplay::State::Running) {
            state.SkipWithError("the drive ended inside the benchmark");
            return;
        }
        const auto t0 = SteadyClock::now();
        world.frame(kFrame);
        d->present();
        d->finish();
        game.push_back(since(t0));
        state.SetIterationTime(game.back());
        const RenderStats& s = rs->stats();
        draws += s.drawCalls;
        tris += static_cast<double>(s.triangles - s.shadowTriangles);
        visible += s.visibleRenderers;
        if (n++ % kBareEvery == 0) {
            bare.follow(world);
            bare.frame();  // the upload of the merged set is not a draw
            d->finish();
        }
        const auto t1 = SteadyClock::now();
        bare.frame();
        d->finish();
        plain.push_back(since(t1));
    }
    if (std::getenv("AK_BENCH_DRAWS")) printVisible(world);
    state.counters["frame_ms_min"] = minimum(game) * 1e3;
    state.counters["frame_ms_median"] = median(game) * 1e3;
    state.counters["fps_best"] = minimum(game) > 0 ? 1.0 / minimum(game) : 0;
    state.counters["fps_median"] = median(game) > 0 ? 1.0 / median(game) : 0;
    state.counters["bare_ms_min"] = minimum(plain) * 1e3;
    state.counters["bare_ms_median"] = median(plain) * 1e3;
    state.counters["over_bare_min"] = minimum(plain) > 0 ? minimum(game) / minimum(plain) : 0;
    state.counters["over_bare_median"] = median(plain) > 0 ? median(game) / median(plain) : 0;
    state.counters["draws"] = n ? draws / n : 0;
    state.counters["view_tris"] = n ? tris / n : 0;
    state.counters["visible_renderers"] = n ? visible / n : 0;
    state.counters["bare_draws"] = bare.rs->stats().drawCalls;
    state.counters["peak_MB"] = gamePeak;
    state.counters["peak_MB_with_bare"] = peakMegabytes();
    std::printf(
        "route satu rendered: %.1f fps median (best %.1f), %.2fx a bare draw (min %.2fx), "
        "%.0f draws, %.0f triangles, peak %.0f MB (threads: %s)\n",
        state.counters["fps_median"].value, state.counters["fps_best"].value,
        state.counters["over_bare_median"].value, state.counters["over_bare_min"].value,
        state.counters["draws"].value, state.counters["view_tris"].value, gamePeak,
        std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "all");
}
// 15 s of driving: the depot and the first streets.
BENCHMARK(BM_DrivingRendered)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(900);

int main(int argc, char** argv) {
    const ak::bench::TwoThreads again(argc, argv);
    ak::log::setLevel(ak::log::Level::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return ak::bench::TwoThreads::isChild() ? 0 : again.run();
}
