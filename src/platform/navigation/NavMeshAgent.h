// A mover on the navigation mesh: placed on the mesh where its object stands when enabled, it
// walks to a destination on the crowd (steering round other agents and obstacles) and carries
// its object along, turning it to face the way it walks.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace ak {

template <typename T>
class TypeBuilder;
class NavigationSystem;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;             // m/s, top speed
    float acceleration = 8.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees/s the object turns toward its walk
    float stoppingDistance = 0.0f;  // m short of the destination that counts as there
    float radius = 0.3f;            // m
    float height = 1.8f;            // m

    static void reflect(TypeBuilder<NavMeshAgent>& t);

    // Whether the agent stands on the mesh (placed when enabled, or when a mesh arrives).
    bool isOnNavMesh() const { return slot_ >= 0; }
    // Heads for the nearest point of the mesh to `target`; false when it is off the mesh or
    // nothing of the mesh lies near the target. A stopped agent keeps still until resumed.
    bool setDestination(const Vector3& target);
    void stop();
    void resume();
    bool isStopped() const { return stopped_; }
    void setSpeed(float metresPerSecond);
    // A destination is set, reachable, and not yet reached.
    bool hasPath() const { return hasPath_; }
    const Vector3& destination() const { return destination_; }
    float remainingDistance() const;
    Vector3 velocity() const;
    // Puts the agent at the nearest point of the mesh to `position`, dropping its path.
    bool warp(const Vector3& position);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavigationSystem;
    void placed(int slot);
    void beforeCrowd(NavigationSystem& nav);
    void afterCrowd(NavigationSystem& nav, float dt);
    void pushParams();

    int slot_ = -1;
    bool registered_ = false;
    bool stopped_ = false;
    bool hasPath_ = false;
    bool hasDestination_ = false;
    Vector3 destination_;
    Vector3 written_;  // where the agent last put its object
};

}  // namespace ak
