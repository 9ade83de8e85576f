// The navigation of one World: the mesh in use, a query on it and the crowd every agent and
// obstacle stands in. The crowd steps once a frame after the fixed steps, before `update`, and
// the agents then carry their objects to where the crowd put them.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/World.h"

namespace ak {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshData;

class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(World& world);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    // The mesh agents walk on, held for `owner`; agents and obstacles already enabled are placed
    // on it afresh. Clearing only drops the mesh that owner set.
    void setMesh(std::shared_ptr<NavMeshData> mesh, const void* owner);
    void clearMesh(const void* owner);
    const NavMeshData* mesh() const;

    // Nearest point of the mesh within the box of these half extents around p.
    bool nearestPoint(const Vector3& p, const Vector3& halfExtents, Vector3& out) const;

    void addAgent(NavMeshAgent& a);
    void removeAgent(NavMeshAgent& a);
    void addObstacle(NavMeshObstacle& o);
    void removeObstacle(NavMeshObstacle& o);
    size_t agentCount() const;

    // One crowd step of dt seconds (the frame's own step calls this).
    void step(float dt);
    void sampleInput(World& world) override;

    // For the agents: their place in the crowd, by slot.
    struct AgentShape {
        float radius, height, speed, acceleration;
        bool avoids;  // false for obstacles: they stand and are steered round
    };
    int place(const Vector3& position, const AgentShape& shape);
    void release(int slot);
    void reshape(int slot, const AgentShape& shape);
    bool moveTo(int slot, const Vector3& target, Vector3& onMesh);
    void halt(int slot);
    void teleport(int slot, const Vector3& position);
    bool failed(int slot) const;
    Vector3 position(int slot) const;
    Vector3 velocity(int slot) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The world's navigation, added on first use.
NavigationSystem& navigationOf(World& world);

// Registers the navigation components under their names, for scene files.
void registerNavigationTypes();

}  // namespace ak
