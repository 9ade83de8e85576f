// Inside the physics module only: the Bullet world and the records kept for every body,
// collider, wheel and joint. Nothing outside src/platform/physics includes this header.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/PhysicsSystem.h"

namespace ak {
class Collider;
class Rigidbody;
class WheelCollider;
class HingeJoint;
}  // namespace ak

namespace ak::phys {

inline btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 toAk(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion toAk(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(const Vector3& p, const Quaternion& q) {
    return btTransform(toBt(q), toBt(p));
}
inline bool finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

struct BodyRec;
struct ColliderRec;

enum class ObjKind : uint8_t { Body, Static, Satellite };

// The user pointer of every collision object of ours in the Bullet world.
struct ObjInfo {
    ObjKind kind = ObjKind::Static;
    BodyRec* body = nullptr;          // the body it belongs to (Body, Satellite)
    ColliderRec* collider = nullptr;  // its only collider; null for a body made of several
    uint32_t layerBits = 0;           // layers of its colliders
    uint32_t collidesWith = 0;        // layers those layers collide with
    bool trigger = false;
};

struct ColliderRec {
    uint32_t id = 0;
    Collider* collider = nullptr;
    BodyRec* body = nullptr;  // attached body, null when static
    // Triggers and concave shapes on a body get their own collision object that follows the
    // body; the other colliders of a body are parts of the body's own shape.
    bool satellite = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static or satellite
    bool objectInWorld = false;
    ObjInfo info;
    Vector3 builtScale;
    btTransform localInBody = btTransform::getIdentity();  // part or satellite: pose in the body frame
    int childIndex = -1;                                   // place in the body's compound
    bool shapeDirty = true;
    bool attachDirty = true;
    uint64_t seenVersion = 0;
    bool queued = false;  // in movedColliders
    int layer = 0;
    bool trigger = false;
    float volume = 0.0f;
    std::vector<uint64_t> pairKeys;  // reported pairs it is part of
};

struct BodyRec {
    uint32_t id = 0;
    Rigidbody* rb = nullptr;
    std::unique_ptr<btRigidBody> bt;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> empty;
    bool inWorld = false;
    bool shapeDirty = true;
    bool direct = false;  // the body's shape is its one part's shape
    ObjInfo info;
    std::vector<ColliderRec*> parts;
    std::vector<ColliderRec*> satellites;
    std::vector<WheelCollider*> wheels;
    Vector3 com;        // object local frame
    Vector3 inertia;    // principal moments, body axes
    Vector3 comScaled;  // com with the object's scale, for placing the transform
    uint64_t seenVersion = 0;
    // Inputs gathered since the last step.
    Vector3 force, torque, impulse, angularImpulse, acceleration, angularAcceleration, velocityChange,
        angularVelocityChange;
    bool wake = false;
    // Within a step.
    bool integrated = false;
    Vector3 v, w;        // velocities being solved
    Vector3 preV, preW;  // before the step, for reports
    btMatrix3x3 invInertiaWorld;
    // Interpolation between the last two steps.
    Vector3 prevPos, curPos;
    Quaternion prevRot, curRot;
    bool havePose = false;
};

struct JointRec {
    HingeJoint* joint = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    bool dirty = true;
    // What the constraint was built from, to notice changes.
    Rigidbody* builtConnected = nullptr;
    bool builtWithConnected = false;
    Vector3 builtAnchor, builtAxis;
    // For the angle: the axis in b's frame and the relative rotation at build time.
    Vector3 axisInB;
    Quaternion rel0;
    Vector3 worldAxis;
};

struct PairState {
    ColliderRec* a = nullptr;  // lower id
    ColliderRec* b = nullptr;
    bool trigger = false;
    uint64_t lastStep = 0;
};

enum class ReportKind : uint8_t { Enter, Stay, Exit };

// An exit that happened between steps (a collider went away); it holds what it names alive
// until it is delivered after the next step.
struct PendingExit {
    bool trigger = false;
    std::shared_ptr<Component> colliderA, colliderB;
    std::shared_ptr<SceneObject> objectA, bodyObjectA, objectB, bodyObjectB;
    std::shared_ptr<Component> bodyA, bodyB;
};

struct StepCallback {
    int token = 0;
    Component* owner = nullptr;
    std::function<void(float)> fn;
};

class PhysicsWorld;

// Bullet's dispatcher, knowing whose world it serves (the near callback asks it).
class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* c, PhysicsWorld* o) : btCollisionDispatcher(c), owner(o) {}
    PhysicsWorld* owner;
};

// Broadphase pairs that can never matter: two static colliders, or two parts of one body.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

class PhysicsWorld : public TransformWatcher {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    World& world;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    uint32_t layerMatrix[layers::kCount];
    bool queriesHitTriggers = true;
    uint64_t steps = 0;

    // Components come and go.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);  // shape settings
    void colliderMaterialChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyModeChanged(Rigidbody& rb);  // kinematic, constraints
    void bodyMassChanged(Rigidbody& rb);
    void addWheel(WheelCollider& w);
    void removeWheel(WheelCollider& w);
    void addJoint(HingeJoint& j);
    void removeJoint(HingeJoint& j);
    void layerMatrixChanged();

    // Brings Bullet up to date with component changes; cheap when nothing changed.
    void flush();
    // Before queries: structure, and transforms once a frame.
    void prepareQuery();
    void step(float dt);
    void interpolate();

    // Body helpers.
    btTransform bodyPoseFromTransform(const BodyRec& b) const;
    void writeBodyToTransform(BodyRec& b, const Vector3& origin, const Quaternion& rot);
    void teleportBody(BodyRec& b);
    float totalVolume(const BodyRec& b) const;
    Vector3 pointVelocity(const BodyRec* b, const Vector3& p, bool before) const;

    // Queries (PhysicsQueries.cpp). ignoreBody: rays of a body's own wheels; matrixLayer >= 0
    // filters by the layer matrix instead of the mask.
    struct RayQuery {
        Vector3 from, dir;
        float length = 0;
        uint32_t mask = layers::kAll;
        bool hitTriggers = true;
        const BodyRec* ignoreBody = nullptr;
        int matrixLayer = -1;
    };
    bool rayClosest(const RayQuery& q, RaycastHit& hit, ColliderRec** hitRec = nullptr);
    void rayAll(const RayQuery& q, std::vector<RaycastHit>& out);
    bool hitsTriggers(QueryTriggerInteraction t) const {
        return t == QueryTriggerInteraction::Collide ||
               (t == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    }
    ColliderRec* resolve(const btCollisionObject* obj, int childIndex) const;
    bool pairAllowed(const ObjInfo& a, const ObjInfo& b) const;

    int addCallback(Component* owner, std::function<void(float)> fn);
    void removeCallback(int token);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<PairFilter> pairFilter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // in the order they were enabled
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<WheelCollider*> wheels;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<StepCallback> callbacks;
    int nextCallbackToken = 1;
    uint32_t nextId = 1;
    bool structureDirty = false;
    bool wheelsDirty = true;
    bool jointsDirty = false;
    uint64_t syncedFrame = ~uint64_t(0);
    bool inStep = false;

    // Colliders whose transform or layer changed since the last sync: told by their transforms
    // (ours move too, and are let through by their versions), so a step never looks at the
    // thousands that stand still.
    void transformChanged(Transform& t) override;
    std::unordered_map<const Transform*, std::vector<ColliderRec*>> watched;
    std::vector<ColliderRec*> movedColliders;

    std::unordered_map<uint64_t, PairState> pairs;
    std::vector<PendingExit> pendingExits;
    std::unordered_set<std::string> warned;  // log lines given once
    void warnOnce(const std::string& key, const std::string& text);

private:
    // PhysicsBodies.cpp
    BodyRec* findBody(const Collider& c) const;
    void attach(ColliderRec& r);
    void detach(ColliderRec& r);
    void rebuildShape(ColliderRec& r);
    void rebuildBody(BodyRec& b);
    void placeObject(ColliderRec& r);
    void removeObject(ColliderRec& r);
    void removeBodyFromWorld(BodyRec& b);
    void updateInfo(ColliderRec& r);
    void updateBodyInfo(BodyRec& b);
    btTransform colliderWorldPose(const ColliderRec& r) const;
    btTransform poseInBody(const ColliderRec& r, const BodyRec& b) const;
    void syncFromScene();
    void syncSatellites();
    void attachWheels();
    void syncJoints();
    void buildJoint(JointRec& j);
    void dropJoint(JointRec& j);
    void integrate(float dt);
    void finishVelocities(float dt);
    void writeBack();
    // PhysicsContacts.cpp
    void endPairsOf(ColliderRec& r);
    void gatherAndReport();
    void deliverPending();

    friend struct WheelSolver;
};

// Steps the wheels of one body inside the physics step (WheelCollider.cpp).
struct WheelSolver {
    static void step(PhysicsWorld& pw, BodyRec& body, float dt);
    static void probe(PhysicsWorld& pw, BodyRec& body);  // kinematic bodies: ground contact only
};

inline uint64_t pairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

}  // namespace ak::phys
