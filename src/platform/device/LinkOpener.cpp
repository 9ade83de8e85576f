// posix_spawnp with an argument vector of exactly {program, link}: whatever the link holds
// (quotes, ';', '$(...)'), no shell ever reads it.
#include "platform/device/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/core/Log.h"

// Starts an outside program to open a web link and keeps track of the processes this creates. A
// link passes through refusal, then the headless check, then posix_spawnp. The child's pid stays
// in children_ until reapFinished collects it, which happens at the next open, in waitForOpeners
// and in the destructor.
extern char** environ;

namespace ak {

LinkOpener::LinkOpener(Mode mode, std::string program) : mode_(mode), program_(std::move(program)) {}

LinkOpener::~LinkOpener() {
    // Openers hand the link to the browser and end at once; one still running is left to the
    // system rather than holding up the game's exit.
    reapFinished();
}

std::string LinkOpener::refusal(std::string_view link) {
    if (link.empty()) return "the link is empty";
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7f) return "the link holds a control character";
    auto startsWith = [&](std::string_view p) {
        if (link.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(link[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return "only http and https links are opened";
    const size_t hostAt = link.find("//") + 2;
    if (hostAt >= link.size() || link[hostAt] == '/') return "the link names no host";
    return {};
}

bool LinkOpener::open(std::string_view link) {
    reapFinished();
    if (std::string why = refusal(link); !why.empty()) {
        log::warning("Link \"{}\" not opened: {}", link, why);
        return false;
    }
    if (mode_ == Mode::Headless) {
        log::message("Link not opened (headless): {}", link);
        return false;
    }
    // argv needs writable, null-terminated strings, and a string_view promises neither, so both
    // arguments are local copies.
    std::string program = program_;
    std::string arg(link);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    if (rc != 0) {
        log::error("Link \"{}\" not opened: cannot start {} ({})", link, program_, std::strerror(rc));
        return false;
    }
    children_.push_back(pid);
    log::message("Opening link {}", link);
    return true;
}

void LinkOpener::reapFinished() {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        const pid_t r = waitpid(children_[i], &status, WNOHANG);
        // ECHILD means there is no such child left to wait for; keeping the pid would make
        // waitForOpeners run to its timeout. After an erase the next pid has moved into slot i, so
        // i stays.
        if (r == children_[i] || (r < 0 && errno == ECHILD)) {
            if (r == children_[i] && WIFEXITED(status) && WEXITSTATUS(status) != 0)
                log::warning("The link opener {} ended with status {}", program_, WEXITSTATUS(status));
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

bool LinkOpener::waitForOpeners(std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        reapFinished();
        if (children_.empty()) return true;
        // Tested after a reap, so even a zero timeout checks the children once.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace ak
