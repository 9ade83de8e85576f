// Groups of wandering characters: jointed figures with a navigation agent, the animator that
// shows "AnimState" (0 idle, 1 walk, 2 run, 3 attack; trigger "Attack") and the AI that drives them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace ak {

namespace content {
struct WorldLayout;
}
class AnimatorController;
class NavMeshData;
struct NavBuildStats;
class SceneObject;
class World;

namespace wanderers {

// The figures' state machine over the human clips, shared by every figure.
std::shared_ptr<AnimatorController> controller();

struct GroupLook {
    int count = 4;
    uint32_t seed = 1;    // colours and places within the group
    float spread = 2.5f;  // m, how far the figures stand from the group's home
    bool body = true;     // meshes on the joints; off for tests that only simulate
};

// A group standing round `home`, every figure facing `heading` degrees. Each figure's object is
// on layer 0 with a trigger body, so other figures' sight rays stop at it.
std::vector<SceneObject*> buildGroup(World& world, const std::string& name, const Vector3& home,
                                     float heading, const GroupLook& look = {});

// Where a group lives: the figures stand round `at`, facing `heading`.
struct Home {
    std::string name;
    Vector3 at;
    float heading = 0;
    int count = 4;
};

// The driving scene's homes: by the towns of the first two routes, and on the open road behind
// the first route's first stop (where a bus that stops is in plain sight).
std::vector<Home> drivingSceneHomes(const content::WorldLayout& layout);
constexpr const char* kRoadGroup = "Wanderers road";

struct Population {
    std::vector<SceneObject*> figures;
    int tiles = 0;
    double buildMilliseconds = 0;
};

// The navigation mesh round the homes, from the static colliders under the roots.
std::shared_ptr<NavMeshData> buildMesh(const std::vector<const SceneObject*>& roots,
                                       const std::vector<Home>& homes, NavBuildStats* stats = nullptr);

// That mesh, held by a
// "NavMesh" object made first; then the groups, each figure put on the mesh where it stands.
Population populate(World& world, const std::vector<const SceneObject*>& roots,
                    const std::vector<Home>& homes);

}  // namespace wanderers
}  // namespace ak
