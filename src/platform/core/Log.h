// The engine's log: message, warning and error lines on stderr, and a capture that tests read.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace ak::log {

enum class Level { Debug = 0, Message = 1, Warning = 2, Error = 3, Off = 4 };

void write(Level level, std::string_view text);
void setLevel(Level level);
Level level();
// "debug", "message" (or "info"), "warning", "error", "off"; false if the name is unknown.
bool parseLevel(std::string_view name, Level& out);

template <typename... Args>
void debug(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Debug, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void message(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Message, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void warning(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> f, Args&&... args) {
    write(Level::Error, fmt::format(f, std::forward<Args>(args)...));
}

struct Entry {
    Level level;
    std::string text;
};

// Records every line written while it lives (whatever the console level), for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<Entry> entries() const;
    bool contains(std::string_view text) const;
    int count(Level level) const;
    int countContaining(std::string_view text) const;
    void clear();

private:
    friend void write(Level, std::string_view);
    std::vector<Entry> entries_;
};

}  // namespace ak::log
