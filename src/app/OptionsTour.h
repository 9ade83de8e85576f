// A headless tour of the options screen through the player's own controls (`--autoplay
// options`): opens it with its key, presses a choice of every row and checks that the row shows
// it and the game took it, moves a key and has a taken one refused, switches to English and back,
// and returns to the garage. Each step is logged with the time; a failed one logs FAILED.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Autoplay.h"

namespace ak {

class World;

namespace app {

class OptionsTour {
public:
    using State = Autoplay::State;
    explicit OptionsTour(World& world);
    // Call before every frame with that frame's length.
    State step(double dt);
    State state() const { return state_; }
    const std::string& failure() const { return failure_; }
    const std::vector<std::string>& lines() const { return lines_; }
    bool print = true;

private:
    struct Step {
        std::string what;                  // logged once the check holds
        std::function<void()> act;         // the player's input
        std::function<std::string()> why;  // empty when the step worked, else what went wrong
    };
    void say(const std::string& line);
    void buildSteps();

    World& world_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    int wait_ = 0;
    bool acted_ = false;
    double time_ = 0;
    State state_ = State::Running;
    std::string failure_;
    std::vector<std::string> lines_;
};

}  // namespace app
}  // namespace ak
