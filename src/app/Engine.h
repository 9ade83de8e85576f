// Puts the engine together for one World: every system, component type, asset kind and service
// the game uses. The executable, whole-game tests and benchmarks all start here.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

union SDL_Event;

namespace ak {

class World;
class Display;
class Texture;

// Pictures made in code (the world's textures, the route maps), found by name as "texture" assets.
struct TextureTable {
    std::unordered_map<std::string, std::shared_ptr<Texture>> byName;
};

struct EngineOptions {
    bool headless = true;
    int width = 1280;
    int height = 720;
    std::string screenshotPath;      // draw off-screen and keep the last frame as PNG
    bool offscreen = false;          // draw off-screen even without a screenshot (benchmarks)
    std::filesystem::path dataDir;   // empty: the user's data folder
    std::filesystem::path assetDir;  // empty: the game's own assets
    std::string locale;              // empty: from the environment
    bool sound = true;               // false: no sound device even with a window
    bool fullscreen = false;
};

// What setUpEngine made that the frame loop needs.
struct Engine {
    std::unique_ptr<Display> display;
};

// The data folder that belongs to a binary in exeDir (empty when there is none); the game's own
// is found from its binary, or from $AK_ASSETS when that is set.
std::filesystem::path findDataDir(const std::filesystem::path& exeDir);
std::filesystem::path defaultAssetDir();
// The window's own keys, before the game sees the event: F11 and Alt+Enter switch fullscreen and
// keep the choice for the next start. True when the event was one of them.
bool handleWindowKeys(World& world, Display& display, const SDL_Event& e);
// Registers component types once per process (the registry is process-wide).
void registerAllTypes();
Engine setUpEngine(World& world, const EngineOptions& options);

}  // namespace ak
