// Opening a web link in the player's browser: the desktop's opener (xdg-open) is started with the
// link as its one argument, straight through posix_spawn, never through a shell. Headless runs
// log the link and open nothing. Kept in the World as a service.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace ak {

class LinkOpener {
public:
    enum class Mode { Desktop, Headless };

    // program: the opener, looked up on PATH unless it holds a '/'.
    explicit LinkOpener(Mode mode = Mode::Desktop, std::string program = "xdg-open");
    ~LinkOpener();
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

    Mode mode() const { return mode_; }
    const std::string& program() const { return program_; }

    // True once the opener has been started; false (with a log line) when the link is refused,
    // the opener cannot be started, or the run is headless.
    bool open(std::string_view link);

    // Why a link would be refused, or empty. Only http and https links of printable characters
    // are opened: anything else could make the opener run a local file or read an option.
    static std::string refusal(std::string_view link);

    // Waits up to timeout for every opener started so far to end; true when none is left.
    bool waitForOpeners(std::chrono::milliseconds timeout);

private:
    void reapFinished();
    Mode mode_;
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace ak
