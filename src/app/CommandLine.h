// The executable's command line: `antarkota --help` lists it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ak::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    std::string dataDir;   // empty: the user's data folder
    std::string scene;     // empty: the game's first scene
    int frames = -1;       // stop after N frames; -1 runs until quit
    double fixedDt = 0.0;  // > 0: step the clock exactly by this much each frame
    std::string logLevel = "message";
    std::string screenshot;  // save the last frame as PNG
    int width = 1280;
    int height = 720;
    std::string locale;      // empty: from the environment
    std::string record;      // write every frame's input here
    std::string replay;      // play recorded input back
    std::string autoplay;    // route code: play the whole drive by itself
    double soakMinutes = 0;  // > 0: the soak run of this many simulated minutes, headless
};

struct ParseResult {
    Options options;
    std::string error;  // not empty when the line could not be read
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// "antarkota 0.1", for --version.
std::string versionText();

}  // namespace ak::app
