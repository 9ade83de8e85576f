// The airfield's self-flying tour: from the garage's button to a take-off run, a climb to 100 m, a
// turn back, an approach down to the same runway, a landing and a stop, through the controls a
// player has (the throttle slider, "Horizontal", the keys "t" and "g").
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ak {

class World;

namespace app {

class AirfieldTour {
public:
    enum class State { Running, Done, Failed };
    explicit AirfieldTour(World& world);
    ~AirfieldTour();
    AirfieldTour(const AirfieldTour&) = delete;
    AirfieldTour& operator=(const AirfieldTour&) = delete;

    // Call before every frame with that frame's length.
    State step(double dt);
    State state() const;
    const std::string& failure() const;
    const std::vector<std::string>& lines() const;
    bool print = true;

    // The tour's name on the command line.
    static constexpr const char* kName = "pesawat";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
}  // namespace ak
