// The physics step in its order, the Bullet world's set-up, layers, and the system's public face.
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/SceneObject.h"

namespace ak {

// ---- layers ----

namespace layers {
namespace {
struct Named {
    int layer;
    std::string_view name;
};
// The array size must grow with the rows. If it were larger than the list, the spare rows would be
// layer 0 with an empty name.
constexpr std::array<Named, 3> kNamed{
    {{kDefault, "Default"}, {kIgnoreRaycast, "Ignore Raycast"}, {kWater, "Water"}}};
}  // namespace

// The match is exact, including case. An unknown name gives -1, which must be checked before it is
// used as a bit number, as mask does.
int fromName(std::string_view n) {
    for (const Named& e : kNamed)
        if (e.name == n) return e.layer;
    return -1;
}

std::string_view name(int layer) {
    for (const Named& e : kNamed)
        if (e.layer == layer) return e.name;
    return {};
}

// Unknown names are skipped and the rest still count, so one known and one misspelt name give the
// single bit of the known one. An empty list gives 0, which lets no layer through.
uint32_t mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (std::string_view n : names) {
        int l = fromName(n);
        if (l < 0)
            log::warning("Layer \"{}\" has no number; left out of the mask", n);
        else
            m |= bit(l);
    }
    return m;
}
}  // namespace layers

namespace phys {

// Friction and bounce of a pair: the average of its sides, as the colliders' settings read.
static btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    // Bullet would multiply the two: 0.2 and 0.6 give 0.4 here instead of 0.12.
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
// A bounce of 1 against 0 gives 0.5, where a product would cancel it.
static btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

// Keeps out pairs that can never matter: two objects without bodies, and two parts of the same
// body. Bullet asks this when a pair is formed, so anything that can change later is left to
// nearCallback.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* i0 =
        static_cast<const ObjInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* i1 =
        static_cast<const ObjInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!i0 || !i1) return true;
    if (!i0->body && !i1->body) return false;
    return i0->body != i1->body;
}

// Checked every step, since layers, the layer matrix and kinematic flags change at run time.
static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    // Valid because the PhysicsWorld constructor sets this callback on its own Dispatcher, whose
    // owner leads back to the world.
    auto& disp = static_cast<Dispatcher&>(d);
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto* i0 = static_cast<const ObjInfo*>(o0->getUserPointer());
    auto* i1 = static_cast<const ObjInfo*>(o1->getUserPointer());
    if (!i0 || !i1 || !disp.owner->pairAllowed(*i0, *i1)) {
        // Drop what the pair had found, so that its old contacts neither push nor report.
        if (pair.m_algorithm) {
            // The algorithm's memory comes from the dispatcher, so it is destroyed by hand and
            // then handed back. The pointer must be cleared, or Bullet would go on using freed
            // memory; when it is null, Bullet makes a new algorithm if the pair is allowed again.
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// A trigger pair needs a body on either side, and a kinematic one will do. A solid pair needs a
// dynamic body's own object, so kinematic against static or against kinematic makes no contact.
bool PhysicsWorld::pairAllowed(const ObjInfo& a, const ObjInfo& b) const {
    if (a.body && a.body == b.body) return false;
    if (!(a.collidesWith & b.layerBits)) return false;
    const bool dynA = a.body && !a.body->rb->isKinematic();
    const bool dynB = b.body && !b.body->rb->isKinematic();
    if (a.trigger || b.trigger) return a.body || b.body;
    // Satellites follow their body and push others, but only a dynamic side feels contacts.
    const bool movingA = dynA && a.kind == ObjKind::Body, movingB = dynB && b.kind == ObjKind::Body;
    return movingA || movingB;
}

PhysicsWorld::PhysicsWorld(World& w) : world(w) {
    for (uint32_t& row : layerMatrix) row = layers::kAll;
    // These two are globals in Bullet and apply to every Bullet world in the process, not just
    // this one.
    gCalculateCombinedFrictionCallback = &averageFriction;
    gCalculateCombinedRestitutionCallback = &averageRestitution;
    // Each part keeps raw pointers to those made before it, so the order of creation is fixed and
    // the destructor takes them down in reverse.
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), this);
    dispatcher->setNearCallback(&nearCallback);
    broadphase = std::make_unique<btDbvtBroadphase>();
    pairFilter = std::make_unique<PairFilter>();
    broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter.get());
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                         config.get());
    // Bullet's own gravity stays at zero because integrate adds ours to the velocities; setting
    // both would pull bodies down twice.
    dynamics->setGravity(btVector3(0, 0, 0));
    // Static colliders keep their boxes until we move them; only moving things are refreshed.
    dynamics->setForceUpdateAllAabbs(false);
}

// Works from the outside in: joints before the bodies they hold, bodies before the colliders, and
// Bullet's own parts last. Components may outlive this world, so their links back to it are
// cleared on the way.
PhysicsWorld::~PhysicsWorld() {
    pendingExits.clear();
    for (auto& j : joints) {
        if (j->constraint) dynamics->removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->joint->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        removeBodyFromWorld(*b);
        b->rb->rec_ = nullptr;
        // The Bullet body points at its compound shape and has to go first.
        b->bt.reset();
        b->compound.reset();
    }
    for (auto& r : colliders) {
        removeObject(*r);
        r->collider->transform().setWatcher(nullptr);
        r->collider->rec_ = nullptr;
    }
    for (WheelCollider* w : wheels) w->registered_ = false;
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    pairFilter.reset();
    dispatcher.reset();
    config.reset();
}

// The counter only goes up, so the token of a removed callback does not come to mean a later one.
int PhysicsWorld::addCallback(Component* owner, std::function<void(float)> fn) {
    int token = nextCallbackToken++;
    callbacks.push_back({token, owner, std::move(fn)});
    return token;
}

// An unknown token does nothing, and the callbacks that remain keep their order.
void PhysicsWorld::removeCallback(int token) {
    callbacks.erase(
        std::remove_if(callbacks.begin(), callbacks.end(), [&](auto& c) { return c.token == token; }),
        callbacks.end());
}

// Run before every query. Inside a step the scene is not read again, since step has done that at
// its start; outside, it is read when syncedFrame is not the current frame.
void PhysicsWorld::prepareQuery() {
    flush();
    if (!inStep && syncedFrame != world.clock().frameCount()) syncFromScene();
}

void PhysicsWorld::integrate(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        // Cleared before any skip, so that the later passes do not take last step's values for new
        // ones.
        b.integrated = false;
        if (!b.inWorld || b.rb->isKinematic()) continue;
        btRigidBody& body = *b.bt;
        if (!body.isActive()) {
            // A sleeping body is left out altogether, gravity included, unless it was asked to
            // wake or one of its wheels has motor torque.
            bool drive = b.wake;
            for (WheelCollider* w : b.wheels) drive = drive || w->motorTorque != 0.0f;
            if (!drive) continue;
            body.activate(true);
        }
        const Rigidbody& rb = *b.rb;
        const float invMass = 1.0f / rb.mass();
        b.preV = toAk(body.getLinearVelocity());
        b.preW = toAk(body.getAngularVelocity());
        // With mass 2 and a step of 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
        // Acceleration ignores mass but is scaled by dt; a velocity change is added as it is.
        Vector3 v =
            b.preV + (b.force * invMass + b.acceleration) * dt + b.impulse * invMass + b.velocityChange;
        if (rb.useGravity()) v += gravity * dt;
        // The world inertia depends on how the body is turned now, so it is refreshed before
        // torque is applied and kept in the record.
        body.updateInertiaTensor();
        b.invInertiaWorld = body.getInvInertiaTensorWorld();
        Vector3 angular = toAk(b.invInertiaWorld * toBt(b.torque * dt + b.angularImpulse));
        Vector3 w = b.preW + angular + b.angularAcceleration * dt + b.angularVelocityChange;
        b.v = v;
        b.w = w;
        b.integrated = true;
        // Forces last for one step; left in place they would be applied again in the next.
        b.force = b.torque = b.impulse = b.angularImpulse = b.acceleration = b.angularAcceleration =
            b.velocityChange = b.angularVelocityChange = {};
        b.wake = false;
    }
}

// Shortens the spin but keeps its axis: (0, 10, 0) with a limit of 7 becomes (0, 7, 0). The test
// for zero avoids a division by zero if the limit is negative.
static Vector3 clampAngular(Vector3 w, float maxW) {
    float m = w.magnitude();
    return m > maxW && m > 0.0f ? w * (maxW / m) : w;
}

// The axes are those of the world, not of the body, since both vectors are in world space.
static void applyFreeze(uint32_t bits, Vector3& v, Vector3& w) {
    if (bits & freeze::kPositionX) v.x = 0;
    if (bits & freeze::kPositionY) v.y = 0;
    if (bits & freeze::kPositionZ) v.z = 0;
    if (bits & freeze::kRotationX) w.x = 0;
    if (bits & freeze::kRotationY) w.y = 0;
    if (bits & freeze::kRotationZ) w.z = 0;
}

void PhysicsWorld::finishVelocities(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.integrated) continue;
        const Rigidbody& rb = *b.rb;
        // With drag 0.5 and dt 0.02 the factor is 0.99. With drag 60 it would be -0.2, and the
        // floor at zero stops the body instead of throwing it backwards.
        Vector3 v = b.v * std::max(0.0f, 1.0f - rb.drag() * dt);
        Vector3 w = b.w * std::max(0.0f, 1.0f - rb.angularDrag() * dt);
        w = clampAngular(w, rb.maxAngularVelocity());
        // Comes after drag and the clamp, so a frozen axis goes to Bullet as exactly zero.
        applyFreeze(rb.constraints(), v, w);
        b.bt->setLinearVelocity(toBt(v));
        b.bt->setAngularVelocity(toBt(w));
    }
}

// Runs one fixed step: scene in, callbacks, joints, forces, wheels, Bullet, then results out and
// reports. Each stage reads what the one before it left, so the order matters.
void PhysicsWorld::step(float dt) {
    inStep = true;
    syncFromScene();
    // Goes by index and copies the entry, because a callback may add others and make the vector
    // move its storage. The size is read anew each time, so one added now still runs in this step.
    for (size_t i = 0; i < callbacks.size(); ++i) {
        StepCallback cb = callbacks[i];
        world.guard(cb.owner, Phase::FixedUpdate, [&] { cb.fn(dt); });
    }
    flush();
    syncJoints();
    for (auto& jp : joints) {
        JointRec& j = *jp;
        if (!j.constraint) continue;
        HingeJoint& h = *j.joint;
        // Limits are in degrees here and in radians in Bullet. With limits off, a lower bound of 1
        // above an upper bound of -1 is how Bullet marks a hinge that turns freely.
        if (h.useLimits)
            j.constraint->setLimit(h.minAngle * kDeg2Rad, h.maxAngle * kDeg2Rad);
        else
            j.constraint->setLimit(1.0f, -1.0f);
        // Bullet wants the largest impulse per step, hence force times dt: 100 at 0.02 is 2. A
        // negative force counts as none.
        j.constraint->enableAngularMotor(h.useMotor, h.motorTargetVelocity * kDeg2Rad,
                                         std::max(0.0f, h.motorForce) * dt);
        // A sleeping body would not answer the motor, and integrate skips it, so the body is woken
        // before that call.
        if (h.useMotor) j.a->bt->activate(true);
    }
    integrate(dt);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.wheels.empty() || !b.inWorld) continue;
        // Bodies moving under forces get the full wheel step and kinematic ones only the probe. A
        // sleeping body gets neither.
        if (b.integrated)
            WheelSolver::step(*this, b, dt);
        else if (b.rb->isKinematic())
            WheelSolver::probe(*this, b);
    }
    finishVelocities(dt);
    // Zero substeps make Bullet advance by exactly dt in one go, without its own time accumulator
    // or interpolation.
    dynamics->stepSimulation(dt, 0, dt);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.integrated) continue;
        const Rigidbody& rb = *b.rb;
        // Contacts and joints solved inside Bullet can spin a body past its limit again, so the
        // clamp is repeated.
        btVector3 w = b.bt->getAngularVelocity();
        if (w.length() > rb.maxAngularVelocity())
            b.bt->setAngularVelocity(toBt(clampAngular(toAk(w), rb.maxAngularVelocity())));
    }
    writeBack();
    // Counted before the reports go out, so code that runs from them sees a stepCount that
    // includes this step. inStep also stays set until they are done.
    ++steps;
    deliverPending();
    gatherAndReport();
    inStep = false;
}

}  // namespace phys

// ---- the system ----

PhysicsSystem::PhysicsSystem(World& world) : impl_(std::make_unique<phys::PhysicsWorld>(world)) {}
PhysicsSystem::~PhysicsSystem() = default;

Vector3 PhysicsSystem::gravity() const {
    return impl_->gravity;
}

void PhysicsSystem::setGravity(const Vector3& g) {
    // A bad value is refused whole and the old gravity kept, since it would otherwise spread to
    // each body's velocity through integrate.
    if (!phys::finite(g)) {
        log::warning("Gravity is not a number; kept ({}, {}, {})", impl_->gravity.x, impl_->gravity.y,
                     impl_->gravity.z);
        return;
    }
    impl_->gravity = g;
    // Sleeping bodies are skipped by integrate and would hang where they are under the new
    // gravity, so they are woken.
    for (auto& b : impl_->bodies)
        if (b->bt && !b->rb->isKinematic()) b->bt->activate(true);
}

static bool layerInRange(int l) {
    return l >= 0 && l < layers::kCount;
}

// Both halves of the matrix are written so that it stays symmetric: ignoring 8 and 9 clears bit 9
// in row 8 and bit 8 in row 9. The same layer given twice simply sets one bit again.
void PhysicsSystem::ignoreLayerCollision(int a, int b, bool ignore) {
    if (!layerInRange(a) || !layerInRange(b)) {
        log::warning("Layer collision {} / {}: layers are 0 to 31; nothing changed", a, b);
        return;
    }
    auto set = [&](int r, int c) {
        if (ignore)
            impl_->layerMatrix[r] &= ~layers::bit(c);
        else
            impl_->layerMatrix[r] |= layers::bit(c);
    };
    set(a, b);
    set(b, a);
    impl_->layerMatrixChanged();
}

bool PhysicsSystem::getIgnoreLayerCollision(int a, int b) const {
    // A layer out of range counts as not ignored here, whereas collisionMaskOf gives it a mask
    // that collides with nothing.
    if (!layerInRange(a) || !layerInRange(b)) return false;
    return !(impl_->layerMatrix[a] & layers::bit(b));
}

uint32_t PhysicsSystem::collisionMaskOf(int layer) const {
    return layerInRange(layer) ? impl_->layerMatrix[layer] : 0u;
}

bool PhysicsSystem::queriesHitTriggers() const {
    return impl_->queriesHitTriggers;
}
void PhysicsSystem::setQueriesHitTriggers(bool hit) {
    impl_->queriesHitTriggers = hit;
}

// Keep the token, as removeStepCallback needs it. The owner is the component that step names to
// the world's guard around each call.
int PhysicsSystem::addStepCallback(Component* owner, std::function<void(float)> fn) {
    return impl_->addCallback(owner, std::move(fn));
}
void PhysicsSystem::removeStepCallback(int token) {
    impl_->removeCallback(token);
}

uint64_t PhysicsSystem::stepCount() const {
    return impl_->steps;
}
// Counts records, including bodies that are not in the Bullet world at the moment.
size_t PhysicsSystem::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsSystem::colliderCount() const {
    return impl_->colliders.size();
}

void PhysicsSystem::fixedStep(World& world) {
    impl_->step(world.clock().fixedDeltaTime());
}

// Times Bullet's part of a step alone, without callbacks, wheels, write-back or reports, then puts
// the bodies back so that the trial does not move the scene.
double PhysicsSystem::timeBareStep(float dt) {
    btDiscreteDynamicsWorld& dw = *impl_->dynamics;
    struct Saved {
        btRigidBody* body;
        btTransform pose, interpolated;
        btVector3 v, w;
        int activation;
        btScalar sleepTime;
    };
    std::vector<Saved> saved;
    for (int i = 0; i < dw.getNumCollisionObjects(); ++i)
        if (btRigidBody* b = btRigidBody::upcast(dw.getCollisionObjectArray()[i]); b && !b->isStaticObject())
            saved.push_back({b, b->getWorldTransform(), b->getInterpolationWorldTransform(),
                             b->getLinearVelocity(), b->getAngularVelocity(), b->getActivationState(),
                             b->getDeactivationTime()});
    // The clock covers the simulation call only; saving and restoring stay outside it.
    const auto t0 = std::chrono::steady_clock::now();
    dw.stepSimulation(dt, 0, dt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (const Saved& s : saved) {
        s.body->setWorldTransform(s.pose);
        s.body->setInterpolationWorldTransform(s.interpolated);
        s.body->setLinearVelocity(s.v);
        s.body->setAngularVelocity(s.w);
        // The forced form is needed because setActivationState refuses to leave the states that
        // disable sleeping or simulation.
        s.body->forceActivationState(s.activation);
        s.body->setDeactivationTime(s.sleepTime);
        // Bullet's broadphase still holds the box of the trial pose, so it is brought back in line
        // once the old pose is set.
        dw.updateSingleAabb(s.body);
    }
    return seconds;
}

// Uses the input phase only as a moment in the frame to run interpolate; no input is read.
void PhysicsSystem::sampleInput(World&) {
    impl_->interpolate();
}

// The first call for a world creates its system and later calls return the same one. The world
// owns it, so the reference must not be kept beyond the world's life.
PhysicsSystem& physicsOf(World& world) {
    if (PhysicsSystem* s = world.system<PhysicsSystem>()) return *s;
    return world.addSystem(std::make_unique<PhysicsSystem>(world));
}

}  // namespace ak
