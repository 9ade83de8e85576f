// Trigger and collision reports: the step's contacts are gathered from Bullet's manifolds once
// the step is done, compared with the last step's, and delivered as enter, stay and exit to both
// colliders' objects and to their bodies' objects.
#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/SceneObject.h"

namespace ak::phys {

namespace {

// Solid contacts count from the step Bullet first keeps a point for them (it solves contacts a
// little ahead of the touch, so the velocity before that step is the one of the impact) until
// the surfaces are 2 cm apart. Triggers count only while the shapes overlap.
constexpr float kTouching = 0.02f;

struct RawContact {
    uint64_t key;
    ColliderRec* a;  // lower id
    ColliderRec* b;
    bool trigger;
    Vector3 point;
    Vector3 normal;  // toward a
    float separation;
    float impulse;
};

// Everything a report needs, taken before any game code runs: callbacks may remove colliders,
// and the records with them.
struct Report {
    ReportKind kind;
    bool trigger;
    Collider* colliderA;
    Collider* colliderB;
    Rigidbody* bodyA;
    Rigidbody* bodyB;
    Vector3 relativeVelocity;  // a minus b
    Vector3 impulseOnA;
    size_t firstPoint = 0, pointCount = 0;
};

struct ReportPoint {
    Vector3 point, normal;
    float separation;
};

void call(Component& c, ReportKind kind, bool trigger, Collider& other, const Collision& col) {
    if (trigger) {
        switch (kind) {
            case ReportKind::Enter:
                c.onTriggerEnter(other);
                break;
            case ReportKind::Stay:
                c.onTriggerStay(other);
                break;
            case ReportKind::Exit:
                c.onTriggerExit(other);
                break;
        }
    } else {
        switch (kind) {
            case ReportKind::Enter:
                c.onCollisionEnter(col);
                break;
            case ReportKind::Stay:
                c.onCollisionStay(col);
                break;
            case ReportKind::Exit:
                c.onCollisionExit(col);
                break;
        }
    }
}

// To the components of the collider's object, then of its body's object when that differs.
void deliverSide(World& world, SceneObject& object, SceneObject* bodyObject, ReportKind kind, bool trigger,
                 Collider& other, const Collision& col) {
    auto run = [&](SceneObject& o) {
        // By index: a callback may add components (they are called too); none goes before the
        // end of the frame.
        for (size_t i = 0; i < o.components().size(); ++i) {
            Component* c = o.components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            world.guard(c, Phase::Callback, [&] { call(*c, kind, trigger, other, col); });
        }
    };
    run(object);
    if (bodyObject && bodyObject != &object) run(*bodyObject);
}

void fillCollision(Collision& col, Collider* other, Rigidbody* otherBody, const Vector3& relVel,
                   const Vector3& impulse) {
    col.collider = other;
    col.rigidbody = otherBody;
    col.gameObject = otherBody ? &otherBody->object() : (other ? &other->object() : nullptr);
    col.relativeVelocity = relVel;
    col.impulse = impulse;
    col.contacts.clear();
}

}  // namespace

void PhysicsWorld::endPairsOf(ColliderRec& r) {
    for (uint64_t key : r.pairKeys) {
        auto it = pairs.find(key);
        if (it == pairs.end()) continue;
        PairState& p = it->second;
        ColliderRec* other = p.a == &r ? p.b : p.a;
        other->pairKeys.erase(std::remove(other->pairKeys.begin(), other->pairKeys.end(), key),
                              other->pairKeys.end());
        PendingExit e;
        e.trigger = p.trigger;
        auto side = [](ColliderRec* c, std::shared_ptr<Component>& col, std::shared_ptr<SceneObject>& obj,
                       std::shared_ptr<SceneObject>& bodyObj, std::shared_ptr<Component>& body) {
            col = c->collider->shared_from_this();
            obj = c->collider->object().shared_from_this();
            if (c->body) {
                body = c->body->rb->shared_from_this();
                bodyObj = c->body->rb->object().shared_from_this();
            }
        };
        side(p.a, e.colliderA, e.objectA, e.bodyObjectA, e.bodyA);
        side(p.b, e.colliderB, e.objectB, e.bodyObjectB, e.bodyB);
        pendingExits.push_back(std::move(e));
        pairs.erase(it);
    }
    r.pairKeys.clear();
}

void PhysicsWorld::deliverPending() {
    if (pendingExits.empty()) return;
    std::vector<PendingExit> list;
    list.swap(pendingExits);
    Collision col;
    for (PendingExit& e : list) {
        auto* a = static_cast<Collider*>(e.colliderA.get());
        auto* b = static_cast<Collider*>(e.colliderB.get());
        auto* ra = static_cast<Rigidbody*>(e.bodyA.get());
        auto* rb = static_cast<Rigidbody*>(e.bodyB.get());
        fillCollision(col, b, rb, {}, {});
        deliverSide(world, *e.objectA, e.bodyObjectA.get(), ReportKind::Exit, e.trigger, *b, col);
        fillCollision(col, a, ra, {}, {});
        deliverSide(world, *e.objectB, e.bodyObjectB.get(), ReportKind::Exit, e.trigger, *a, col);
    }
}

void PhysicsWorld::gatherAndReport() {
    thread_local std::vector<RawContact> raw;
    raw.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->getUserPointer() || !o1->getUserPointer()) continue;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            ColliderRec* c0 = resolve(o0, p.m_index0);
            ColliderRec* c1 = resolve(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->trigger || c1->trigger;
            const float d = p.getDistance();
            if (d > (trigger ? 0.0f : kTouching)) continue;
            // Parts of one body may sit on different layers; the matrix is per collider pair.
            if (!(layerMatrix[c0->layer] & layers::bit(c1->layer))) continue;
            // Bullet's normal points from body1 toward body0.
            Vector3 n01 = toAk(p.m_normalWorldOnB);
            const bool swap = c0->id > c1->id;
            RawContact rc;
            rc.key = pairKey(c0->id, c1->id);
            rc.a = swap ? c1 : c0;
            rc.b = swap ? c0 : c1;
            rc.trigger = trigger;
            rc.point = (toAk(p.getPositionWorldOnA()) + toAk(p.getPositionWorldOnB())) * 0.5f;
            rc.normal = swap ? -n01 : n01;
            rc.separation = d;
            rc.impulse = p.getAppliedImpulse();
            raw.push_back(rc);
        }
    }
    std::stable_sort(raw.begin(), raw.end(),
                     [](const RawContact& x, const RawContact& y) { return x.key < y.key; });

    thread_local std::vector<Report> reports;
    thread_local std::vector<ReportPoint> points;
    reports.clear();
    points.clear();
    auto addReport = [&](ReportKind kind, bool trigger, ColliderRec* a, ColliderRec* b) -> Report& {
        Report r;
        r.kind = kind;
        r.trigger = trigger;
        r.colliderA = a->collider;
        r.colliderB = b->collider;
        r.bodyA = a->body ? a->body->rb : nullptr;
        r.bodyB = b->body ? b->body->rb : nullptr;
        r.firstPoint = points.size();
        reports.push_back(r);
        return reports.back();
    };

    for (size_t i = 0; i < raw.size();) {
        size_t j = i;
        while (j < raw.size() && raw[j].key == raw[i].key) ++j;
        const RawContact& first = raw[i];
        auto it = pairs.find(first.key);
        ReportKind kind = ReportKind::Stay;
        if (it != pairs.end() && it->second.trigger != first.trigger) {
            // A collider turned into a trigger (or back) while touching: one contact ends, another begins.
            addReport(ReportKind::Exit, it->second.trigger, first.a, first.b);
            it->second.trigger = first.trigger;
            kind = ReportKind::Enter;
        } else if (it == pairs.end()) {
            it = pairs.emplace(first.key, PairState{first.a, first.b, first.trigger, steps}).first;
            first.a->pairKeys.push_back(first.key);
            first.b->pairKeys.push_back(first.key);
            kind = ReportKind::Enter;
        }
        it->second.lastStep = steps;
        Report& r = addReport(kind, first.trigger, first.a, first.b);
        if (!first.trigger) {
            BodyRec* ba = first.a->body;
            BodyRec* bb = first.b->body;
            r.relativeVelocity = pointVelocity(ba, first.point, true) - pointVelocity(bb, first.point, true);
            for (size_t k = i; k < j; ++k) {
                points.push_back({raw[k].point, raw[k].normal, raw[k].separation});
                r.impulseOnA += raw[k].normal * raw[k].impulse;
            }
            r.pointCount = points.size() - r.firstPoint;
        }
        i = j;
    }
    // Pairs not seen in this step have ended.
    thread_local std::vector<uint64_t> ended;
    ended.clear();
    for (auto& [key, p] : pairs)
        if (p.lastStep != steps) ended.push_back(key);
    std::sort(ended.begin(), ended.end());
    for (uint64_t key : ended) {
        PairState p = pairs[key];
        addReport(ReportKind::Exit, p.trigger, p.a, p.b);
        for (ColliderRec* c : {p.a, p.b})
            c->pairKeys.erase(std::remove(c->pairKeys.begin(), c->pairKeys.end(), key), c->pairKeys.end());
        pairs.erase(key);
    }
    if (reports.empty()) return;

    // Game code runs from here on: work on copies, the thread-local lists may not be reused.
    std::vector<Report> todo;
    todo.swap(reports);
    std::vector<ReportPoint> pts;
    pts.swap(points);
    Collision col;
    for (const Report& r : todo) {
        SceneObject& objA = r.colliderA->object();
        SceneObject& objB = r.colliderB->object();
        fillCollision(col, r.colliderB, r.bodyB, r.relativeVelocity, r.impulseOnA);
        for (size_t k = 0; k < r.pointCount; ++k) {
            const ReportPoint& p = pts[r.firstPoint + k];
            col.contacts.push_back({p.point, p.normal, p.separation, r.colliderA, r.colliderB});
        }
        deliverSide(world, objA, r.bodyA ? &r.bodyA->object() : nullptr, r.kind, r.trigger, *r.colliderB,
                    col);
        fillCollision(col, r.colliderA, r.bodyA, -r.relativeVelocity, -r.impulseOnA);
        for (size_t k = 0; k < r.pointCount; ++k) {
            const ReportPoint& p = pts[r.firstPoint + k];
            col.contacts.push_back({p.point, -p.normal, p.separation, r.colliderB, r.colliderA});
        }
        deliverSide(world, objB, r.bodyB ? &r.bodyB->object() : nullptr, r.kind, r.trigger, *r.colliderA,
                    col);
    }
    // Hand the buffers back for the next step.
    if (reports.empty()) {
        todo.clear();
        reports.swap(todo);
    }
    if (points.empty()) {
        pts.clear();
        points.swap(pts);
    }
}

}  // namespace ak::phys
