// The physics of one World: owns the Bullet world, runs one physics step per fixed step (after
// every component's fixedUpdate), delivers trigger and collision reports after the step, and
// answers ray and overlap queries. Components reach it through physicsOf(world).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/World.h"

namespace ak {

class Component;
namespace phys {
class PhysicsWorld;
}

class PhysicsSystem : public EngineSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    Vector3 gravity() const;
    void setGravity(const Vector3& g);

    // Layer matrix: whether colliders on two layers touch (and report). Takes effect at the next
    // step; contacts between layers that stop colliding end there with exit reports.
    void ignoreLayerCollision(int a, int b, bool ignore = true);
    bool getIgnoreLayerCollision(int a, int b) const;
    // The layers that `layer` collides with.
    uint32_t collisionMaskOf(int layer) const;

    // Whether queries see triggers when they do not say (true by default).
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool hit);

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Closest hit along a ray. A zero direction or a negative distance hits nothing.
    bool raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, uint32_t layerMask = layers::kDefaultRaycast,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                 uint32_t layerMask = layers::kDefaultRaycast,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray passes through (the nearest hit on each), nearest first.
    std::vector<RaycastHit> raycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = kInfinity,
                                       uint32_t layerMask = layers::kDefaultRaycast,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Closest hit on the segment from start to end.
    bool linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                  uint32_t layerMask = layers::kDefaultRaycast,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in the order they were enabled.
    std::vector<Collider*> overlapSphere(
        const Vector3& center, float radius, uint32_t layerMask = layers::kAll,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool checkSphere(const Vector3& center, float radius, uint32_t layerMask = layers::kAll,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Work that must run inside the physics step, after every fixedUpdate and before forces are
    // integrated (a vehicle turning driver input into wheel torques). Called with the step
    // length, in the order added, through World::guard with the owner. Returns a token.
    int addStepCallback(Component* owner, std::function<void(float)> fn);
    void removeStepCallback(int token);

    // Physics steps run so far.
    uint64_t stepCount() const;
    // Bodies and colliders the physics world holds now (soak counts).
    size_t bodyCount() const;
    size_t colliderCount() const;

    void fixedStep(World& world) override;
    // One step of Bullet alone on this world (none of our work around it), every body put back
    // as it was afterwards, so the game goes on unchanged. Returns the step's seconds: the
    // reference benchmarks set the game's frame beside.
    double timeBareStep(float dt);
    // Interpolated bodies show their in-between pose once the frame's fixed steps are done.
    void sampleInput(World& world) override;

    phys::PhysicsWorld& internal() { return *impl_; }

private:
    std::unique_ptr<phys::PhysicsWorld> impl_;
};

// The world's physics system, added on first use.
PhysicsSystem& physicsOf(World& world);

// Registers every physics component type and its fields under its name, for scene files.
void registerPhysicsTypes();

}  // namespace ak
