// A wandering character: stands at its home point, watches for the player's bus, chases it over
// the navigation mesh, plays an attack at close range and vanishes. Everything runs in three
// timed sequences started from its own operations; there is no per-frame work.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace ak {

class Animator;
class CarManager;
class NavMeshAgent;
template <typename T>
class TypeBuilder;

class AI : public Component {
public:
    Ref<SceneObject> playerObj;        // the Kursi1 seat of the player's CarManager
    Ref<SceneObject> playerTransform;  // that seat's transform: the only target the sight test sets
    Ref<CarManager> carManager;        // found on the object tagged "Player" at the first start
    Ref<AI> TargetAIComponent;         // another NPC as target; only tested and cleared here
    Ref<NavMeshAgent> agent;
    Ref<Animator> AnimatorComponent;
    Ref<SceneObject> objectWithAnims;  // carries the animator; empty: this object
    Ref<SceneObject> myTransform;
    Vector3 upVec{0, 1, 0};
    bool animInit = false;   // the loops wait a frame between passes instead of 0.3 s
    Vector3 startPosition;   // home: where the NPC stood when last enabled
    float spawnTime = 0;     // s, clock time of the last spawn
    float eyeHeight = 0.4f;  // m above the origin
    bool drawGizmos = false;
    Ref<SceneObject> target;  // what the NPC tracks; empty when lost
    bool targetVisible = false;
    Vector3 targetPos;
    float attackTime = -16;      // s; never changed here
    bool attackFinished = true;  // never changed here
    bool turning = false;
    bool cancelRotate = false;
    float targetDistance = 0;  // m, eye to target
    Vector3 targetDirection;
    std::vector<RaycastHit> hits;
    bool sightBlocked = false;
    Vector3 lastVisibleTargetPosition;
    float timeout = 0;        // s, clock time until which the NPC stays alerted
    uint32_t searchMask = 0;  // layers the sight ray hits
    RaycastHit attackHit;

    // Layers 0, 10, 11, 13 and 20: the ground and buildings, and the scene's blocking layers.
    static constexpr uint32_t kSearchMask = 1059841u;
    static constexpr const char* kNoNavMeshLine =
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC "
        "closer to navmesh.";

    static void reflect(TypeBuilder<AI>& t);

    void onEnable() override;
    void start() override;

    void SpawnNPC();
    Sequence StandWatch();
    void CanSeeTarget();
    Sequence AttackTarget();
    void SearchTarget(const Vector3& position);
    Sequence RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking);
    void TravelToPoint(const Vector3& position);
    void SetSpeed(float speed);

private:
    float now() const;
    void setAnimState(int state);
    bool targetIsPlayer() const;
    bool targetAIEnabled() const;
    wait::Awaiter loopWait() const;
    bool warnedNoPlayer_ = false;
};

}  // namespace ak
