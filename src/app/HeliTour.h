// The helicopter tour: from the menu's play button to the driving scene, a walk to the helipad,
// boarding the light helicopter, a climb past 30 m, a flight out and back of more than 300 m, a
// landing on the yard and getting out, through the controls a player has.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ak {

class World;

namespace app {

class HeliTour {
public:
    enum class State { Running, Done, Failed };
    explicit HeliTour(World& world);
    ~HeliTour();
    HeliTour(const HeliTour&) = delete;
    HeliTour& operator=(const HeliTour&) = delete;

    // Call before every frame with that frame's length.
    State step(double dt);
    State state() const;
    const std::string& failure() const;
    const std::vector<std::string>& lines() const;
    bool print = true;

    // The tour's name on the command line.
    static constexpr const char* kName = "heli";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
}  // namespace ak
