// antarkota: reads the command line, sets up the engine, and runs the frame loop.
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/CommandLine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

using namespace ak;

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::ParseResult parsed = app::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "antarkota: %s\n%s", parsed.error.c_str(), app::usage().c_str());
        return 2;
    }
    const app::Options& opt = parsed.options;
    if (opt.help) {
        std::printf("%s", app::usage().c_str());
        return 0;
    }
    log::Level level;
    if (!log::parseLevel(opt.logLevel, level)) {
        std::fprintf(stderr, "antarkota: unknown log level %s\n", opt.logLevel.c_str());
        return 2;
    }
    log::setLevel(level);

    World world;
    auto settings = std::make_shared<SettingsStore>();
    settings->open(opt.dataDir.empty() ? SettingsStore::defaultDataDir() : std::filesystem::path(opt.dataDir));
    world.provide(settings);
    world.provide(std::make_shared<NumberLocale>(opt.locale.empty() ? NumberLocale::fromEnvironment()
                                                                      : NumberLocale::byName(opt.locale)));

    world.registerScene("Empty", [](World&) {});
    const std::string first = opt.scene.empty() ? "Empty" : opt.scene;
    if (!world.loadSceneNow(first)) return 1;
    log::message("antarkota started in scene \"{}\"{}", world.activeSceneName(), opt.headless ? " (headless)" : "");

    // With nothing to play yet, a run without a frame count stops after a few seconds of frames.
    const int frames = opt.frames >= 0 ? opt.frames : 300;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int i = 0; i < frames && !world.quitRequested(); ++i) {
        double dt;
        if (opt.fixedDt > 0 || opt.headless) {
            dt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
        } else {
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.frame(dt);
        if (!opt.headless && opt.fixedDt <= 0) {
            int fps = world.clock().targetFrameRate();
            if (fps > 0) std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
        }
    }
    log::message("antarkota ran {} frames", world.clock().frameCount());
    return 0;
}
