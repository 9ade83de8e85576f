// The wandering characters' tour: the first route's drive up to its first stop, where the bus
// parks in sight of the roadside group; then it waits there while one of them walks up to the
// bus, attacks and vanishes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ak {

class World;

namespace app {

class NpcTour {
public:
    enum class State { Running, Done, Failed };
    explicit NpcTour(World& world);
    ~NpcTour();
    NpcTour(const NpcTour&) = delete;
    NpcTour& operator=(const NpcTour&) = delete;

    State step(double dt);
    State state() const;
    const std::string& failure() const;
    const std::vector<std::string>& lines() const;
    bool print = true;

    static constexpr const char* kName = "npc";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
}  // namespace ak
