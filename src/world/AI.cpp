// The wandering character's watch, chase, turn and attack, each a timed sequence.
#include "world/AI.h"

#include <cmath>

#include "career/CarManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

namespace {
constexpr float kSightRange = 15.0f;   // m, eye to target
constexpr float kGiveUpRange = 15.0f;  // m, feet to target
constexpr float kBlindCone = -0.45f;   // dot with the facing, behind the NPC
constexpr float kAlertTime = 6.0f;     // s
constexpr float kTurnRange = 1.0f;     // m: stop and turn to face
// Larger than kTurnRange, so the attack can begin while the NPC is still walking: at 1.2 m it is
// still chasing yet already close enough to strike.
constexpr float kAttackRange = 1.4f;   // m
constexpr float kWindUp = 0.5f;        // s from the attack to vanishing
constexpr float kHomeRadius = 2.5f;    // m
constexpr float kLoopPeriod = 0.3f;    // s
constexpr float kTravelSpeed = 1.0f;   // m/s

// Counts the top object itself as well as everything below it, so a collider placed directly on
// the root is matched too.
bool inHierarchy(const SceneObject& o, const SceneObject& top) {
    return &o == &top || o.transform().isChildOf(top.transform());
}
}  // namespace

void AI::reflect(TypeBuilder<AI>& t) {
    t.field("objectWithAnims", &AI::objectWithAnims)
        .field("animInit", &AI::animInit)
        .field("eyeHeight", &AI::eyeHeight)
        .field("drawGizmos", &AI::drawGizmos)
        .field("TargetAIComponent", &AI::TargetAIComponent);
}

float AI::now() const {
    return world().clock().time();
}

// Sets the pace of the watch and attack loops: every frame when animInit is set, otherwise about
// three passes a second, which saves ray casts.
wait::Awaiter AI::loopWait() const {
    return animInit ? wait::nextFrame() : wait::seconds(kLoopPeriod);
}

void AI::setAnimState(int state) {
    if (Animator* a = AnimatorComponent.get()) a->setInteger("AnimState", state);
}

// The first test matters: before start() finds a seat both references are empty, and comparing
// them alone would report a match.
bool AI::targetIsPlayer() const {
    return target && target == playerTransform;
}

bool AI::targetAIEnabled() const {
    AI* other = TargetAIComponent.get();
    return other && other->isActiveAndEnabled();
}

// Runs on every enabling, so the home position is wherever the NPC stands at that moment. SpawnNPC
// comes last because it needs the agent and startPosition set above it.
void AI::onEnable() {
    myTransform = &object();
    upVec = Vector3::up();
    startPosition = transform().position();
    timeout = 0;
    searchMask = kSearchMask;
    if (!objectWithAnims) objectWithAnims = &object();
    AnimatorComponent = objectWithAnims->getComponent<Animator>();
    agent = getComponent<NavMeshAgent>();
    setAnimState(0);
    SpawnNPC();
}

void AI::start() {
    // Taken once: the seat stays the target whichever object carries the tag later.
    SceneObject* player = world().findWithTag("Player");
    CarManager* manager = player ? player->getComponent<CarManager>() : nullptr;
    carManager = manager;
    if (manager) playerObj = manager->Kursi1;
    playerTransform = playerObj;
    if (!playerTransform) {
        log::warning("AI on \"{}\": {}; the NPC stands still", object().name(),
                     !player ? "nothing is tagged \"Player\""
                     : !manager
                         ? "the object tagged \"Player\" (\"" + player->name() + "\") has no CarManager"
                         : "the player's CarManager has no Kursi1 seat");
        // Enabling has already started the watch, so it is ended here and the agent halted;
        // without a seat there is nothing to chase.
        stopAllSequences();
        if (NavMeshAgent* a = agent.get(); a && a->isOnNavMesh()) a->stop();
    }
}

// Clears old sequences first so that enabling again cannot leave two watches running. An agent
// that is absent or off the navigation mesh gets a log line and no watch at all.
void AI::SpawnNPC() {
    stopAllSequences();
    NavMeshAgent* a = agent.get();
    if (!a || !a->isOnNavMesh()) {
        log::warning("{}", kNoNavMeshLine);
        return;
    }
    spawnTime = now();
    TravelToPoint(startPosition);
    startSequence(StandWatch(), "StandWatch");
}

// Refused while an attack is unfinished, so a chase or a walk home cannot drag the NPC out of it.
// The animation is chosen last because SetSpeed asks whether the agent has a path.
void AI::TravelToPoint(const Vector3& position) {
    if (!attackFinished) return;
    NavMeshAgent* a = agent.get();
    if (!a) return;
    a->setDestination(position);
    a->resume();
    a->setSpeed(kTravelSpeed);
    SetSpeed(kTravelSpeed);
}

// Picks the animation only; the agent's own speed is set separately. Moving states need a path as
// well as a speed. The normal travel speed of 1 is not above 1, so it gives state 1, and state 2
// needs something faster. Idle waits until the attack is over, so it does not cut off the attack
// state.
void AI::SetSpeed(float speed) {
    const bool path = agent && agent->hasPath();
    if (speed > 1 && path)
        setAnimState(2);
    else if (speed > 0 && path)
        setAnimState(1);
    else if (attackFinished && attackTime < now())
        setAnimState(0);
}

void AI::SearchTarget(const Vector3&) {
    if (!attackFinished) return;
    if (targetIsPlayer() || targetAIEnabled()) {
        // The dereference is sound because an empty target can get here only if targetAIEnabled()
        // has just found the component.
        SceneObject* t = target ? target.get() : &TargetAIComponent->object();
        TravelToPoint(t->transform().position());
    } else {
        timeout = 0;
    }
}

void AI::CanSeeTarget() {
    // For the first second after spawning nothing is looked for, and the earlier visibility result
    // is left as it is.
    if (now() < spawnTime + 1) return;
    // A target that has been switched off is forgotten completely, and the player's seat is taken
    // up again on a later call.
    if ((TargetAIComponent && !TargetAIComponent->isActiveAndEnabled()) ||
        (target && !target->activeInHierarchy())) {
        target.reset();
        TargetAIComponent.reset();
        targetVisible = false;
        return;
    }
    target = playerTransform;
    // No seat to look for (no player's bus at the start): nothing to see.
    if (!target) {
        targetVisible = false;
        return;
    }
    const Vector3 eye = transform().position() + upVec * eyeHeight;
    targetPos = target->transform().position();
    targetDistance = (targetPos - eye).magnitude();
    targetDirection = (targetPos - eye).normalized();
    if (targetDistance > kSightRange) {
        sightBlocked = true;
        targetVisible = false;
        return;
    }
    hits = physicsOf(world()).raycastAll(eye, targetDirection, targetDistance, searchMask);
    sightBlocked = false;
    // The blind area starts about 117 degrees from straight ahead. It applies only when the NPC is
    // not alert: a player directly behind gives a dot product of -1 and goes unnoticed, but within
    // 6 seconds of a sighting the same position is still seen.
    if (timeout < now() && targetIsPlayer() &&
        Vector3::dot(targetDirection, transform().forward()) < kBlindCone) {
        sightBlocked = true;
        targetVisible = false;
        return;
    }
    // The seat sits inside the bus: the whole bus, from its root down, is the target's.
    const SceneObject& targetRoot = target->transform().root().object();
    // The first hit that counts decides: part of the target's hierarchy means a clear view,
    // anything else blocks it. This relies on the hits coming nearest first. The NPC's own
    // colliders are passed over because the ray starts at its eye. No hits at all also means a
    // clear view, as the ray ends at the seat.
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        const SceneObject& o = h.collider->object();
        if (inHierarchy(o, targetRoot)) {
            attackHit = h;
            break;
        }
        if (inHierarchy(o, object())) continue;
        sightBlocked = true;
        break;
    }
    if (!sightBlocked) {
        targetVisible = true;
    } else {
        if (TargetAIComponent && TargetAIComponent->attackTime > now()) timeout = now() + kAlertTime;
        targetVisible = false;
    }
}

Sequence AI::StandWatch() {
    for (;;) {
        CanSeeTarget();
        // Waits for the whole chase to finish, so watching and going home are suspended until
        // AttackTarget gives up.
        if (target && targetVisible) co_await startSequence(AttackTarget(), "AttackTarget");
        if (attackTime < now()) {
            // Beyond 2.5 m from home the NPC walks back; inside that radius it stops where it is.
            // The slack keeps it from endlessly correcting small offsets.
            if ((transform().position() - startPosition).magnitude() > kHomeRadius) {
                TravelToPoint(startPosition);
            } else {
                if (NavMeshAgent* a = agent.get()) a->stop();
                SetSpeed(0);
                if (attackFinished && attackTime < now()) setAnimState(0);
            }
        }
        co_await loopWait();
    }
}

// Chases until the target is lost, gets too far away or is attacked. Each return hands control
// back to StandWatch, which then sends the NPC home.
Sequence AI::AttackTarget() {
    for (;;) {
        if (world().clock().timeSinceLevelLoad() < 1) co_await wait::seconds(1);
        if (!target || (TargetAIComponent && !TargetAIComponent->isActiveAndEnabled())) {
            timeout = 0;
            TargetAIComponent.reset();
            co_return;
        }
        // Copied before CanSeeTarget runs, since that call may clear the target while this pass
        // still needs its position.
        const Vector3 there = target->transform().position();
        const float distance = (transform().position() - there).magnitude();
        if (targetIsPlayer()) SearchTarget(there);
        if (distance > kGiveUpRange) {
            target.reset();
            co_return;
        }
        lastVisibleTargetPosition = there;
        CanSeeTarget();
        if (targetVisible) {
            // Each sighting renews the alert. Last seen at 10 s, the player is pursued until 16 s
            // even when hidden.
            timeout = now() + kAlertTime;
            if (distance > kTurnRange) {
                SearchTarget(there);
            } else {
                // The turn runs beside this loop for up to 2 seconds, and `turning` keeps later
                // passes from restarting it each time.
                if (!turning) {
                    stopSequence("RotateTowards");
                    startSequence(RotateTowards(lastVisibleTargetPosition, 20, 2, true), "RotateTowards");
                }
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->setSpeed(0);
            }
            if (distance < kAttackRange) {
                if (attackFinished) {
                    setAnimState(3);
                    if (Animator* anim = AnimatorComponent.get()) anim->setTrigger("Attack");
                    co_await wait::seconds(kWindUp);
                    // Ends every sequence of this component, this one included.
                    object().setActive(false);
                    co_return;
                }
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->stop();
            }
        }
        // Out of sight, the NPC keeps moving while the alert lasts, then halts and drops the
        // target, which ends the chase.
        if (!targetVisible && attackFinished) {
            if (timeout > now()) {
                SetSpeed(1);
                SearchTarget(lastVisibleTargetPosition);
            } else {
                SetSpeed(0);
                if (NavMeshAgent* a = agent.get()) a->stop();
                target.reset();
                co_return;
            }
        }
        co_await loopWait();
    }
}

Sequence AI::RotateTowards(Vector3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float turnStart = now();
    SetSpeed(0);
    if (NavMeshAgent* a = agent.get()) a->stop();
    while (now() < turnStart + turnTimer && !cancelRotate) {
        turning = true;
        // In an attack the aim follows the moving target each frame; otherwise it stays on the
        // position passed in.
        Vector3 aim = position;
        if (target && attacking && (targetIsPlayer() || targetAIEnabled()))
            aim = target->transform().position();
        lastVisibleTargetPosition = aim;
        const Vector3 d = aim - transform().position();
        if (d.x == 0.0f || d.z == 0.0f) break;
        const Quaternion look = Quaternion::lookRotation({d.x, 0, d.z});
        // Closes a share of the remaining angle each frame, so the turn is quick at first and then
        // eases: with speed 20 at 60 frames a second, about a third each time.
        const Quaternion q =
            Quaternion::slerp(transform().rotation(), look, rotationSpeed * world().clock().deltaTime());
        // Keeps only the heading, so the NPC stays upright.
        transform().setRotation(Quaternion::euler(0, q.eulerAngles().y, 0));
        co_await wait::nextFrame();
    }
    // Both flags are reset so that the next turn can start and is not cancelled by an old request.
    turning = false;
    cancelRotate = false;
}

}  // namespace ak
