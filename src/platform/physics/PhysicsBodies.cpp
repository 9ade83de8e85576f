// The Bullet side of bodies, colliders and joints: creating and rebuilding shapes, attaching
// colliders to the nearest body, mass properties, and keeping Bullet and the transforms in step.
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/SceneObject.h"

namespace ak::phys {

namespace {

Vector3 absVec(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The tolerance grows with the scale: near 1 a difference of 0.00001 still counts as equal, near
// 100 one of 0.001. This keeps rounding in the scale of a rotated hierarchy from causing shape
// rebuilds.
bool sameScale(const Vector3& a, const Vector3& b) {
    return std::fabs(a.x - b.x) <= 1e-5f * std::max(1.0f, std::fabs(a.x)) &&
           std::fabs(a.y - b.y) <= 1e-5f * std::max(1.0f, std::fabs(a.y)) &&
           std::fabs(a.z - b.z) <= 1e-5f * std::max(1.0f, std::fabs(a.z));
}

bool samePose(const btTransform& a, const btTransform& b) {
    // The limit is on the squared length, so it allows a distance of 0.00001.
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-10f) return false;
    // The absolute value is needed because a quaternion and its negation describe the same
    // rotation.
    return std::fabs(a.getRotation().dot(b.getRotation())) > 0.9999999f;
}

template <typename T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Ids follow the order in which colliders were enabled. Sorting by them makes the order of a
// body's parts, and so the part that supplies its friction, independent of the order of attaching.
void sortById(std::vector<ColliderRec*>& v) {
    std::sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->id < b->id; });
}

}  // namespace

// insert reports whether the key is new, so a repeated problem is logged once per key even when
// the check runs again at later flushes.
void PhysicsWorld::warnOnce(const std::string& key, const std::string& text) {
    if (warned.insert(key).second) log::warning("{}", text);
}

// ---- registration ----

void PhysicsWorld::addCollider(Collider& c) {
    // A second call for a registered collider does nothing, so it cannot end up with two records.
    if (c.rec_) return;
    auto r = std::make_unique<ColliderRec>();
    r->id = nextId++;
    r->collider = &c;
    r->layer = c.object().layer();
    r->trigger = c.isTrigger();
    c.rec_ = r.get();
    // Several colliders can sit on one object, so each transform keeps a list. The raw pointers
    // here and in rec_ stay valid when the colliders vector grows, because the records are held
    // through unique_ptr.
    watched[&c.transform()].push_back(r.get());
    c.transform().setWatcher(this);
    colliders.push_back(std::move(r));
    structureDirty = true;
}

// Runs when a watched transform changes and just queues its colliders; syncFromScene does the work
// later. The queued flag keeps a collider that moves many times between two syncs from being
// listed more than once.
void PhysicsWorld::transformChanged(Transform& t) {
    auto it = watched.find(&t);
    if (it == watched.end()) return;
    for (ColliderRec* r : it->second)
        if (!r->queued) {
            r->queued = true;
            movedColliders.push_back(r);
        }
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    // The record is destroyed at the end, so everything that points to it has to let go first: its
    // pairs, its body, the Bullet world, the watch list and the queue of moved colliders.
    endPairsOf(*r);
    detach(*r);
    removeObject(*r);
    c.rec_ = nullptr;
    if (auto it = watched.find(&c.transform()); it != watched.end()) {
        std::erase(it->second, r);
        if (it->second.empty()) {
            // The transform stops reporting to this world when its last collider is gone.
            c.transform().setWatcher(nullptr);
            watched.erase(it);
        }
    }
    if (r->queued) std::erase(movedColliders, r);
    colliders.erase(std::find_if(colliders.begin(), colliders.end(), [&](auto& p) { return p.get() == r; }));
    structureDirty = true;
}

// Both flags are set because a change of trigger or convexity can turn a part of a body into a
// separate object or back, not just alter its form.
void PhysicsWorld::colliderChanged(Collider& c) {
    if (!c.rec_) return;
    c.rec_->shapeDirty = true;
    c.rec_->attachDirty = true;
    structureDirty = true;
}

void PhysicsWorld::colliderMaterialChanged(Collider& c) {
    ColliderRec* r = c.rec_;
    if (!r) return;
    if (r->object) {
        r->object->setFriction(c.friction());
        r->object->setRestitution(c.bounciness());
    } else if (r->body && r->body->bt && !r->body->parts.empty() && r->body->parts.front() == r) {
        r->body->bt->setFriction(c.friction());
        r->body->bt->setRestitution(c.bounciness());
    }
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.rec_) return;
    auto b = std::make_unique<BodyRec>();
    b->id = nextId++;
    b->rb = &rb;
    rb.rec_ = b.get();
    // The body is moved into the list after rb.rec_ is set, because b is empty from here on.
    bodies.push_back(std::move(b));
    // Colliders here and below may now belong to this body.
    for (Collider* c : rb.object().getComponentsInChildren<Collider>(true))
        if (c->rec_) c->rec_->attachDirty = true;
    structureDirty = true;
    wheelsDirty = true;
    jointsDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    // The velocities are saved on the component before the Bullet body goes. When the component is
    // enabled again, rebuildBody gives them to the new body, so it goes on at the same speed.
    if (b->bt && !rb.isKinematic()) {
        rb.velocity_ = toAk(b->bt->getLinearVelocity());
        rb.angularVelocity_ = toAk(b->bt->getAngularVelocity());
    }
    // Constraints refer to the Bullet bodies directly, so they must be gone before the body is.
    for (auto& j : joints)
        if (j->a == b || j->b == b) dropJoint(*j);
    removeBodyFromWorld(*b);
    // Former parts lose their body and are marked for a new attach, which finds the next body
    // further up or leaves them as static colliders.
    for (ColliderRec* r : b->parts) {
        r->body = nullptr;
        r->childIndex = -1;
        r->attachDirty = r->shapeDirty = true;
    }
    for (ColliderRec* r : b->satellites) {
        removeObject(*r);
        r->body = nullptr;
        r->satellite = false;
        r->attachDirty = r->shapeDirty = true;
    }
    // The body goes before the compound that it points to.
    b->bt.reset();
    b->compound.reset();
    rb.rec_ = nullptr;
    bodies.erase(std::find_if(bodies.begin(), bodies.end(), [&](auto& p) { return p.get() == b; }));
    structureDirty = true;
    wheelsDirty = true;
    jointsDirty = true;
}

// Switching between kinematic and dynamic changes flags, mass and activation together, and
// rebuildBody sets all of these.
void PhysicsWorld::bodyModeChanged(Rigidbody& rb) {
    if (!rb.rec_) return;
    rb.rec_->shapeDirty = true;
    structureDirty = true;
}

void PhysicsWorld::bodyMassChanged(Rigidbody& rb) {
    BodyRec* b = rb.rec_;
    if (!b) return;
    // A body that is not built yet, or is due for a rebuild, gets its new mass in rebuildBody.
    if (!b->bt || !b->inWorld || b->shapeDirty) {
        b->shapeDirty = true;
        structureDirty = true;
        return;
    }
    // The inertia per kilogram stays; only its scale changes.
    if (!rb.isKinematic()) {
        // b.inertia is per kilogram, so 0.4 with a mass of 5 gives 2. Bullet also keeps a
        // world-space form of it, which updateInertiaTensor refreshes.
        b->bt->setMassProps(rb.mass(), toBt(b->inertia * rb.mass()));
        b->bt->updateInertiaTensor();
    }
}

void PhysicsWorld::addWheel(WheelCollider& w) {
    if (w.registered_) return;
    w.registered_ = true;
    wheels.push_back(&w);
    wheelsDirty = true;
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
    if (!w.registered_) return;
    w.registered_ = false;
    eraseValue(wheels, &w);
    // Bodies hold plain pointers to their wheels, so the wheel is taken out of each list now and
    // not at the next attachWheels.
    for (auto& b : bodies) eraseValue(b->wheels, &w);
    wheelsDirty = true;
}

void PhysicsWorld::addJoint(HingeJoint& j) {
    if (j.rec_) return;
    auto r = std::make_unique<JointRec>();
    r->joint = &j;
    j.rec_ = r.get();
    joints.push_back(std::move(r));
    jointsDirty = true;
}

void PhysicsWorld::removeJoint(HingeJoint& j) {
    JointRec* r = j.rec_;
    if (!r) return;
    dropJoint(*r);
    if (r->a && r->a->bt) r->a->bt->activate(true);
    if (r->b && r->b->bt) r->b->bt->activate(true);
    j.rec_ = nullptr;
    joints.erase(std::find_if(joints.begin(), joints.end(), [&](auto& p) { return p.get() == r; }));
}

// The layer rules are copied into each object's info, so a change of the matrix has to be copied
// again to take effect.
void PhysicsWorld::layerMatrixChanged() {
    for (auto& r : colliders)
        if (r->object) updateInfo(*r);
    for (auto& b : bodies) updateBodyInfo(*b);
    // Sleeping bodies must look again at what they touch.
    for (auto& b : bodies)
        if (b->bt && !b->rb->isKinematic()) b->bt->activate(true);
}

// ---- structure ----

BodyRec* PhysicsWorld::findBody(const Collider& c) const {
    // The nearest registered body wins, starting at the collider's own object. rec_ is the test
    // here because a body that is not registered has no Bullet side to attach to.
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->object().components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) return rb->rec_;
    return nullptr;
}

void PhysicsWorld::detach(ColliderRec& r) {
    if (!r.body) return;
    BodyRec& b = *r.body;
    // A satellite has its own Bullet object, so leaving the body's list is enough and the body
    // needs no rebuild.
    if (r.satellite) {
        eraseValue(b.satellites, &r);
    } else {
        // The body's shape still points at this part: take the body out before the part changes.
        removeBodyFromWorld(b);
        eraseValue(b.parts, &r);
        b.shapeDirty = true;
        structureDirty = true;
    }
    r.body = nullptr;
    r.satellite = false;
    r.childIndex = -1;
}

// Decides where a collider belongs: no body makes it a static object, a trigger or concave
// collider becomes a satellite that follows the body, and the rest become parts of the body's own
// shape.
void PhysicsWorld::attach(ColliderRec& r) {
    r.attachDirty = false;
    BodyRec* nb = findBody(*r.collider);
    bool sat = nb && (r.collider->isTrigger() || r.collider->concave());
    // Nothing is done when the body and the role are unchanged and the shape is still good; this
    // spares the body a rebuild.
    if (nb == r.body && sat == r.satellite && !r.shapeDirty) return;
    detach(r);
    removeObject(r);
    r.body = nb;
    r.satellite = sat;
    if (nb) {
        if (sat) {
            nb->satellites.push_back(&r);
            sortById(nb->satellites);
            if (r.collider->concave() && !r.collider->isTrigger() && !nb->rb->isKinematic())
                warnOnce("concave" + std::to_string(r.id),
                         "Collider on \"" + r.collider->name() +
                             "\": a concave mesh or height field cannot move with a dynamic body; it moves "
                             "along but "
                             "pushes without being pushed (make the mesh convex or the body kinematic)");
        } else {
            // The body leaves the world before its list of parts changes and comes back in
            // rebuildBody with the new shape.
            removeBodyFromWorld(*nb);
            nb->parts.push_back(&r);
            sortById(nb->parts);
            nb->shapeDirty = true;
        }
    }
    // Even with an unchanged form the shape step has to run, because rebuildShape is what places
    // the collider's own object or passes the part on to its body.
    r.shapeDirty = true;
}

// Takes the object out of the world but keeps it allocated; placeObject uses it again. The flag
// makes repeated calls harmless.
void PhysicsWorld::removeObject(ColliderRec& r) {
    if (r.object && r.objectInWorld) dynamics->removeCollisionObject(r.object.get());
    r.objectInWorld = false;
}

void PhysicsWorld::removeBodyFromWorld(BodyRec& b) {
    if (b.inWorld) dynamics->removeRigidBody(b.bt.get());
    b.inWorld = false;
}

// The pose carries no scale, because the shape was built with the scale already in it.
btTransform PhysicsWorld::colliderWorldPose(const ColliderRec& r) const {
    const Transform& t = r.collider->transform();
    return toBt(t.transformPoint(r.collider->shapeOrigin()), t.rotation());
}

// Gives the shape's pose relative to the body's centre of mass, which is where Bullet puts a
// body's origin, so b.com must be up to date. For an unrotated body with its centre of mass at x =
// 11 and a shape origin at x = 13, the offset is 2.
btTransform PhysicsWorld::poseInBody(const ColliderRec& r, const BodyRec& b) const {
    const Transform& bt = b.rb->transform();
    const Transform& ct = r.collider->transform();
    Quaternion inv = bt.rotation().inverse();
    Vector3 comWorld = bt.transformPoint(b.com);
    Vector3 p = inv * (ct.transformPoint(r.collider->shapeOrigin()) - comWorld);
    return toBt(p, (inv * ct.rotation()).normalized());
}

void PhysicsWorld::updateInfo(ColliderRec& r) {
    r.info.kind = r.satellite ? ObjKind::Satellite : ObjKind::Static;
    r.info.body = r.body;
    r.info.collider = &r;
    r.info.layerBits = layers::bit(r.layer);
    r.info.collidesWith = layerMatrix[r.layer];
    r.info.trigger = r.trigger;
    // A part is filtered through its body, so the body's combined layers are refreshed too.
    if (r.body && !r.satellite) updateBodyInfo(*r.body);
}

void PhysicsWorld::updateBodyInfo(BodyRec& b) {
    b.info.kind = ObjKind::Body;
    b.info.body = &b;
    // A single part can be named directly; with several or none the field is null, and the body's
    // info alone does not tell which part is meant.
    b.info.collider = b.parts.size() == 1 ? b.parts[0] : nullptr;
    b.info.trigger = false;
    uint32_t bits = 0, with = 0;
    for (ColliderRec* p : b.parts) {
        // The body takes the union over its parts, so it can meet whatever at least one of them
        // can meet.
        bits |= layers::bit(p->layer);
        with |= layerMatrix[p->layer];
    }
    // A body without colliders falls back to the layer of its own object.
    if (b.parts.empty()) {
        int layer = b.rb->object().layer();
        bits = layers::bit(layer);
        with = layerMatrix[layer];
    }
    b.info.layerBits = bits;
    b.info.collidesWith = with;
}

void PhysicsWorld::placeObject(ColliderRec& r) {
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *r.object;
    o.setCollisionShape(r.shape.get());
    int flags = r.satellite ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setFriction(r.collider->friction());
    o.setRestitution(r.collider->bounciness());
    o.setUserPointer(&r.info);
    // Static objects sleep: Bullet then leaves their boxes alone each step (we update them when
    // they are moved); a moving body still meets them.
    o.forceActivationState(r.satellite ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // A satellite is placed from the body's simulated pose when there is one, since the transform
    // may show an interpolated pose that lags behind.
    if (r.satellite) {
        r.localInBody = poseInBody(r, *r.body);
        btTransform bodyPose =
            r.body->bt && r.body->inWorld ? r.body->bt->getWorldTransform() : bodyPoseFromTransform(*r.body);
        o.setWorldTransform(bodyPose * r.localInBody);
    } else {
        o.setWorldTransform(colliderWorldPose(r));
    }
    updateInfo(r);
    dynamics->addCollisionObject(&o);
    r.objectInWorld = true;
}

void PhysicsWorld::rebuildShape(ColliderRec& r) {
    r.shapeDirty = false;
    const bool part = r.body && !r.satellite;
    if (part) {
        // The old shape is freed further down, so whatever uses it, the body or the collider's own
        // object, must be out of the world by then.
        removeBodyFromWorld(*r.body);
        r.body->shapeDirty = true;
    }
    removeObject(r);
    Transform& t = r.collider->transform();
    Vector3 scale = absVec(t.lossyScale());
    r.trigger = r.collider->isTrigger();
    r.layer = r.collider->object().layer();
    r.shape.reset(r.collider->buildShape(scale));
    // The scale is remembered so that syncFromScene can tell a resize, which needs a new shape,
    // from a mere move.
    r.builtScale = scale;
    r.volume = r.shape ? r.collider->volume() : 0.0f;
    // Recording the version marks the current pose as seen, so the next sync does not handle it as
    // a fresh move.
    r.seenVersion = t.version();
    if (r.shape) r.shape->setUserPointer(&r);
    updateInfo(r);
    // A part waits for rebuildBody; other colliders enter the world here. A collider with a null
    // shape stays out.
    if (!part && r.shape) placeObject(r);
}

btTransform PhysicsWorld::bodyPoseFromTransform(const BodyRec& b) const {
    const Transform& t = b.rb->transform();
    // Bullet's origin for a body is its centre of mass, so the pose uses that point and not the
    // object's position. writeBack undoes the shift.
    return toBt(t.transformPoint(b.com), t.rotation());
}

float PhysicsWorld::totalVolume(const BodyRec& b) const {
    float v = 0.0f;
    for (const ColliderRec* p : b.parts) v += p->volume;
    return v;
}

void PhysicsWorld::rebuildBody(BodyRec& b) {
    b.shapeDirty = false;
    removeBodyFromWorld(b);
    Rigidbody& rb = *b.rb;
    Transform& t = rb.transform();
    // The negated comparison also catches NaN, which would fail a plain mass <= 0 test.
    if (!(rb.mass_ > 0.0f) || !std::isfinite(rb.mass_)) {
        log::warning("Rigidbody on \"{}\": mass {} must be above zero; using 1", rb.name(), rb.mass_);
        rb.mass_ = 1.0f;
    }
    // A dynamic body that was already simulated keeps its simulated pose: the transform may show
    // an interpolated one.
    const bool hadPose = b.bt && !rb.isKinematic() && b.havePose;
    Vector3 keepPos;
    Quaternion keepRot;
    if (hadPose) {
        keepPos = rb.position();
        keepRot = rb.rotation();
        // The transform is put back on the simulated pose first, because the part offsets and the
        // final body pose below are all measured from it.
        t.setPositionAndRotation(keepPos, keepRot);
    }

    std::vector<ColliderRec*> live;
    // Parts without a shape, such as a mesh collider without a mesh, are left out of the mass, the
    // inertia and the collision shape.
    for (ColliderRec* p : b.parts)
        if (p->shape) live.push_back(p);
    const float totalV = [&] {
        float v = 0.0f;
        for (ColliderRec* p : live) v += p->volume;
        return v;
    }();

    // Centre of mass: volume-weighted centres of the parts, unless the game set one.
    if (rb.customCenterOfMass_) {
        b.com = rb.centerOfMass_;
    } else {
        Vector3 sum;
        float weight = 0.0f;
        for (ColliderRec* p : live) {
            Bounds lb;
            Vector3 centre = p->collider->shapeOrigin();
            if (p->collider->localBounds(lb)) centre = lb.center;
            // With a total volume of 0 each part counts the same, which avoids a division by zero.
            // Otherwise volumes of 1 and 3 centred at x = 0 and x = 4 put the centre of mass at (0
            // * 1 + 4 * 3) / 4 = 3.
            float wgt = totalV > 0.0f ? p->volume : 1.0f;
            sum += t.inverseTransformPoint(p->collider->transform().transformPoint(centre)) * wgt;
            weight += wgt;
        }
        b.com = weight > 0.0f ? sum / weight : Vector3{};
    }
    // This is the same offset in world units, still in the body's axes; writeBack uses it to get
    // from the centre of mass back to the object's origin.
    b.comScaled = Vector3::scale(b.com, t.lossyScale());

    // Offsets are taken after b.com is final, because poseInBody measures from it.
    for (ColliderRec* p : live) p->localInBody = poseInBody(*p, b);
    btCollisionShape* shape = nullptr;
    // The old compound is kept alive until the Bullet body has been given its new shape; freeing
    // it here would leave the body pointing at a deleted shape.
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    // One part that sits exactly on the centre of mass without a turn can serve as the body's
    // shape itself, which saves the compound around it.
    b.direct = live.size() == 1 && samePose(live[0]->localInBody, btTransform::getIdentity());
    if (live.empty()) {
        // A Bullet body needs some shape, so one without colliders gets a tiny sphere.
        if (!b.empty) b.empty = std::make_unique<btSphereShape>(0.01f);
        shape = b.empty.get();
    } else if (b.direct) {
        shape = live[0]->shape.get();
        live[0]->childIndex = -1;
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, int(live.size()));
        for (size_t i = 0; i < live.size(); ++i) {
            b.compound->addChildShape(live[i]->localInBody, live[i]->shape.get());
            // The index lets syncFromScene move this child inside the compound without rebuilding
            // the body.
            live[i]->childIndex = int(i);
        }
        shape = b.compound.get();
    }

    // Inertia per kilogram: each part's own, turned into body axes, plus its offset.
    Vector3 inertia;
    // Each part adds its share of one kilogram. Its own inertia is turned into body axes with the
    // squared matrix entries, and the parallel axis rule adds the squared distance from each axis:
    // an offset of (2, 0, 0) adds 4 about y and z and nothing about x.
    for (ColliderRec* p : live) {
        float share = totalV > 0.0f ? p->volume / totalV : 1.0f / float(live.size());
        btVector3 li;
        p->shape->calculateLocalInertia(1.0f, li);
        btMatrix3x3 rot(p->localInBody.getRotation());
        btVector3 d = p->localInBody.getOrigin();
        for (int j = 0; j < 3; ++j) {
            float own = 0.0f;
            for (int k = 0; k < 3; ++k) own += rot[j][k] * rot[j][k] * li[k];
            inertia[j] += share * (own + d.length2() - d[j] * d[j]);
        }
    }
    if (live.empty()) inertia = {0.1f, 0.1f, 0.1f};
    // Bullet reads an inertia of 0 as an axis that cannot turn, so a small floor keeps thin shapes
    // able to rotate.
    for (int j = 0; j < 3; ++j) inertia[j] = std::max(inertia[j], 1e-4f);
    b.inertia = inertia;

    const bool fresh = !b.bt;
    if (fresh) {
        // No motion state is passed; writeBack copies the poses to the transforms instead.
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, shape, toBt(inertia * rb.mass_));
        b.bt = std::make_unique<btRigidBody>(info);
    } else {
        b.bt->setCollisionShape(shape);
    }
    oldCompound.reset();
    btRigidBody& body = *b.bt;
    body.setUserPointer(&b.info);
    // Gravity, drag and the spin limit are ours; Bullet's damping follows another rule.
    body.setFlags(BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
    body.setDamping(0.0f, 0.0f);
    body.setSleepingThresholds(0.05f, 0.05f);
    const Collider* first = live.empty() ? nullptr : live.front()->collider;
    body.setFriction(first ? first->friction() : 0.6f);
    body.setRestitution(first ? first->bounciness() : 0.0f);

    // Both mode bits are cleared first, so a body that has switched mode does not keep its old
    // flag.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // A kinematic body is moved from outside the simulation and must not fall asleep.
        body.forceActivationState(DISABLE_DEACTIVATION);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setCollisionFlags(flags);
        body.setMassProps(rb.mass_, toBt(inertia * rb.mass_));
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
        // Just a newly made body takes the stored velocities; a rebuilt one keeps what Bullet
        // already has, so adding a collider does not stop it.
        if (fresh) {
            body.setLinearVelocity(toBt(rb.velocity_));
            body.setAngularVelocity(toBt(rb.angularVelocity_));
        }
    }
    uint32_t c = rb.constraints_;
    // A factor of 0 blocks motion along an axis and 1 leaves it free.
    body.setLinearFactor(btVector3(c & freeze::kPositionX ? 0 : 1, c & freeze::kPositionY ? 0 : 1,
                                   c & freeze::kPositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(c & freeze::kRotationX ? 0 : 1, c & freeze::kRotationY ? 0 : 1,
                                    c & freeze::kRotationZ ? 0 : 1));
    body.updateInertiaTensor();

    btTransform pose = bodyPoseFromTransform(b);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Without earlier simulated poses there is nothing to blend from, so the next writeBack starts
    // the pair afresh.
    if (fresh || rb.isKinematic()) b.havePose = false;
    b.seenVersion = t.version();
    updateBodyInfo(b);
    dynamics->addRigidBody(&body);
    b.inWorld = true;
    // Satellite offsets are measured from the centre of mass, which may just have moved.
    for (ColliderRec* s : b.satellites) {
        s->localInBody = poseInBody(*s, b);
        if (s->object) s->object->setWorldTransform(pose * s->localInBody);
    }
    wheelsDirty = true;
    jointsDirty = true;
}

void PhysicsWorld::attachWheels() {
    wheelsDirty = false;
    // The lists are made anew from all registered wheels, so a wheel under a different parent ends
    // up with the right body.
    for (auto& b : bodies) b->wheels.clear();
    for (WheelCollider* w : wheels) {
        BodyRec* found = nullptr;
        for (const Transform* t = &w->transform(); t && !found; t = t->parent())
            for (const auto& comp : t->object().components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->rec_) {
                    found = rb->rec_;
                    break;
                }
        if (found)
            found->wheels.push_back(w);
        else
            warnOnce("wheel" + std::to_string(reinterpret_cast<uintptr_t>(w)),
                     "WheelCollider on \"" + w->name() + "\" has no rigid body above it; it does nothing");
    }
}

void PhysicsWorld::flush() {
    // With nothing dirty the call costs three tests, so callers can flush freely.
    if (!structureDirty && !jointsDirty && !wheelsDirty) return;
    // Attaching and rebuilding can dirty more; a second round settles it.
    for (int round = 0; round < 2 && structureDirty; ++round) {
        structureDirty = false;
        // The order of the three loops matters. attach settles the roles and marks shapes,
        // rebuildShape makes the shapes and marks the bodies that contain them, and rebuildBody
        // then combines finished shapes.
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i]->attachDirty) attach(*colliders[i]);
        for (size_t i = 0; i < colliders.size(); ++i)
            if (colliders[i]->shapeDirty) rebuildShape(*colliders[i]);
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i]->shapeDirty) rebuildBody(*bodies[i]);
    }
    if (wheelsDirty) attachWheels();
    // Joints come last because buildJoint reads the poses of bodies that are already in the world.
    if (jointsDirty) syncJoints();
}

// ---- transforms ----

void PhysicsWorld::teleportBody(BodyRec& b) {
    // Pending changes go first, so that the Bullet body exists and its centre of mass is current.
    flush();
    if (!b.bt || !b.inWorld) return;
    btTransform pose = bodyPoseFromTransform(b);
    b.bt->setWorldTransform(pose);
    // A kinematic body keeps its old interpolation pose, because Bullet works out its velocity
    // from the difference to the new pose. A dynamic body has really jumped: both poses are set,
    // it is woken, and the earlier poses are dropped so that interpolate does not smear the jump.
    if (!b.rb->isKinematic()) {
        b.bt->setInterpolationWorldTransform(pose);
        b.bt->activate(true);
        b.havePose = false;
    }
    dynamics->updateSingleAabb(b.bt.get());
    b.seenVersion = b.rb->transform().version();
    for (ColliderRec* s : b.satellites)
        if (s->object && s->objectInWorld) {
            s->object->setWorldTransform(pose * s->localInBody);
            dynamics->updateSingleAabb(s->object.get());
        }
}

void PhysicsWorld::syncFromScene() {
    flush();
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        uint64_t ver = b.rb->transform().version();
        if (ver != b.seenVersion) teleportBody(b);
    }
    // In the order they were enabled, as a look at every collider would go.
    std::vector<ColliderRec*> moved;
    // The queue is swapped out before the loop, so a collider reported during the loop goes into
    // the next batch and does not disturb this one.
    moved.swap(movedColliders);
    std::sort(moved.begin(), moved.end(),
              [](const ColliderRec* a, const ColliderRec* b) { return a->id < b->id; });
    for (ColliderRec* rp : moved) {
        ColliderRec& r = *rp;
        r.queued = false;
        int layer = r.collider->object().layer();
        if (layer != r.layer) {
            r.layer = layer;
            updateInfo(r);
        }
        Transform& t = r.collider->transform();
        uint64_t ver = t.version();
        // An equal version means the current pose has been dealt with already, for instance by our
        // own write-back.
        if (ver == r.seenVersion) continue;
        r.seenVersion = ver;
        // Scale is built into the shape, so a change of it cannot be handled by moving the object.
        if (!sameScale(absVec(t.lossyScale()), r.builtScale)) {
            r.shapeDirty = true;
            structureDirty = true;
            continue;
        }
        // The collider now finds a different body above it, for example after a change of parent,
        // and has to be attached again.
        if (findBody(*r.collider) != r.body) {
            r.attachDirty = true;
            structureDirty = true;
            continue;
        }
        if (!r.body) {
            if (r.objectInWorld) {
                r.object->setWorldTransform(colliderWorldPose(r));
                dynamics->updateSingleAabb(r.object.get());
            }
            continue;
        }
        btTransform lp = poseInBody(r, *r.body);
        // The collider moved along with its body and kept its place in it, so there is nothing to
        // do.
        if (samePose(lp, r.localInBody)) continue;
        r.localInBody = lp;
        // The new offset is enough for a satellite; syncSatellites applies it below.
        if (r.satellite) continue;
        // A child of a compound can be shifted in place. A part used directly has no offset to
        // change, so its body needs a rebuild.
        if (r.body->direct || r.childIndex < 0 || !r.body->compound) {
            r.body->shapeDirty = true;
            structureDirty = true;
        } else {
            r.body->compound->updateChildTransform(r.childIndex, lp, true);
        }
    }
    if (structureDirty) flush();
    syncSatellites();
    syncedFrame = world.clock().frameCount();
}

void PhysicsWorld::syncSatellites() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.satellites.empty()) continue;
        // Satellites follow the body's simulated pose, not the transform, and their boxes are
        // refreshed by hand so that the broad phase sees the move.
        const btTransform& pose = b.bt->getWorldTransform();
        for (ColliderRec* s : b.satellites)
            if (s->objectInWorld) {
                s->object->setWorldTransform(pose * s->localInBody);
                dynamics->updateSingleAabb(s->object.get());
            }
    }
}

void PhysicsWorld::writeBodyToTransform(BodyRec& b, const Vector3& origin, const Quaternion& rot) {
    Transform& t = b.rb->transform();
    // Children that game code moved since the last look keep their old version, so the next
    // step still notices them.
    auto stale = [](ColliderRec* r) { return r->collider->transform().version() == r->seenVersion; };
    // The buffer keeps its memory between calls, as this runs for each moving body.
    thread_local std::vector<ColliderRec*> fresh;
    fresh.clear();
    for (ColliderRec* r : b.parts)
        if (stale(r)) fresh.push_back(r);
    for (ColliderRec* r : b.satellites)
        if (stale(r)) fresh.push_back(r);
    t.setPositionAndRotation(origin, rot);
    b.seenVersion = t.version();
    // Moving the parent changed the children's versions too. Taking the new ones over keeps our
    // own write from looking like a move by the game.
    for (ColliderRec* r : fresh) r->seenVersion = r->collider->transform().version();
}

void PhysicsWorld::writeBack() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.rb->isKinematic()) continue;
        // A sleeping body has not moved and is skipped, unless it was integrated in this step and
        // still has a last pose to hand over.
        if (!b.bt->isActive() && !b.integrated) continue;
        const btTransform& x = b.bt->getWorldTransform();
        Quaternion q = toAk(x.getRotation()).normalized();
        // Bullet reports the centre of mass. With that at y = 5, comScaled at (0, 1, 0) and no
        // rotation, the object's origin is at y = 4.
        Vector3 pos = toAk(x.getOrigin()) - q * b.comScaled;
        // On the first pose both ends of the pair are set to it, so interpolation stands still
        // instead of sliding in from an old place.
        if (!b.havePose) {
            b.prevPos = pos;
            b.prevRot = q;
        } else {
            b.prevPos = b.curPos;
            b.prevRot = b.curRot;
        }
        b.curPos = pos;
        b.curRot = q;
        b.havePose = true;
        writeBodyToTransform(b, pos, q);
    }
}

void PhysicsWorld::interpolate() {
    const Clock& clock = world.clock();
    const float step = clock.fixedDeltaTime();
    // alpha is how far the clock has run past the last fixed step: with a step of 0.02, time 1.03
    // and fixed time 1.02 it is 0.5. The picture thus lies between the last two simulated poses. A
    // step of 0 shows the latest pose.
    const float alpha = step > 0.0f ? math::clamp01((clock.time() - clock.fixedTime()) / step) : 1.0f;
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || !b.havePose || b.rb->isKinematic() ||
            b.rb->interpolation() != RigidbodyInterpolation::Interpolate)
            continue;
        if (b.rb->transform().version() != b.seenVersion) continue;  // moved by the game: its word wins
        writeBodyToTransform(b, Vector3::lerp(b.prevPos, b.curPos, alpha),
                             Quaternion::slerp(b.prevRot, b.curRot, alpha));
    }
}

Vector3 PhysicsWorld::pointVelocity(const BodyRec* b, const Vector3& p, bool before) const {
    if (!b || !b->bt) return {};
    Vector3 v = before && b->integrated ? b->preV : toAk(b->bt->getLinearVelocity());
    Vector3 w = before && b->integrated ? b->preW : toAk(b->bt->getAngularVelocity());
    // The point's speed is the body's linear velocity plus the part from its spin, which grows
    // with the distance from the centre of mass. With before set, an integrated body uses the
    // velocities kept in preV and preW.
    return v + Vector3::cross(w, p - toAk(b->bt->getWorldTransform().getOrigin()));
}

// ---- joints ----

void PhysicsWorld::dropJoint(JointRec& j) {
    if (j.constraint) {
        // The dynamics world holds a plain pointer, so the constraint leaves it before being
        // freed.
        dynamics->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
    jointsDirty = true;
}

void PhysicsWorld::syncJoints() {
    jointsDirty = false;
    for (auto& jp : joints) {
        JointRec& j = *jp;
        HingeJoint& h = *j.joint;
        Rigidbody* own = h.getComponent<Rigidbody>();
        BodyRec* a = own ? own->rec_.get() : nullptr;
        Rigidbody* other = h.connectedBody.get();
        BodyRec* b = other ? other->rec_.get() : nullptr;
        // A joint is kept as long as its bodies, anchor and axis are those it was built with; a
        // difference in any of them means a new constraint.
        bool same = j.constraint && j.a == a && j.b == b && j.builtConnected == other &&
                    j.builtWithConnected == bool(other) && j.builtAnchor == h.anchor && j.builtAxis == h.axis;
        if (same) continue;
        dropJoint(j);
        // dropJoint raised the flag again; clearing it keeps a joint that cannot be built yet from
        // forcing this loop at each flush. rebuildBody raises it when a body enters the world.
        jointsDirty = false;
        if (!a || !a->bt || !a->inWorld) {
            if (!own)
                warnOnce("hinge" + std::to_string(reinterpret_cast<uintptr_t>(&h)),
                         "HingeJoint on \"" + h.name() +
                             "\" needs a Rigidbody on the same object; it holds nothing");
            continue;
        }
        if (other && (!b || !b->bt || !b->inWorld)) continue;  // the other body is not in the world yet
        if (other == own) {
            warnOnce("hingeself" + std::to_string(reinterpret_cast<uintptr_t>(&h)),
                     "HingeJoint on \"" + h.name() + "\" is connected to its own body; it holds nothing");
            continue;
        }
        j.a = a;
        j.b = b;
        buildJoint(j);
    }
}

void PhysicsWorld::buildJoint(JointRec& j) {
    HingeJoint& h = *j.joint;
    Transform& t = h.transform();
    Vector3 axisW = t.transformDirection(h.axis).normalized();
    // A normalized axis has length 1, so a much smaller result means the given axis was zero.
    if (axisW.sqrMagnitude() < 0.5f) {
        warnOnce("hingeaxis" + std::to_string(reinterpret_cast<uintptr_t>(&h)),
                 "HingeJoint on \"" + h.name() + "\": the axis is zero; using the object's x axis");
        axisW = t.right();
    }
    Vector3 anchorW = t.transformPoint(h.anchor);
    const btTransform& xa = j.a->bt->getWorldTransform();
    // Pivots and axes are stored relative to each body's centre of mass. For the axis the
    // transposed basis is enough, since it is the inverse of a pure rotation. Both bodies use the
    // same world anchor and axis, so the joint starts without a pull.
    btVector3 pivotA = xa.inverse() * toBt(anchorW);
    btVector3 axisA = xa.getBasis().transpose() * toBt(axisW);
    if (j.b) {
        const btTransform& xb = j.b->bt->getWorldTransform();
        btVector3 pivotB = xb.inverse() * toBt(anchorW);
        btVector3 axisB = xb.getBasis().transpose() * toBt(axisW);
        j.constraint = std::make_unique<btHingeConstraint>(*j.a->bt, *j.b->bt, pivotA, pivotB, axisA, axisB);
    } else {
        j.constraint = std::make_unique<btHingeConstraint>(*j.a->bt, pivotA, axisA);
    }
    // The true argument turns off collisions between the two joined bodies.
    dynamics->addConstraint(j.constraint.get(), true);
    Quaternion qa = toAk(xa.getRotation());
    Quaternion qb = j.b ? toAk(j.b->bt->getWorldTransform().getRotation()) : Quaternion::identity();
    // The starting rotation between the bodies is the zero point for HingeJoint::angle.
    j.rel0 = (qb.inverse() * qa).normalized();
    j.axisInB = qb.inverse() * axisW;
    // These copies are what syncJoints compares with later to see whether the settings have
    // changed.
    j.builtConnected = h.connectedBody.get();
    j.builtWithConnected = bool(h.connectedBody);
    j.builtAnchor = h.anchor;
    j.builtAxis = h.axis;
    // A sleeping body would not react to the new constraint, so both are woken.
    j.a->bt->activate(true);
    if (j.b) j.b->bt->activate(true);
}

}  // namespace ak::phys
