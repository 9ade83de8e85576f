// What a headless run of the game leaves on the disk: its save in the data folder it was given,
// named however the player wrote it, and nothing anywhere else (no sound server's client folders
// in the home, temporary or runtime folder).
#include <spawn.h>
#include <sys/wait.h>

#include <set>

#include "GameRun.h"

extern char** environ;

namespace ak::test {
namespace {

std::set<std::string> everythingUnder(const fs::path& root) {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(e.path(), root).string());
    return out;
}

// The game run headless for a few frames with its own home, temporary and runtime folders.
int runGame(const fs::path& root, const std::string& dataDir) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (!v.starts_with("HOME=") && !v.starts_with("TMPDIR=") && !v.starts_with("XDG_"))
            env.emplace_back(v);
    }
    env.push_back("HOME=" + (root / "home").string());
    env.push_back("TMPDIR=" + (root / "tmp").string());
    env.push_back("XDG_RUNTIME_DIR=" + (root / "run").string());
    std::vector<std::string> args = {AK_GAME_EXECUTABLE, "--headless", "--frames", "30",
                                     "--data-dir",       dataDir};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(StrayFiles, AHeadlessRunWritesItsSaveWhereTheDataFolderPointsAndNothingElse) {
    const fs::path root = scratchFolder("stray");
    fs::remove_all(root);
    for (const char* d : {"home", "tmp", "run", "games"}) fs::create_directories(root / d);
    fs::permissions(root / "run", fs::perms::owner_all);

    ASSERT_EQ(runGame(root, (root / "games" / "a" / ".." / "b").string()), 0);
    EXPECT_EQ(everythingUnder(root / "games"),
              (std::set<std::string>{"b", "b/settings.db", "b/settings.db.bak"}))
        << "the folder the path names, and no stray 'a' beside it";
    for (const char* d : {"home", "tmp", "run"}) EXPECT_TRUE(everythingUnder(root / d).empty()) << d;
    fs::remove_all(root);
}

}  // namespace
}  // namespace ak::test
