// The game's two scenes, "GameMenu" and "GamePlay", assembled in code from the generated world,
// the builders of each subsystem and the game's components.
#pragma once

#include <memory>
#include <vector>

#include "content/WorldLayout.h"
#include "platform/scene/Handle.h"

namespace ak {

class World;
class SceneObject;

// What both scenes share, made once per World: the generated layout and its pictures.
struct GameContent {
    content::WorldLayout layout;
    static GameContent& of(World& world);
};

// Registers every game component type (once per process).
void registerGameTypes();
// Registers "GameMenu", "GamePlay" and "Lapangan Terbang" with the World.
void registerGameScenes(World& world);

// The vehicle templates, in garage order (vehicle 0 first), made once per World and shared by
// both scenes; each carries the game's components on its root.
struct VehicleEntry {
    Ref<SceneObject> root;
    std::string name;
    int price = 0;
};
const std::vector<VehicleEntry>& vehicleTemplates(World& world);

}  // namespace ak
