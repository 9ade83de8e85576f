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

// Bullet finds ray hits on convex shapes by iteration, which on a box some kilometres long is
// centimetres off and sometimes misses altogether; boxes and spheres get an exact answer. Returns false when
// the shape is not one of those; otherwise `hit` says whether the segment enters the shape.
bool exactRay(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, bool& hit, float& fraction, btVector3& normal) {
    // Only these two types have a formula here; for the others false hands the shape back to the
    // caller, with hit, fraction and normal left untouched.
    const int type = shape.getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
    hit = false;
    // Work in the shape's own frame, where it is centred on the origin and a box is aligned to the
    // axes. The pose only turns and moves, so a fraction along the segment is the same in both
    // frames.
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv.getBasis() * (to - from);
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        const float r = static_cast<const btSphereShape&>(shape).getRadius();
        // Solves |o + d*t| = r. With o = (0,0,-5), d = (0,0,10) and r = 1, a = 100, b = -50 and c
        // = 24, so disc = 100 and t = (50 - 10) / 100 = 0.4, which is z = -1.
        const float a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
        if (c <= 0.0f || a <= 0.0f) return true;  // starts inside: not a hit
        const float disc = b * b - a * c;
        if (disc < 0.0f) return true;
        // The smaller root is where the line goes in. As d is not normalised, t is already a
        // fraction of the segment, and anything outside 0 to 1 lies before its start or past its
        // end.
        const float t = (-b - std::sqrt(disc)) / a;
        if (t < 0.0f || t > 1.0f) return true;
        hit = true;
        fraction = t;
        normal = pose.getBasis() * (o + d * t).normalized();
        return true;
    }
    // Bullet keeps a box's extents with the collision margin taken off, so the margin has to be
    // added back to get the full size.
    const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
    // Slab test: enter is the latest entry over the three axes and leave the earliest exit. The
    // segment's line meets the box only if enter does not come after leave.
    float enter = -1e30f, leave = 1e30f;
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing by d[i] would blow up, so the start either lies
        // between the faces and the axis sets no limit, or the box is missed.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return true;
            continue;
        }
        // With h = 1, o = -5 and d = 10 the slab spans 0.4 to 0.6 and is entered through the
        // negative face. With o = 5 and d = -10 the two come out as 0.6 and 0.4, so they are
        // swapped and the positive face is the one entered.
        float t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        float s = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = s;
        }
        leave = std::min(leave, t1);
    }
    // A negative enter means that the segment starts inside the box or has already passed it;
    // neither is a hit. The axis stays -1 when the segment has next to no length on every axis.
    if (axis < 0 || enter > leave || enter < 0.0f || enter > 1.0f) return true;
    hit = true;
    fraction = enter;
    btVector3 n(0, 0, 0);
    n[axis] = side;
    normal = pose.getBasis() * n;
    return true;
}

// Gathers the hits of one ray from two sources: needsCollision works out boxes and spheres itself,
// and addSingleResult takes what Bullet finds on other shapes. Both go through accepts and record,
// so filtering and the choice of hit are the same for each.
class RayCallback : public btCollisionWorld::RayResultCallback {
public:
    // A matrixLayer of zero or more makes the ray see what that layer collides with, and q.mask is
    // then ignored. The query is held by reference, so it must outlive the callback.
    RayCallback(const PhysicsWorld& pw, const PhysicsWorld::RayQuery& q, bool all)
        : pw_(pw),
          q_(q),
          all_(all),
          mask_(q.matrixLayer >= 0 ? pw.layerMatrix[q.matrixLayer] : q.mask),
          from_(toBt(q.from)),
          to_(toBt(q.from + q.dir * q.length)) {}

    // Replaces Bullet's own group test. The checks here are on the whole object; a compound that
    // passes may still hold colliders that accepts turns down one by one. Returning true asks
    // Bullet to test the object's shape as well.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
        if (!info) return false;
        if (q_.ignoreBody && info->body == q_.ignoreBody) return false;
        if (!(info->layerBits & mask_)) return false;
        if (info->trigger && !q_.hitTriggers) return false;
        // Boxes and spheres are answered here, exactly; Bullet is asked only about the rest.
        auto* self = const_cast<RayCallback*>(this);
        const btCollisionShape* shape = obj->getCollisionShape();
        if (shape->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            // One child without an exact answer is enough to send the whole compound to Bullet,
            // which then reports its boxes and spheres a second time; addSingleResult drops those.
            bool rest = false;
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                auto* rec = static_cast<ColliderRec*>(compound->getChildShape(i)->getUserPointer());
                if (!self->exact(rec, *compound->getChildShape(i),
                                 obj->getWorldTransform() * compound->getChildTransform(i)))
                    rest = true;
            }
            return rest;
        }
        return !self->exact(pw_.resolve(obj, -1), *shape, obj->getWorldTransform());
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet uses this one field for two things: the child's index in a compound, or the
        // triangle's index in a mesh.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRec* c = pw_.resolve(r.m_collisionObject, index);
        // Returning the fraction unchanged keeps the ray at its present length, so a collider that
        // is filtered out cannot hide one behind it.
        if (!c || !accepts(*c)) return m_closestHitFraction;
        if (c->shape && (c->shape->getShapeType() == BOX_SHAPE_PROXYTYPE ||
                         c->shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE))
            return m_closestHitFraction;  // answered already
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // For a child of a body's compound the index names the child, not a triangle, so the hit
        // carries -1 instead.
        const bool isChild = c->childIndex >= 0 && c->body && !c->satellite && c->body->compound;
        record({c, r.m_hitFraction, toAk(n).normalized(), isChild ? -1 : index}, r.m_collisionObject);
        return m_closestHitFraction;
    }

    struct Hit {
        ColliderRec* rec = nullptr;
        float fraction = 1.0f;
        Vector3 normal;
        int triangle = -1;
    };
    Hit best;
    // Used when all hits are wanted: the nearest hit of each collider, keyed by its id, so a mesh
    // crossed at several triangles is listed once.
    std::map<uint32_t, Hit> nearest;

private:
    bool accepts(const ColliderRec& c) const {
        return (layers::bit(c.layer) & mask_) && !(c.trigger && !q_.hitTriggers);
    }

    // When collecting all hits, m_closestHitFraction is left alone, since lowering it would make
    // Bullet skip whatever lies further along the ray.
    void record(const Hit& hit, const btCollisionObject* obj) {
        if (all_) {
            auto it = nearest.find(hit.rec->id);
            if (it == nearest.end() || hit.fraction < it->second.fraction) nearest[hit.rec->id] = hit;
            return;
        }
        // On a tie the hit found first stays. While there is no hit yet a fraction equal to the
        // limit still counts, so a surface exactly at the end of the ray is found.
        if (hit.fraction > m_closestHitFraction || (best.rec && hit.fraction == m_closestHitFraction)) return;
        best = hit;
        m_collisionObject = obj;
        m_closestHitFraction = hit.fraction;
    }

    // True when the shape is a box or a sphere, whose hit (if any) is recorded here.
    bool exact(ColliderRec* rec, const btCollisionShape& shape, const btTransform& pose) {
        bool entered = false;
        float fraction = 1.0f;
        btVector3 n;
        if (!exactRay(shape, pose, from_, to_, entered, fraction, n)) return false;
        // Takes part in the same nearest-hit contest as Bullet's results, so a box at 0.3 shortens
        // the ray for the shapes tested after it.
        if (entered && rec && accepts(*rec)) record({rec, fraction, toAk(n).normalized(), -1}, nullptr);
        return true;
    }

    const PhysicsWorld& pw_;
    const PhysicsWorld::RayQuery& q_;
    bool all_;
    uint32_t mask_;
    btVector3 from_, to_;
};

// Turns a fraction back into world units: 0.2 of a 50 unit ray is a distance of 10. This relies on
// q.dir having unit length. A collider without a body gives a null rigidbody.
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

// Finds the collider behind a Bullet object. For a body that currently shows its compound the
// index picks the child, and one out of range, -1 included, gives null. For other objects the
// index is ignored and the object's own collider is returned.
ColliderRec* PhysicsWorld::resolve(const btCollisionObject* obj, int childIndex) const {
    auto* info = static_cast<const ObjInfo*>(obj->getUserPointer());
    if (!info) return nullptr;
    if (info->kind == ObjKind::Body && info->body->compound &&
        obj->getCollisionShape() == info->body->compound.get()) {
        const btCompoundShape& c = *info->body->compound;
        if (childIndex < 0 || childIndex >= c.getNumChildShapes()) return nullptr;
        return static_cast<ColliderRec*>(c.getChildShape(childIndex)->getUserPointer());
    }
    return info->collider;
}

// On a miss neither hit nor hitRec is written. The hit is read from cb.best and not from Bullet's
// hasHit, because exact hits are recorded with a null collision object.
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
    // The map runs in order of id, and the stable sort below depends on that for its ties.
    for (auto& [id, h] : cb.nearest) out.push_back(makeHit(q, h));
    // Nearest first; equal distances keep the order the colliders were enabled in.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

}  // namespace phys

namespace {
// An infinite length is allowed, as callers cut it to kLongestRay. A negative one hits nothing and
// gives no warning.
bool rayArgsOk(phys::PhysicsWorld& pw, const Vector3& origin, const Vector3& dir, float maxDistance) {
    if (!phys::finite(origin) || !phys::finite(dir) || std::isnan(maxDistance)) {
        pw.warnOnce(
            "ray-nan",
            "A ray was cast with a position, direction or length that is not a number; it hits nothing");
        return false;
    }
    // The limit is on the squared length, so directions shorter than 1e-6 are refused before the
    // callers divide by the magnitude.
    if (dir.sqrMagnitude() < 1e-12f) {
        pw.warnOnce("ray-zero", "A ray was cast with a zero direction; it hits nothing");
        return false;
    }
    return maxDistance >= 0.0f;
}
}  // namespace

bool PhysicsSystem::raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                            float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!rayArgsOk(*impl_, origin, direction, maxDistance)) return false;
    // Must come before the test, so that changes made since the last sync are in the Bullet world.
    impl_->prepareQuery();
    phys::PhysicsWorld::RayQuery q;
    q.from = origin;
    // Normalised so that q.length and the reported distance are in world units, whatever the
    // length of the caller's vector.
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

std::vector<RaycastHit> PhysicsSystem::raycastAll(const Vector3& origin, const Vector3& direction,
                                                  float maxDistance, uint32_t layerMask,
                                                  QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    // Bad arguments give an empty list, the same as a ray that meets nothing.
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
    // Points that coincide are a quiet miss, so the zero direction warning is not raised. Input
    // that is not a number fails this comparison and goes on to raycast, which reports it.
    if (len < 1e-6f) return false;
    return raycast(start, d, hit, len, layerMask, triggers);
}

// Puts a temporary sphere through Bullet's contact test and collects each collider it touches
// once, in order of id.
std::vector<Collider*> PhysicsSystem::overlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                                    QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!phys::finite(center) || !std::isfinite(radius) || radius < 0.0f) {
        impl_->warnOnce("sphere-bad",
                        "A sphere query had a centre or radius that is not usable; it finds nothing");
        return out;
    }
    impl_->prepareQuery();
    const bool hitTriggers = impl_->hitsTriggers(triggers);
    // A radius of zero is valid and acts as a point; it is raised to a tiny size so that Bullet
    // has a real shape to work with.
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
            // Bullet may pass the probe on either side, so the other side has to be picked by
            // comparing objects.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            // Children of a compound carry their collider record on the shape itself. Where the
            // shape has none, the record is looked up through the object.
            auto* rec = static_cast<phys::ColliderRec*>(other->getCollisionShape()->getUserPointer());
            if (!rec) rec = pw->resolve(other->getCollisionObject(), -1);
            // Bullet also reports near misses within its contact margin; a positive distance is a
            // gap, not an overlap.
            if (!rec || cp.getDistance() > 0.0f) return 0;
            if (!(layers::bit(rec->layer) & mask) || (rec->trigger && !hitTriggers)) return 0;
            // Several contact points on one collider land on the same key, so it is returned once.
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
    // Runs the full query and gathers every collider, so it costs as much as overlapSphere. A bad
    // centre or radius gives false.
    return !overlapSphere(center, radius, layerMask, triggers).empty();
}

}  // namespace ak
