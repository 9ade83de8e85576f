// One headless game over a data folder of its own, set up as the executable sets itself up.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/Engine.h"
#include "app/GameScenes.h"
#include "career/Keuangan.h"
#include "platform/scene/World.h"

namespace ak::test {

struct HeadlessGame {
    std::filesystem::path dir;
    World world;
    Engine engine;

    // `save`, when given, is copied in as the player's settings.db before the game opens it.
    explicit HeadlessGame(const std::string& folder, const std::filesystem::path& save = {})
        // The process id keeps two checkouts running the same test at once out of each other's way.
        : dir(std::filesystem::temp_directory_path() / (folder + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
        if (!save.empty()) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(save, dir / "settings.db");
        }
        EngineOptions o;
        o.headless = true;
        o.dataDir = dir;
        o.assetDir = AK_ASSET_DIR;
        engine = setUpEngine(world, o);
        registerGameScenes(world);
    }
    ~HeadlessGame() {
        Keuangan::bind(nullptr);
        std::filesystem::remove_all(dir);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

}  // namespace ak::test
