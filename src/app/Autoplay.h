// Plays one whole drive by itself through the player's own controls: menu buttons, the walker's
// stick, the board button, pedals and wheel on the virtual axes, the route buttons and finish.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ak {

class World;

namespace app {

class AirfieldTour;
class HeliTour;
class NpcTour;

class Autoplay {
public:
    enum class State { Running, Done, Failed };
    Autoplay(World& world, std::string route);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Call before every frame with that frame's length; its inputs reach the frame it precedes.
    State step(double dt);
    State state() const;
    const std::string& failure() const;
    // Every event line printed so far, the balance line last once done.
    const std::vector<std::string>& lines() const;
    // Echo lines on stdout as they happen (the executable does; tests read lines()).
    bool print = true;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<AirfieldTour> airfield_;  // the tour "pesawat" instead of a route
    std::unique_ptr<HeliTour> heli_;          // the tour "heli"
    std::unique_ptr<NpcTour> npc_;            // the tour "npc"
};

}  // namespace app
}  // namespace ak
