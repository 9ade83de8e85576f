/*
 * Finds the game's data folder and assembles the platform around a World: settings and number
 * format, the display, the systems, and the callbacks that tie them together. Later steps use
 * earlier ones: the display needs the stored fullscreen choice, the renderer and input need the
 * display, and the stored options are applied last. The world holds the systems while the returned
 * Engine holds the display, so callbacks between the two need both alive.
 */
#include "app/Engine.h"

#include "app/GameIcon.h"
#include "app/OptionKeys.h"
#include "app/OptionsScreen.h"
#include "app/Translations.h"
#include "career/Keuangan.h"

#include <cstdlib>
#include <mutex>

#include "app/MemoryRelease.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/InputTypes.h"
#include "platform/input/WindowKeys.h"
#include "platform/kits/GalleryPicker.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Display.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

#ifndef AK_DATA_FROM_BIN
#define AK_DATA_FROM_BIN "../share/antarkota"
#endif

namespace ak {

// A candidate counts only if it has a fonts folder, so an unrelated share directory is passed
// over. With the default macro, a binary in /usr/bin tries /usr/bin/../share/antarkota and returns
// it as /usr/share/antarkota. No match gives an empty path.
std::filesystem::path findDataDir(const std::filesystem::path& exeDir) {
    namespace fs = std::filesystem;
    // Installed (bin/ beside share/), the build tree (share/ beside the binary), and a tool one
    // folder below the build tree (bench/).
    const fs::path candidates[] = {exeDir / AK_DATA_FROM_BIN, exeDir / "share/antarkota",
                                   exeDir / "../share/antarkota"};
    // With an error_code, a folder that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    for (const fs::path& c : candidates)
        if (fs::is_directory(c / "fonts", ec)) return c.lexically_normal();
    return {};
}

std::filesystem::path defaultAssetDir() {
    // A set AK_ASSETS is taken as it is, without looking for fonts in it; an empty one counts as
    // unset.
    if (const char* env = std::getenv("AK_ASSETS"); env && *env) return env;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path found = ec ? std::filesystem::path() : findDataDir(exe.parent_path());
    if (found.empty()) {
        // The expected place is returned even though no fonts were found there, so the caller
        // still gets a path to work with after the error is logged.
        found = exe.parent_path() / AK_DATA_FROM_BIN;
        log::error("The game's data (fonts, animation) is not beside {}; looked in {}", exe.string(),
                   found.lexically_normal().string());
    }
    return found;
}

bool handleWindowKeys(World& world, Display& display, const SDL_Event& e) {
    if (!isFullscreenToggle(e)) return false;
    const bool on = !display.fullscreen();
    display.setFullscreen(on);
    // setUpEngine compares this value with 1 at the next start. Without a settings service the
    // switch still happens and the key still counts as handled.
    if (auto* settings = world.service<SettingsStore>()) settings->setInt(optionkeys::Fullscreen, on ? 1 : 0);
    return true;
}

void registerAllTypes() {
    // One flag for the process, so setting up a second world does not register the types again; a
    // thread that calls meanwhile waits until they are all in.
    static std::once_flag once;
    std::call_once(once, [] {
        registerPhysicsTypes();
        registerRenderTypes();
        registerAudioTypes();
        registerInputTypes();
        registerUiTypes();
        registerAnimationTypes();
        registerNavigationTypes();
    });
}

Engine setUpEngine(World& world, const EngineOptions& o) {
    registerAllTypes();
    Engine engine;

    auto settings = std::make_shared<SettingsStore>();
    settings->open(o.dataDir.empty() ? SettingsStore::defaultDataDir() : o.dataDir);
    world.provide(settings);
    // The wallet is class-wide: it keeps to the store of the game that runs.
    Keuangan::bind(settings.get());
    world.provide(std::make_shared<NumberLocale>(o.locale.empty() ? NumberLocale::fromEnvironment()
                                                                  : NumberLocale::byName(o.locale)));
    const std::filesystem::path assets = o.assetDir.empty() ? defaultAssetDir() : o.assetDir;
    AssetRegistry::of(world).setRoot(assets);

    DisplayOptions d;
    d.headless = o.headless;
    d.width = o.width;
    d.height = o.height;
    d.screenshotPath = o.screenshotPath;
    d.offscreen = o.offscreen;
    // The command line's --fullscreen, or the player's choice from the options.
    d.fullscreen = o.fullscreen || settings->getInt(optionkeys::Fullscreen, 0) == 1;
    engine.display = Display::create(d);
    engine.display->setIcon(app::drawGameIcon(64), 64);

    physicsOf(world);
    // After physics: the crowd steps once the frame's fixed steps have placed every body.
    navigationOf(world);
    world.addSystem(std::make_unique<RenderSystem>(world, engine.display.get()));
    auto& input = world.addSystem(std::make_unique<InputSystem>());
    input.setScreenSize(engine.display->width(), engine.display->height());
    input.openDevices();
    world.addSystem(std::make_unique<UiSystem>(world, (assets / "fonts").string()));
    AudioOptions audio;
    // With sound off there is still an AudioSystem, on headless output, so the listener below has
    // one to pause and resume.
    audio.output = (o.headless || !o.sound) ? AudioOptions::Output::Headless : AudioOptions::Output::Device;
    auto& sound = world.addSystem(std::make_unique<AudioSystem>(audio));
    // In the background the game stops: the renderer holds the clock, the sound waits here.
    engine.display->addActiveListener([&sound](bool active) {
        if (active)
            sound.resumeAll();
        else
            sound.pauseAll();
    });
    // The callback refers to a system the world owns, so the display must not report a resize once
    // that system is gone.
    engine.display->addResizeListener(
        [&input](int width, int height) { input.setScreenSize(width, height); });
    // Pictures named in scene files: the game's generated ones are provided by name first
    // (GameTextures), files of the game's own under assets/ otherwise.
    AssetRegistry::of(world).registerKind(
        "texture", [&world](const std::string& name) -> std::shared_ptr<void> {
            // A generated picture wins over a file of the same name. The table is looked up at
            // each request, so it may be provided after this set-up.
            if (auto* table = world.service<TextureTable>()) {
                auto it = table->byName.find(name);
                if (it != table->byName.end()) return it->second;
            }
            std::filesystem::path path = AssetRegistry::of(world).pathOf(name);
            if (path.empty() || !std::filesystem::exists(path)) return nullptr;
            return Texture::load(path.string());
        });
    AnimationSystem::install(world);
    // The player's gallery and the outward links: real ones with a window, logged ones headless.
    world.provide(
        std::make_shared<LinkOpener>(o.headless ? LinkOpener::Mode::Headless : LinkOpener::Mode::Desktop));
    world.addSystem(std::make_unique<GalleryPicker>(
        world, o.headless ? GalleryPickerMode::Scripted : GalleryPickerMode::Browser));
    world.provide(std::make_shared<Screen>(
        Screen{engine.display->width(), engine.display->height(), engine.display->dpi()}));
    registerAudioAssets(world);
    registerAnimationAssets(world);
    world.addSystem(std::make_unique<app::FreedMemoryRelease>());

    world.provide(std::make_shared<Translations>(assets / "locale"));
    auto desktop = std::make_shared<DesktopOptions>();
    // The lambdas keep the display's own address and not the local engine, which is returned to
    // the caller; they may be called only while that display lives.
    Display* display = engine.display.get();
    desktop->setFullscreen = [display](bool on) { display->setFullscreen(on); };
    desktop->fullscreen = [display] { return display->fullscreen(); };
    world.provide(desktop);
    applyStoredOptions(world);
    return engine;
}

}  // namespace ak
