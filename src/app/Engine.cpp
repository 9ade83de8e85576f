#include "app/Engine.h"

#include "career/Keuangan.h"

#include <cstdlib>
#include <mutex>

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
#include "platform/kits/GalleryPicker.h"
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

#ifndef AK_ASSET_DIR
#define AK_ASSET_DIR "assets"
#endif

namespace ak {

std::filesystem::path defaultAssetDir() {
    if (const char* env = std::getenv("AK_ASSETS"); env && *env) return env;
    return AK_ASSET_DIR;
}

void registerAllTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerPhysicsTypes();
        registerRenderTypes();
        registerAudioTypes();
        registerInputTypes();
        registerUiTypes();
        registerAnimationTypes();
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
    engine.display = Display::create(d);

    physicsOf(world);
    world.addSystem(std::make_unique<RenderSystem>(world, engine.display.get()));
    auto& input = world.addSystem(std::make_unique<InputSystem>());
    input.setScreenSize(engine.display->width(), engine.display->height());
    input.openDevices();
    world.addSystem(std::make_unique<UiSystem>(world, (assets / "fonts").string()));
    AudioOptions audio;
    audio.output = (o.headless || !o.sound) ? AudioOptions::Output::Headless : AudioOptions::Output::Device;
    auto& sound = world.addSystem(std::make_unique<AudioSystem>(audio));
    // In the background the game stops: the renderer holds the clock, the sound waits here.
    engine.display->addActiveListener([&sound](bool active) {
        if (active)
            sound.resumeAll();
        else
            sound.pauseAll();
    });
    engine.display->addResizeListener(
        [&input](int width, int height) { input.setScreenSize(width, height); });
    // Pictures named in scene files: the game's generated ones are provided by name first
    // (GameTextures), files of the game's own under assets/ otherwise.
    AssetRegistry::of(world).registerKind(
        "texture", [&world](const std::string& name) -> std::shared_ptr<void> {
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
    return engine;
}

}  // namespace ak
