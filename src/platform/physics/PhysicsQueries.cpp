// Ray, segment and sphere queries against the colliders, filtered per collider by layer mask
// and trigger flag.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace ak {

namespace phys {

namespace {

// Long enough for any world we build; Bullet works on segments, not half-lines.
constexpr float kLongestRay = 1.0e5f;

class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    RayCallback(const PhysicsWorld& pw, const PhysicsWorld::RayQuery& q, bool all)
        : pw_(pw), q_(q), all_(all), mask_(q.matrixLayer >= 0 ? pw.layerMatrix[q.matrixLayer] : q.mask) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
        if (!info) return false;
        if (q_.ignoreBody && info->body == q_.ignoreBody) return false;
        if (!(info->layerBits & mask_)) return false;
        return !(info->trigger && !q_.hitTriggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = pw_.resolve(r.m_collisionObject, index);
        if (!c || !(layers::bit(c->layer) & mask_) || (c->trigger && !q_.hitTriggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        const bool isChild = c->childIndex >= 0 && c->body && !c->satellite;
        Hit hit{c, r.m_hitFraction, toAk(n).normalized(), isChild ? -1 : index};
        if (all_) {
            auto it = nearest.find(c->id);
            if (it == nearest.end() || hit.fraction < it->second.fraction) nearest[c->id] = hit;
            return m_closestHitFraction;  // keep looking
        }
        best = hit;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    struct Hit {
        ColliderRec* rec = nullptr;
        float fraction = 1.0f;
        Vector3 normal;
        int triangle = -1;
    };
    Hit best;
    std::map<uint32_t, Hit> nearest;

private:
    const PhysicsWorld& pw_;
    const PhysicsWorld::RayQuery& q_;
    bool all_;
    uint32_t mask_;
};

RaycastHit makeHit(const PhysicsWorld::RayQuery& q, const RayCallback::Hit& h) {
    RaycastHit out;
    out.distance = h.fraction * q.length;
    out.point = q.from + q.dir * out.distance;
    out.normal = h.normal;
    out.collider = h.rec->collider;
    out.rigidbody = h.rec->body ? h.rec->body->rb : nullptr;
    out.triangleIndex = h.triangle;
    return out;
}

}  // namespace

ColliderRec* PhysicsWorld::resolve(const btCollisionObject* obj, int childIndex) const {
    auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
    if (!info) return nullptr;
    if (info->kind == ObjKind::Body && info->body->compound && obj->getCollisionShape() == info->body->compound.get()) {
        const btCompoundShape& c = *info->body->compound;
        if (childIndex < 0 || childIndex >= c.getNumChildShapes()) return nullptr;
        return static_cast<ColliderRec*>(c.getChildShape(childIndex)->getUserPointer());
    }
    return info->collider;
}

bool PhysicsWorld::rayClosest(const RayQuery& q, RaycastHit& hit, ColliderRec** hitRec) {
    RayCallback cb(*this, q, false);
    btVector3 from = toBt(q.from), to = toBt(q.from + q.dir * q.length);
    dynamics->rayTest(from, to, cb);
    if (!cb.best.rec) return false;
    hit = makeHit(q, cb.best);
    if (hitRec) *hitRec = cb.best.rec;
    return true;
}

void PhysicsWorld::rayAll(const RayQuery& q, std::vector<RaycastHit>& out) {
    RayCallback cb(*this, q, true);
    dynamics->rayTest(toBt(q.from), toBt(q.from + q.dir * q.length), cb);
    out.clear();
    for (auto& [id, h] : cb.nearest) out.push_back(makeHit(q, h));
    // Nearest first; equal distances keep the order the colliders were enabled in.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace phys

namespace {
bool rayArgsOk(phys::PhysicsWorld& pw, const Vector3& origin, const Vector3& dir, float maxDistance) {
    if (!phys::finite(origin) || !phys::finite(dir) || std::isnan(maxDistance)) {
        pw.warnOnce("ray-nan", "A ray was cast with a position, direction or length that is not a number; it hits nothing");
        return false;
    }
    if (dir.sqrMagnitude() < 1e-12f) {
        pw.warnOnce("ray-zero", "A ray was cast with a zero direction; it hits nothing");
        return false;
    }
    return maxDistance >= 0.0f;
}
}  // namespace

bool PhysicsSystem::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                            uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!rayArgsOk(*impl_, origin, direction, maxDistance)) return false;
    impl_->prepareQuery();
    phys::PhysicsWorld::RayQuery q;
    q.from = origin;
    q.dir = direction / direction.magnitude();
    q.length = std::min(maxDistance, phys::kLongestRay);
    q.mask = layerMask;
    q.hitTriggers = impl_->hitsTriggers(triggers);
    return impl_->rayClosest(q, hit);
}

bool PhysicsSystem::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                            QueryTriggerInteraction triggers) {
    return raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                  uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    if (!rayArgsOk(*impl_, origin, direction, maxDistance)) return out;
    impl_->prepareQuery();
    phys::PhysicsWorld::RayQuery q;
    q.from = origin;
    q.dir = direction / direction.magnitude();
    q.length = std::min(maxDistance, phys::kLongestRay);
    q.mask = layerMask;
    q.hitTriggers = impl_->hitsTriggers(triggers);
    impl_->rayAll(q, out);
    return out;
}

bool PhysicsSystem::linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
    Vector3 d = end - start;
    float len = d.magnitude();
    if (len < 1e-6f) return false;
    return raycast(start, d, hit, len, layerMask, triggers);
}

std::vector<Collider*> PhysicsSystem::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!phys::finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        impl_->warnOnce("sphere-bad", "A sphere query had a centre or radius that is not usable; it finds nothing");
        return out;
    }
    impl_->prepareQuery();
    const bool hitTriggers = impl_->hitsTriggers(triggers);
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), phys::toBt(center)));

    struct Callback : btCollisionWorld::ContactResultCallback {
        phys::PhysicsWorld* pw;
        const btCollisionObject* probe;
        uint32_t mask;
        bool hitTriggers;
        std::map<uint32_t, Collider*> found;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* info = static_cast<const phys::ObjInfo*>(obj->getUserPointer());
            return info && (info->layerBits & mask) && !(info->trigger && !hitTriggers);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            auto* rec = static_cast<phys::ColliderRec*>(other->getCollisionShape()->getUserPointer());
            if (!rec) rec = pw->resolve(other->getCollisionObject(), -1);
            if (!rec || cp.getDistance() > 0.0f) return 0;
            if (!(layers::bit(rec->layer) & mask) || (rec->trigger && !hitTriggers)) return 0;
            found[rec->id] = rec->collider;
            return 0;
        }
    } cb;
    cb.pw = impl_.get();
    cb.probe = &probe;
    cb.mask = layerMask;
    cb.hitTriggers = hitTriggers;
    impl_->dynamics->contactTest(&probe, cb);
    for (auto& [id, c] : cb.found) out.push_back(c);
    return out;
}

bool PhysicsSystem::checkSphere(const Vector3& center, float radius, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    return !overlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace ak
