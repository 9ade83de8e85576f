// Helpers for the settings tests: scratch folders, raw looks at the file, and child processes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace ak::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed (permissions restored) at the end.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "ak-settings-XXXXXX").string();
        root_ = mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
    }
    ~ScratchDir() {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& root() const { return root_; }
    fs::path data() const { return root_ / "data"; }
    fs::path db() const { return data() / "settings.db"; }

private:
    fs::path root_;
};

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Files in `dir` whose names start with `prefix`.
inline std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path());
    return found;
}

// "ok", or what PRAGMA integrity_check (or opening) reports, on a file opened read-only.
inline std::string integrityOf(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        result = "cannot open: " + std::string(sqlite3_errmsg(db));
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK) {
            result = sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                if (!result.empty()) result += "; ";
                result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            }
            if (result.empty()) result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// The SQLite type of a stored value ("integer", "text", ...), "absent", or "error: ..." (the
// store holds its file locked while open: close it first).
inline std::string storedTypeOf(const fs::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    std::string type = "absent";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT typeof(value) FROM settings WHERE key = ?1", -1, &st, nullptr) !=
            SQLITE_OK) {
        type = "error: " + std::string(sqlite3_errmsg(db));
    } else {
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW)
            type = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else if (rc != SQLITE_DONE)
            type = "error: " + std::string(sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return type;
}

// Runs `body` in a forked child and returns the text it returns (empty means it passed).
// A child that dies or exits early says so.
inline std::string inChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        const std::string text = body();
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(fds[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        text += " [child killed by signal " + std::to_string(WTERMSIG(status)) + "]";
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        text += " [child exited abnormally]";
    return text;
}

// Gives this forked process mounts of its own that never reach the host: a mount namespace of
// its own as root, else a user namespace too, mapping us to root inside it. Empty on success,
// else why it cannot be had here.
inline std::string privateMounts() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    std::string why;
    if (unshare(CLONE_NEWNS) != 0) {
        why = std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno);
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return why + "; unshare(CLONE_NEWUSER | CLONE_NEWNS): " + std::strerror(errno);
        auto put = [](const char* file, const std::string& text) {
            const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
            if (fd < 0) return false;
            const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            ::close(fd);
            return ok;
        };
        put("/proc/self/setgroups", "deny");  // absent on old kernels, needed for gid_map on new ones
        if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return why + "; cannot map the user into the new namespace: " + std::strerror(errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    return {};
}

// A tmpfs of `bytes` at `at` (created if needed); empty on success, else the reason.
inline std::string mountTmpfs(const fs::path& at, size_t bytes) {
    std::error_code ec;
    fs::create_directories(at, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (mount("ak-settings", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return "cannot mount a tmpfs on " + at.string() + ": " + std::strerror(errno);
    return {};
}

// `at` bound onto itself read-only; empty on success, else the reason.
inline std::string bindReadOnly(const fs::path& at) {
    if (mount(at.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, at.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return "cannot bind " + at.string() + " read-only: " + std::strerror(errno);
    return {};
}

// Writes zeros into `file` until the disk says it is full; false if it never does.
inline bool fillDisk(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, '\0');
    bool full = false;
    for (int i = 0; i < (1 << 20) && !full; ++i)
        full = ::write(fd, block.data(), block.size()) < static_cast<ssize_t>(block.size());
    ::close(fd);
    return full;
}

// Reads one int a kill-test child reported within `timeoutMs`; false if none came.
inline bool readReport(int fd, int& value, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    return read(fd, &value, sizeof value) == sizeof value;
}

// One round of a kill test: `child` runs in a forked process, writes an int to the descriptor it is
// given after each step it has committed, and never returns. It is killed with SIGKILL `pause`
// after the fork, or after its first report, and reaped. `last` is the last value it reported
// (-1: none); `error` says what went wrong with the round itself.
struct KillRound {
    int last = -1;
    std::string error;
};

inline KillRound killMidway(const std::function<void(int reportFd)>& child, bool afterFirstReport,
                            std::chrono::microseconds pause) {
    KillRound r;
    int fds[2];
    if (pipe(fds) != 0) return {-1, "pipe failed"};
    const pid_t pid = fork();
    if (pid < 0) return {-1, "fork failed"};
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
        _exit(9);
    }
    close(fds[1]);
    if (afterFirstReport && !readReport(fds[0], r.last, 5000)) r.error = "the child never reported";
    std::this_thread::sleep_for(pause);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (r.error.empty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        r.error = "the child ended on its own, exit code " +
                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    for (int v; readReport(fds[0], v, 0);) r.last = v;
    close(fds[0]);
    return r;
}

}  // namespace ak::test
