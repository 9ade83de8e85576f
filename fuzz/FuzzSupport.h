// What every fuzz target shares: a quiet log, and a check that stops the run with a message
// when a promise of the code under test is broken (libFuzzer then saves the input).
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"

namespace ak::fuzz {

// Thousands of broken inputs a second: the console would be the bottleneck. AK_FUZZ_LOG=1 keeps
// the log, to see what a saved input does.
inline void quietLog() {
    const char* keep = std::getenv("AK_FUZZ_LOG");
    if (keep == nullptr || keep[0] != '1') log::setLevel(log::Level::Off);
}

[[noreturn]] inline void broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
    std::abort();
}

}  // namespace ak::fuzz

#define AK_FUZZ_CHECK(cond)                                         \
    do {                                                            \
        if (!(cond)) ::ak::fuzz::broken(#cond, __FILE__, __LINE__); \
    } while (0)
