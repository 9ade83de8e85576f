// The soak: the autoplay drives back to back, then seeded random input through the InputSystem
// (keys, the mouse as a finger, a second finger, tilt, the on-screen controls), all at fixed
// frames, while the heap, the resident size, the live engine objects, the log and the frame
// times are watched. Headless; the executable runs it with --soak MINUTES, a test runs it short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ak {

class World;

namespace app {

// Bytes the allocator hands out now: the sanitizer's count under AddressSanitizer, else glibc's
// in-use bytes (small blocks plus mapped ones).
size_t liveHeapBytes();
// Resident bytes of the process, from /proc/self/statm (0 when it cannot be read).
size_t residentBytes();

// What the engine holds at one moment.
struct SoakSample {
    double time = 0;  // simulated seconds since the soak began
    std::string scene;
    size_t heap = 0, rss = 0;
    size_t objects = 0, components = 0;  // live scene objects and their components
    size_t bodies = 0, colliders = 0;    // in the physics world
    size_t sources = 0;                  // audio sources attached to the mixer
    int voices = 0;                      // mixer voices in use
    size_t sequences = 0, invokes = 0;   // running timed sequences, pending delayed calls
    double frameMs = 0;                  // mean wall time of a frame since the last sample
};

struct SoakLogLine {
    double time = 0;
    bool error = false;  // else a warning
    std::string text;
};

struct SoakOptions {
    double minutes = 60;  // simulated time in all (the drives count in it)
    std::vector<std::string> routes = {"satu"};
    // The drives take turns through routes until this share of the time is used; random input
    // fills the rest. At least one drive always runs.
    double driveShare = 0.5;
    uint32_t seed = 1;
    double dt = 1.0 / 60.0;
    double settleSeconds = 3;           // quiet menu frames before a between-drives sample
    size_t heapGrowthLimit = 5u << 20;  // bytes after warm-up
    size_t rssGrowthLimit = 5u << 20;   // resident bytes after warm-up
    // Each line of the report as it happens (minute lines, drives, the summary); null: quiet.
    std::function<void(const std::string&)> print;
};

struct SoakReport {
    std::vector<SoakSample> minutes;  // one a simulated minute
    // In the menu, settled: once before the first drive, then after each drive.
    std::vector<SoakSample> betweenDrives;
    SoakSample warmUp;                       // the sample after the first drive
    SoakSample end;                          // back in the menu after the random input, settled
    std::vector<std::string> drives;         // "satu: done, balance 1000000 -> 1012345" and the like
    std::vector<std::string> driveFailures;  // empty when every drive reached the paid finish
    std::vector<SoakLogLine> log;            // every warning and error line
    int errors = 0, warnings = 0;
    long long heapGrowth = 0;  // end.heap - warmUp.heap
    long long rssGrowth = 0;   // end.rss - warmUp.rss
    int sceneLoads = 0;
    double firstMinuteMs = 0, lastMinuteMs = 0, frameRatio = 0;  // after warm-up; last / first
    uint64_t frames = 0;
    double randomSeconds = 0, randomDrivingSeconds = 0;  // of the random input, in the driving scene
    int randomSceneChanges = 0;
    std::vector<std::string> problems;  // the goals that failed, in words
    bool passed() const { return problems.empty(); }
};

// Runs the soak in a world set up by setUpEngine with the game's scenes, now in the menu.
SoakReport runSoak(World& world, const SoakOptions& options);
// One "soak: minute ..." line.
std::string formatSample(std::string_view label, const SoakSample& s);

}  // namespace app
}  // namespace ak
