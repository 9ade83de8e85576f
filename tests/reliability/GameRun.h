// One run of the whole game over a data folder and an assets folder of the test's own: the
// engine as the executable sets it up, the game's two scenes, and raw looks at the settings file
// (to put in values the game itself never writes, and to see afterwards what was left there).
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/Engine.h"
#include "app/GameScenes.h"
#include "career/Keuangan.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/scene/World.h"
#include "platform/settings/SettingsStore.h"

namespace ak::test {

namespace fs = std::filesystem;

// A folder under the system's temporary folder, named after the running test and this process (two
// checkouts may run the same test at once), gone at the end.
inline fs::path scratchFolder(const std::string& what) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return fs::temp_directory_path() / ("ak_bad_" + what + "_" + name + "_" + std::to_string(::getpid()));
}

// The entries of one level whose text holds `part`.
inline bool logged(const log::Capture& cap, log::Level level, std::string_view part) {
    for (const auto& e : cap.entries())
        if (e.level == level && e.text.find(part) != std::string::npos) return true;
    return false;
}

inline std::string logText(const log::Capture& cap) {
    std::string all;
    for (const auto& e : cap.entries()) all += "  " + e.text + "\n";
    return all.empty() ? "  (nothing logged)\n" : all;
}

// A game some way in: money earned, a second bus bought and on show, a route and options chosen.
inline void playedGame(SettingsStore& s) {
    s.setInt("Currency", 1500000);
    s.setInt("FirstRun", 3);
    s.setInt("Car0", 3);
    s.setInt("Car2", 3);
    s.setInt("CarID", 2);
    s.setString("Kota", "tiga");
    s.setString("Tujuan", "Kota Tiga");
    s.setInt("Tiket", 300000);
    s.setString("Setir", "Kiri");
    s.setString("Graphic", "High");
    s.setString("Traffic", "Low");
    s.setString("pertama", "Ya");
}

struct GameRun {
    fs::path data;
    fs::path assets = AK_ASSET_DIR;
    std::unique_ptr<World> world;
    Engine engine;

    GameRun() : data(scratchFolder("data")) {
        fs::remove_all(data);
        fs::create_directories(data);
    }
    ~GameRun() {
        stop();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // A fresh process: the wallet knows nothing until it loads.
    void start() {
        stop();
        Keuangan::currency = 0;
        world = std::make_unique<World>();
        EngineOptions o;
        o.headless = true;
        o.dataDir = data;
        o.assetDir = assets;
        o.locale = "en";
        engine = setUpEngine(*world, o);
        registerGameScenes(*world);
    }
    void stop() {
        engine = Engine{};
        world.reset();
        Keuangan::bind(nullptr);
    }
    SettingsStore& settings() { return *world->service<SettingsStore>(); }

    // Values written the ordinary way, before the game starts.
    void seed(const std::function<void(SettingsStore&)>& fill) {
        SettingsStore s;
        ASSERT_TRUE(s.open(data));
        fill(s);
        s.close();
    }
    // SQL on the settings file while no store holds it.
    void sql(const std::string& statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
        const std::string why = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << statement << ": " << why;
    }
    // Every key of the file with its value as an SQL literal ('text', 12, 1.5, NULL).
    std::map<std::string, std::string> stored() {
        std::map<std::string, std::string> out;
        sqlite3* db = nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_open_v2((data / "settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT key, quote(value) FROM settings", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                    reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return out;
    }
};

// The game over a copy of the assets folder, to break one file of it.
struct Assets : GameRun {
    fs::path folder = scratchFolder("assets");
    Assets() {
        fs::remove_all(folder);
        fs::copy(AK_ASSET_DIR, folder, fs::copy_options::recursive);
        assets = folder;
    }
    ~Assets() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

}  // namespace ak::test
