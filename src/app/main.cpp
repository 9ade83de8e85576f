// antarkota: reads the command line, sets up the engine, and runs the frame loop.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include <unistd.h>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/Engine.h"
#include "app/GameScenes.h"
#include "app/OptionsScreen.h"
#include "app/OptionsTour.h"
#include "app/Replay.h"
#include "app/Soak.h"
#include "content/WorldLayout.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"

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
    if (opt.version) {
        std::printf("%s\n", app::versionText().c_str());
        return 0;
    }
    log::Level level;
    if (!log::parseLevel(opt.logLevel, level)) {
        std::fprintf(stderr, "antarkota: unknown log level %s\n", opt.logLevel.c_str());
        return 2;
    }
    log::setLevel(level);

    // A soak presses every button at random: it gets a save of its own unless told where, so
    // the player's money and settings stay as they were.
    struct TempDir {
        std::filesystem::path path;
        ~TempDir() {
            std::error_code ec;
            if (!path.empty()) std::filesystem::remove_all(path, ec);
        }
    } soakDir;
    const bool soak = opt.soakMinutes > 0;
    if (soak && opt.dataDir.empty())
        soakDir.path =
            std::filesystem::temp_directory_path() / ("antarkota-soak-" + std::to_string(::getpid()));

    World world;
    EngineOptions eo;
    eo.headless = opt.headless || soak;
    eo.width = opt.width;
    eo.height = opt.height;
    eo.screenshotPath = opt.screenshot;
    eo.dataDir = soak && opt.dataDir.empty() ? soakDir.path : std::filesystem::path(opt.dataDir);
    eo.locale = opt.locale;
    eo.fullscreen = opt.fullscreen;
    Engine engine = setUpEngine(world, eo);
    auto* input = world.system<InputSystem>();

    registerGameScenes(world);
    const std::string first = opt.scene.empty() ? "GameMenu" : opt.scene;
    if (!world.loadSceneNow(first)) return 1;
    world.clock().setTargetFrameRate(60);
    log::message("antarkota started in scene \"{}\"{}", world.activeSceneName(),
                 opt.headless ? " (headless)" : "");

    if (soak) {
        app::SoakOptions so;
        so.minutes = opt.soakMinutes;
        so.routes = content::routeCodes();
        if (opt.fixedDt > 0) so.dt = opt.fixedDt;
        so.print = [](const std::string& line) { std::printf("%s\n", line.c_str()), std::fflush(stdout); };
        return app::runSoak(world, so).passed() ? 0 : 1;
    }
    if (!opt.replay.empty() && !app::startReplay(*input, opt.replay)) return 1;
    if (!opt.record.empty()) input->startRecording();

    // A headless run without a frame count shows ten seconds of the game and stops; a window
    // runs until it is closed.
    // An autoplay runs until its drive ends.
    // "options" tours the options screen; a route code drives that route.
    struct Tour {
        std::unique_ptr<app::Autoplay> drive;
        std::unique_ptr<app::OptionsTour> options;
        explicit operator bool() const { return drive || options; }
        app::Autoplay::State step(double dt) { return drive ? drive->step(dt) : options->step(dt); }
        app::Autoplay::State state() const { return drive ? drive->state() : options->state(); }
        const std::string& failure() const { return drive ? drive->failure() : options->failure(); }
    } tour;
    if (opt.autoplay == "options")
        tour.options = std::make_unique<app::OptionsTour>(world);
    else if (!opt.autoplay.empty())
        tour.drive = std::make_unique<app::Autoplay>(world, opt.autoplay);
    auto* autoplay = tour ? &tour : nullptr;
    const int frames = opt.frames >= 0 ? opt.frames : (opt.headless && !autoplay ? 600 : -1);
    using clock = std::chrono::steady_clock;
    // A recording or replay steps fixed frames (still paced to the clock in a window): the same
    // input only gives the same drive with the same frame lengths.
    const bool fixedFrames = opt.fixedDt > 0 || !opt.record.empty() || !opt.replay.empty() || autoplay;
    const bool realTime = !opt.headless && !fixedFrames;
    const bool paced = !opt.headless && opt.fixedDt <= 0;
    auto last = clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested(); ++i) {
        if (!engine.display->pollEvents([&](const SDL_Event& e) {
                handleWindowKeys(world, *engine.display, e);
                input->handleEvent(e);
            }))
            break;
        double dt = opt.fixedDt > 0 ? opt.fixedDt : 1.0 / 60.0;
        auto frameStart = clock::now();
        if (realTime) {
            dt = std::chrono::duration<double>(frameStart - last).count();
            last = frameStart;
        }
        if (autoplay && autoplay->step(dt) != app::Autoplay::State::Running) break;
        world.frame(dt);
        engine.display->present();
        if (paced) {
            int fps = world.clock().targetFrameRate();
            // The player's cap from the options: 30, 60, or none (the display's own pace).
            if (auto* desk = world.service<DesktopOptions>())
                fps = desk->frameCap <= 0 ? 0 : fps > 0 ? std::min(fps, desk->frameCap) : desk->frameCap;
            if (fps > 0) std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(1.0 / fps));
        }
    }
    log::message("antarkota ran {} frames", world.clock().frameCount());
    if (!opt.record.empty() && !app::finishRecording(*input, opt.record)) return 1;
    if (autoplay && autoplay->state() != app::Autoplay::State::Done) {
        std::fprintf(stderr, "antarkota: autoplay failed: %s\n",
                     autoplay->state() == app::Autoplay::State::Failed
                         ? autoplay->failure().c_str()
                         : "the run ended before the drive did");
        return 1;
    }
    return 0;
}
