// Remembers which problems an object has already reported, so a fault seen every frame is logged
// once. A copy starts with nothing reported: a copied object's problems are its own.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "platform/core/Log.h"

namespace ak {

class LogOnce {
public:
    LogOnce() = default;
    LogOnce(const LogOnce&) {}
    LogOnce& operator=(const LogOnce&) { return *this; }

    // True the first time `key` is seen since construction or the last reset.
    bool first(std::string_view key) const { return seen_.emplace(key).second; }
    bool seen(std::string_view key) const { return seen_.count(std::string(key)) != 0; }
    void reset() { seen_.clear(); }

    template <typename... Args>
    bool warning(std::string_view key, fmt::format_string<Args...> f, Args&&... args) const {
        if (!first(key)) return false;
        log::warning(f, std::forward<Args>(args)...);
        return true;
    }
    template <typename... Args>
    bool error(std::string_view key, fmt::format_string<Args...> f, Args&&... args) const {
        if (!first(key)) return false;
        log::error(f, std::forward<Args>(args)...);
        return true;
    }
    template <typename... Args>
    bool message(std::string_view key, fmt::format_string<Args...> f, Args&&... args) const {
        if (!first(key)) return false;
        log::message(f, std::forward<Args>(args)...);
        return true;
    }

private:
    mutable std::unordered_set<std::string> seen_;
};

}  // namespace ak
