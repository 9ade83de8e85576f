// Console output through spdlog; captures are kept in a small list under a mutex.
#include "platform/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace ak::log {
namespace {
// Guards g_captures and the entries_ of every registered Capture. It is not recursive, so code
// holding it must not call write() or a Capture method.
std::mutex g_mutex;
// Non-owning: a Capture adds its own address when built and removes it when destroyed.
std::vector<Capture*> g_captures;
Level g_level = Level::Message;

spdlog::logger& console() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_mt("antarkota");
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // spdlog's default level would drop debug lines; at trace, g_level alone decides what is
        // shown.
        l->set_level(spdlog::level::trace);
        return l;
    }();
    return *logger;
}
}  // namespace

void write(Level lvl, std::string_view text) {
    {
        // Captures are fed before the level test, so they also get lines the console hides. The
        // lock ends with this block, before any console output.
        std::lock_guard<std::mutex> lock(g_mutex);
        for (Capture* c : g_captures) c->entries_.push_back({lvl, std::string(text)});
    }
    // Levels compare by number: with g_level at Warning (2), Message (1) stops here and Error (3)
    // passes. A threshold of Off (4) stops all four real levels.
    if (lvl < g_level || lvl == Level::Off) return;
    switch (lvl) {
        case Level::Debug:
            // Passed as an argument, so braces in the text print as they are.
            console().debug("{}", text);
            break;
        case Level::Message:
            console().info("{}", text);
            break;
        case Level::Warning:
            console().warn("{}", text);
            break;
        case Level::Error:
            console().error("{}", text);
            break;
        case Level::Off:
            break;
    }
}

void setLevel(Level l) {
    g_level = l;
}
Level level() {
    return g_level;
}

// Names match exactly, case included; out is left untouched on false.
bool parseLevel(std::string_view name, Level& out) {
    if (name == "debug")
        out = Level::Debug;
    else if (name == "message" || name == "info")
        out = Level::Message;
    else if (name == "warning" || name == "warn")
        out = Level::Warning;
    else if (name == "error")
        out = Level::Error;
    else if (name == "off")
        out = Level::Off;
    else
        return false;
    return true;
}

Capture::Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captures.push_back(this);
}

Capture::~Capture() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

std::vector<Entry> Capture::entries() const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return entries_;
}

bool Capture::contains(std::string_view text) const {
    // Takes no lock here, because countContaining locks g_mutex itself.
    return countContaining(text) > 0;
}

int Capture::countContaining(std::string_view text) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        // Counts entries, not occurrences; an empty text matches every entry.
        return e.text.find(text) != std::string::npos;
    }));
}

int Capture::count(Level l) const {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == l; }));
}

void Capture::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    entries_.clear();
}

}  // namespace ak::log
