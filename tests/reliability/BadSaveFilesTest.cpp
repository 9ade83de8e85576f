// The settings file itself replaced by what a machine can leave in its place (a pipe, another
// program's database, an empty file beside its -wal) before the game starts. Each case: the game
// starts without hanging, the log says what it found, the player's money and buses are the last
// ones saved, and nothing the player or another program owns is written over.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "GameRun.h"
#include "menu/MenuManager.h"

namespace ak::test {
namespace {

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> movedAside(const fs::path& data) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data))
        if (e.path().filename().string().starts_with("settings.db.corrupt-") &&
            !e.path().filename().string().ends_with("-wal"))
            out.push_back(e.path());
    return out;
}

// A played game whose backup holds it: the second open backs up what the first one saved.
void playedAndBackedUp(GameRun& g) {
    g.seed(playedGame);
    g.seed([](SettingsStore&) {});
}

// The menu starts from the played game: its money, the second bus on show.
void menuShowsThePlayedGame(GameRun& g) {
    ASSERT_TRUE(g.world->loadSceneNow("GameMenu"));
    g.world->runFrames(10, 1.0 / 60.0);
    auto* menu = g.world->findObjectOfType<MenuManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Keuangan::currency, 1500000);
    EXPECT_EQ(menu->ID, 2);
    EXPECT_TRUE(menu->Play->activeSelf()) << "the second bus is owned";
    EXPECT_EQ(g.world->faultCount(), 0u);
}

// Opening a pipe to read waits for a writer: the game would hang at start, saying nothing.
TEST(BadSaveFiles, APipeInPlaceOfTheFileIsLeftAloneAndTheBackupIsPlayed) {
    GameRun game;
    playedAndBackedUp(game);
    const fs::path db = game.data / "settings.db";
    const std::string backup = bytesOf(game.data / "settings.db.bak");
    fs::remove(db);
    ASSERT_EQ(::mkfifo(db.c_str(), 0600), 0);

    log::Capture cap;
    ::alarm(60);  // a hang ends the test process rather than the whole run's patience
    game.start();
    menuShowsThePlayedGame(game);
    ::alarm(0);
    EXPECT_TRUE(logged(cap, log::Level::Error,
                       "settings.db cannot be used (it is not a regular file); the "
                       "values of the backup were read"))
        << logText(cap);
    EXPECT_EQ(cap.count(log::Level::Warning) + cap.count(log::Level::Error), 1) << logText(cap);
    EXPECT_FALSE(game.settings().persistent());
    EXPECT_TRUE(fs::is_fifo(db)) << "the pipe is left where it is";
    EXPECT_EQ(bytesOf(game.data / "settings.db.bak"), backup);
    EXPECT_TRUE(movedAside(game.data).empty());
}

// Another program's sound database where ours belongs must not become a fresh install written
// into that program's file, nor replace the player's backup with an empty game.
TEST(BadSaveFiles, AnotherProgramsDatabaseIsMovedAsideWholeAndTheBackupRestored) {
    GameRun game;
    playedAndBackedUp(game);
    const fs::path db = game.data / "settings.db";
    fs::remove(db);
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other,
                               "CREATE TABLE orders (id INTEGER PRIMARY KEY, item TEXT);"
                               "INSERT INTO orders (item) VALUES ('kopi'), ('teh');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }
    const std::string theirs = bytesOf(db);

    log::Capture cap;
    game.start();
    menuShowsThePlayedGame(game);
    EXPECT_TRUE(logged(cap, log::Level::Error, "unexpected layout")) << logText(cap);
    EXPECT_TRUE(logged(cap, log::Level::Warning, "restored from the backup")) << logText(cap);
    EXPECT_TRUE(game.settings().persistent());
    game.stop();

    const auto aside = movedAside(game.data);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytesOf(aside[0]), theirs) << "the other program's file is kept as it was";
    EXPECT_EQ(game.stored().at("Currency"), "1500000");
    SettingsStore backup;  // the backup, opened as the main file, still holds the game
    const fs::path check = scratchFolder("backup");
    fs::remove_all(check);
    fs::create_directories(check);
    fs::copy_file(game.data / "settings.db.bak", check / "settings.db");
    backup.open(check);
    EXPECT_EQ(backup.getInt("Currency"), 1500000);
    backup.close();
    fs::remove_all(check);
}

// A machine that lost the main file's blocks leaves it empty beside the -wal the game was
// writing when it stopped. SQLite drops the -wal of an empty file, and the empty store that
// opens would then be backed up over the player's game.
struct EmptyFileCase {
    const char* name;
    bool young;  // the whole game is in the -wal (killed before its first close)
    bool backup;
    bool walEmptied;
    int currency;  // what the game reads afterwards
};

void PrintTo(const EmptyFileCase& c, std::ostream* os) {
    *os << c.name;
}

class EmptyFileBesideItsWal : public ::testing::TestWithParam<EmptyFileCase> {};

TEST_P(EmptyFileBesideItsWal, TheWalOrTheBackupIsPlayedAndTheBackupKept) {
    const EmptyFileCase& c = GetParam();
    GameRun game;
    const fs::path db = game.data / "settings.db";
    const fs::path wal = game.data / "settings.db-wal";
    if (c.backup) playedAndBackedUp(game);
    {
        // The files as a kill leaves them: copied while the store still has them open.
        SettingsStore s;
        ASSERT_TRUE(s.open(game.data));
        if (c.young) playedGame(s);
        s.setInt("Currency", 1700000);
        fs::copy_file(wal, game.data / "wal-at-kill");
        s.close();
    }
    const std::string backup = c.backup ? bytesOf(game.data / "settings.db.bak") : "";
    fs::remove(wal);
    fs::rename(game.data / "wal-at-kill", wal);
    if (c.walEmptied) fs::resize_file(wal, 0);
    fs::resize_file(db, 0);
    const std::string walBytes = bytesOf(wal);

    log::Capture cap;
    game.start();
    ASSERT_TRUE(game.world->loadSceneNow("GameMenu"));
    game.world->runFrames(10, 1.0 / 60.0);
    EXPECT_EQ(Keuangan::currency, c.currency) << logText(cap);
    EXPECT_EQ(game.settings().getInt("Car2"), 3) << "the bus bought is still owned";
    EXPECT_TRUE(game.settings().persistent());
    EXPECT_EQ(cap.count(log::Level::Warning) + cap.count(log::Level::Error), 2) << logText(cap);
    game.stop();

    if (c.backup) {
        EXPECT_EQ(bytesOf(game.data / "settings.db.bak"), backup) << "the backup was replaced";
    }
    const auto aside = movedAside(game.data);
    ASSERT_EQ(aside.size(), 1u) << "the empty file and its -wal are kept aside";
    EXPECT_EQ(bytesOf(fs::path(aside[0].string() + "-wal")), walBytes);
    EXPECT_EQ(game.stored().at("Currency"), std::to_string(c.currency));
}

const EmptyFileCase kEmptyFileCases[] = {
    {"YoungGameWholeInTheWal", true, false, false, 1700000},
    {"OnlyTheLastChangesInTheWal", false, true, false, 1500000},
    {"EmptyWal", false, true, true, 1500000},
};

INSTANTIATE_TEST_SUITE_P(Cases, EmptyFileBesideItsWal, ::testing::ValuesIn(kEmptyFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ak::test
