// The frame loop and the lifecycle of objects and components, in the engine's order.
#include "platform/scene/World.h"

#include <algorithm>

namespace ak {

// Runs the frame loop and takes scene objects and their components from creation to release.
// Components are awoken when their object becomes active, start from a queue before their first
// tick, and are ticked from three lists kept in creation order. Destruction works in two steps:
// callbacks run and flags are set first, and memory goes only after the tick lists, start queue
// and type index have dropped their raw pointers. Scenes own the objects, and objects in a scene
// that is not live are neither woken nor entered in the tag index. Calls into components go
// through guard, so one that throws does not stop the frame.
const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Awake:
            return "awake";
        case Phase::OnEnable:
            return "onEnable";
        case Phase::OnDisable:
            return "onDisable";
        case Phase::Start:
            return "start";
        case Phase::FixedUpdate:
            return "fixedUpdate";
        case Phase::Update:
            return "update";
        case Phase::LateUpdate:
            return "lateUpdate";
        case Phase::OnDestroy:
            return "onDestroy";
        case Phase::Sequence:
            return "sequence";
        case Phase::Invoke:
            return "delayed call";
        case Phase::Callback:
            return "callback";
    }
    return "call";
}

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent() && !o->isDestroyed()) out.push_back(o.get());
    return out;
}

// Only these two scenes are marked live; templates_ and staging_ keep the default false, which is
// what keeps their objects from waking and out of look-ups.
World::World() : scheduler_(*this) {
    active_.live_ = true;
    active_.name_ = "";
    persistent_.live_ = true;
    persistent_.name_ = "DontDestroyOnLoad";
    templates_.name_ = "Templates";
}

World::~World() {
    // Components see onDisable and onDestroy as on any unload; then everything goes at once.
    unloadActive();
    // Only roots are passed on, because destroyNow takes the whole tree below each one.
    for (auto& o : persistent_.objects_)
        if (!o->transform().parent() && !o->destroyed_) destroyNow(*o);
    finishDestroyed();
    scheduler_.clear();
    systemOrder_.clear();
    // Break parent links first so nothing walks a freed parent while objects go.
    for (Scene* s : {&templates_, &staging_})
        for (auto& o : s->objects_) o->transform_.children_.clear();
}

// ---- creation ----

SceneObject* World::newObject(Scene& scene, std::string name) {
    // Orders start at 1 and only grow, so they record creation order across all scenes. Order 0 is
    // never given out, which leaves that key free for faults without a component.
    auto o = std::make_shared<SceneObject>(*this, std::move(name));
    o->order_ = nextOrder_++;
    o->scene_ = &scene;
    SceneObject* raw = o.get();
    scene.objects_.push_back(std::move(o));
    return raw;
}

SceneObject* World::createObject(std::string name, Transform* parent) {
    // A parent decides the scene, even while another scene is being built, so a child never lands
    // in a different scene from its parent. Without one, the scene under construction comes before
    // the active one.
    Scene& target = parent ? *parent->object().scene_ : (buildTarget_ ? *buildTarget_ : active_);
    SceneObject* o = newObject(target, std::move(name));
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->transform_.markDirty();
    }
    if (target.live_) {
        indexTag(*o);
        Transform* p = o->transform_.parent();
        bool parentActive = p ? p->object().activeInHierarchy_ : true;
        // Inside a batch the object is only noted, and endBatch works out its active state once
        // the tree is complete. Outside one it is activated at once.
        if (batchDepth_ > 0) {
            batchObjects_.push_back(o);
        } else {
            o->refreshActive(parentActive);
        }
    }
    return o;
}

SceneObject* World::createTemplate(std::string name) {
    return newObject(templates_, std::move(name));
}

SceneObject* World::createTemplateChild(SceneObject& parent, std::string name) {
    SceneObject* o = newObject(*parent.scene_, std::move(name));
    o->transform_.parent_ = &parent.transform_;
    parent.transform_.children_.push_back(&o->transform_);
    o->transform_.markDirty();
    return o;
}

// Indexing comes before the live test, so components of a scene being built are already in the
// type index when that scene goes live.
void World::attachComponent(SceneObject& o, Component& c) {
    ++componentsVersion_;
    indexComponent(c);
    if (!o.scene_ || !o.scene_->live_) return;
    if (batchDepth_ > 0) {
        // Objects of the batch wake as a whole when it ends; a component added in a batch to an
        // object already running wakes then too.
        if (o.activeInHierarchy_) batchComponents_.push_back(c.weak_from_this());
        return;
    }
    if (o.activeInHierarchy_) awaken(c);
}

void World::awaken(Component& c) {
    if (c.awoken_ || c.destroyed_) return;
    // Set before the call, so an awake that leads back here cannot run a second time.
    c.awoken_ = true;
    guard(&c, Phase::Awake, [&] { c.awake(); });
    // All three conditions are read again because awake may have disabled or destroyed the
    // component or deactivated its object; onEnable is then held back.
    if (c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_) enableCall(c);
}

void World::registerTicks(Component& c) {
    auto add = [&](std::vector<Component*>& list, bool& dirty) {
        // Appending keeps the list sorted unless the newcomer is older than the last entry. After
        // an entry of order 9, adding 12 leaves the flag alone, while adding 5 sets it and the
        // next tick sorts first.
        if (!list.empty() && list.back()->order_ > c.order_) dirty = true;
        list.push_back(&c);
    };
    if (c.tickFlags_ & kTickUpdate) add(updateList_, updateDirty_);
    if (c.tickFlags_ & kTickFixedUpdate) add(fixedList_, fixedDirty_);
    if (c.tickFlags_ & kTickLateUpdate) add(lateList_, lateDirty_);
}

// enabledCalled_ pairs the callbacks: onEnable is not sent again until disableCall has cleared it,
// and onDisable is not sent without an onEnable before it.
void World::enableCall(Component& c) {
    if (c.enabledCalled_ || c.destroyed_) return;
    c.enabledCalled_ = true;
    if (!c.started_ && !c.queuedStart_) {
        // First enabling: join the tick lists once; the flags decide whether a tick runs.
        registerTicks(c);
        // Stays true from here on, so a later enabling before start takes the branch below and
        // does not enter the tick lists twice.
        c.queuedStart_ = true;
        startQueue_.push_back(&c);
    } else if (!c.started_) {
        // Switching off and on before the queue is flushed can list a component twice; flushStarts
        // skips the second entry because started_ is set by then.
        startQueue_.push_back(&c);
    }
    guard(&c, Phase::OnEnable, [&] { c.onEnable(); });
}

void World::disableCall(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    guard(&c, Phase::OnDisable, [&] { c.onDisable(); });
}

// When the object is inactive or the component not yet awoken, no callback runs here. The new
// enabled_ value is read when the object is activated.
void World::componentEnabledChanged(Component& c) {
    ++componentsVersion_;
    if (!c.object_->activeInHierarchy_ || !c.awoken_) return;
    if (c.enabled_)
        enableCall(c);
    else
        disableCall(c);
}

void World::objectActivated(SceneObject& o) {
    // Walks by index because a callback may add components and so reallocate the vector. One added
    // meanwhile may be reached after it has already woken; awoken_ and enabledCalled_ then make
    // the visit do nothing.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (!c.awoken_)
            awaken(c);
        else if (c.enabled_)
            enableCall(c);
    }
}

void World::objectDeactivated(SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        disableCall(c);
        // Deactivating stops sequences (disabling alone does not); delayed calls go on.
        scheduler_.stopAll(c);
    }
}

World::Batch::Batch(World& w) : world_(w) {
    ++world_.batchDepth_;
}
// Batches nest, and only the outermost one wakes anything. An instantiate inside a caller's batch
// therefore leaves its copies asleep until that batch ends.
World::Batch::~Batch() {
    if (--world_.batchDepth_ == 0) world_.endBatch();
}

void World::endBatch() {
    std::vector<SceneObject*> objs;
    // The lists are swapped out first, since callbacks below may open another batch and fill the
    // members again while these are being walked.
    objs.swap(batchObjects_);
    std::vector<std::weak_ptr<Component>> comps;
    comps.swap(batchComponents_);
    // Creation order, then activation down each tree.
    std::sort(objs.begin(), objs.end(), [](auto* a, auto* b) { return a->order_ < b->order_; });
    // Each object is activated on its own, from its parent's current state. With a root of order 7
    // and a child of order 8, the root turns active first and the child then reads true from it.
    for (SceneObject* o : objs) {
        if (o->destroyed_ || !o->scene_ || !o->scene_->live_) continue;
        Transform* p = o->transform_.parent();
        bool parentActive = p ? p->object().activeInHierarchy_ : true;
        bool now = o->activeSelf_ && parentActive;
        if (now && !o->activeInHierarchy_) {
            o->activeInHierarchy_ = true;
            objectActivated(*o);
        }
    }
    for (auto& weak : comps)
        if (auto c = weak.lock(); c && !c->destroyed_ && c->object_->activeInHierarchy_) awaken(*c);
}

// ---- templates and copies ----

SceneObject* World::cloneTree(const SceneObject& src, Scene& into, Transform* parent, RemapTable& table,
                              std::vector<SceneObject*>& made) {
    // The object is made before its children are visited, so a parent in the copy has a lower
    // order than its children and wakes before them.
    SceneObject* o = newObject(into, src.name_);
    // Objects and components share this table, keyed by the original's address, so a reference
    // field can be mapped whichever of the two it points to.
    table[&src] = o;
    o->tag_ = src.tag_;
    o->layer_ = src.layer_;
    o->activeSelf_ = src.activeSelf_;
    o->transform_.localPosition_ = src.transform_.localPosition_;
    o->transform_.localRotation_ = src.transform_.localRotation_;
    o->transform_.localScale_ = src.transform_.localScale_;
    if (parent) {
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
    }
    o->transform_.markDirty();
    made.push_back(o);
    for (const auto& c : src.components_) {
        if (c->destroyed_) continue;
        const TypeInfo* type = c->type_;
        std::shared_ptr<Component> copy;
        if (type && type->clone)
            copy = type->clone(*c);
        else if (type && type->create)
            copy = type->create();
        if (!copy) {
            log::error("Copy of \"{}\": component {} cannot be copied; it is left out", src.name_,
                       type ? type->name : "?");
            continue;
        }
        table[c.get()] = copy.get();
        Component* raw = copy.get();
        raw->object_ = o;
        raw->type_ = type;
        raw->tickFlags_ = type ? type->tickFlags : 0;
        // The object's order fills the high bits and the component's slot the low 16. The third
        // component of object 5 gets 5 * 65536 + 2 = 327682, ahead of everything on object 6,
        // which starts at 393216.
        raw->order_ = (o->order_ << 16) | (o->components_.size() & 0xffff);
        o->components_.push_back(std::move(copy));
        // Must follow the lines that set object_ and order_: indexing reads the scene through the
        // first and finds the position by the second.
        indexComponent(*raw);
    }
    for (Transform* child : src.transform_.children_)
        cloneTree(child->object(), into, &o->transform_, table, made);
    return o;
}

SceneObject* World::instantiate(const SceneObject& original, const Vector3& position,
                                const Quaternion& rotation, Transform* parent) {
    Scene& target = parent ? *parent->object().scene_ : (buildTarget_ ? *buildTarget_ : active_);
    RemapTable table;
    std::vector<SceneObject*> made;
    // The batch ends as this method returns, after pose and references are set. Unless an outer
    // batch is open, the copies then wake fully wired; without it, an awake could see half a tree.
    Batch batch(*this);
    SceneObject* root = cloneTree(original, target, parent, table, made);
    root->name_ += "(Clone)";
    root->transform_.setPositionAndRotation(position, rotation);
    // Remapping waits until the whole tree is copied, because a field may refer to an object or
    // component that is copied later than its holder.
    for (SceneObject* o : made)
        for (auto& c : o->components_)
            if (c->type_)
                for (const FieldInfo& f : c->type_->fields)
                    if (f.remap) f.remap(*c, table);
    // Copies made into a scene that is not live get no tag entry and no place in the batch here.
    if (target.live_)
        for (SceneObject* o : made) {
            indexTag(*o);
            batchObjects_.push_back(o);
        }
    return root;
}

SceneObject* World::instantiate(const SceneObject& original, Transform* parent) {
    const Transform& t = original.transform_;
    return instantiate(original, t.position(), t.rotation(), parent);
}

// ---- destruction ----

void World::destroy(SceneObject* obj, float delay) {
    if (!obj || obj->destroyed_) return;
    // Only a weak reference is kept, so a request does not prolong the object's life and lapses if
    // the object is freed earlier. A negative delay counts as zero, and repeated requests are
    // harmless because destroyNow returns on an object already destroyed.
    pendingDestroys_.push_back(
        {obj->weak_from_this(), {}, clock_.timeMicros() + Clock::toMicros(delay > 0 ? delay : 0)});
}

void World::destroy(Component* c, float delay) {
    if (!c || c->destroyed_) return;
    pendingDestroys_.push_back(
        {{}, c->weak_from_this(), clock_.timeMicros() + Clock::toMicros(delay > 0 ? delay : 0)});
}

void World::dontDestroyOnLoad(SceneObject* obj) {
    if (!obj) return;
    // The whole tree moves even when a child is passed in, so parent and children stay in one
    // scene. Nothing happens if the root is not in the active scene.
    SceneObject& root = obj->transform_.root().object();
    if (root.scene_ != &active_) return;
    root.dontDestroyOnLoad_ = true;
    // Move the tree into the persistent scene, keeping creation order.
    std::vector<SceneObject*> tree;
    auto collectTree = [&](auto& self, SceneObject& o) -> void {
        tree.push_back(&o);
        for (Transform* c : o.transform_.children_) self(self, c->object());
    };
    collectTree(collectTree, root);
    for (SceneObject* o : tree) {
        auto it = std::find_if(active_.objects_.begin(), active_.objects_.end(),
                               [&](auto& p) { return p.get() == o; });
        if (it == active_.objects_.end()) continue;
        // Only the owning pointer moves; the object keeps its address, so indexes, tick lists and
        // parent links still hold.
        persistent_.objects_.push_back(std::move(*it));
        active_.objects_.erase(it);
        o->scene_ = &persistent_;
    }
}

void World::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    ++componentsVersion_;
    // Runs before destroyed_ is set, so onDisable comes before onDestroy and the component does
    // not yet count as destroyed during it.
    disableCall(c);
    c.destroyed_ = true;
    // A component that was never awoken gets no onDestroy. Its memory stays until finishDestroyed,
    // so raw pointers in the lists remain usable up to then.
    if (c.awoken_) guard(&c, Phase::OnDestroy, [&] { c.onDestroy(); });
    scheduler_.ownerDestroyed(c);
    anyDestroyed_ = true;
}

void World::destroyNow(SceneObject& root) {
    if (root.destroyed_) return;
    ++componentsVersion_;
    // Children first see their parent go inactive, then everything is torn down top-down.
    std::vector<SceneObject*> tree;
    auto collectTree = [&](auto& self, SceneObject& o) -> void {
        tree.push_back(&o);
        for (Transform* c : o.transform_.children_) self(self, c->object());
    };
    collectTree(collectTree, root);
    // Components go parent before child, and this pass leaves the objects' own flags alone. The
    // second pass marks the objects, after the callbacks have run.
    for (SceneObject* o : tree) {
        for (auto& c : o->components_) destroyComponentNow(*c);
    }
    for (SceneObject* o : tree) {
        o->destroyed_ = true;
        o->activeInHierarchy_ = false;
        if (o->scene_ && o->scene_->live_) unindexTag(*o, o->tag_);
    }
    // Takes the dead root out of a surviving parent's child list, which would otherwise keep a
    // pointer to a freed transform.
    root.transform_.detachFromParent();
    anyDestroyed_ = true;
}

void World::processDestroys() {
    const int64_t now = clock_.timeMicros();
    // Due requests are copied out and erased before any runs, because onDisable and onDestroy may
    // call destroy and grow the pending list. Such new requests wait for the next pass.
    std::vector<PendingDestroy> due;
    for (auto& p : pendingDestroys_)
        if (p.dueMicros <= now) due.push_back(p);
    pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                          [&](const PendingDestroy& p) { return p.dueMicros <= now; }),
                           pendingDestroys_.end());
    for (auto& p : due) {
        if (auto o = p.object.lock()) destroyNow(*o);
        if (auto c = p.component.lock()) destroyComponentNow(*c);
    }
    finishDestroyed();
}

void World::finishDestroyed() {
    if (!anyDestroyed_) return;
    anyDestroyed_ = false;
    auto dead = [](Component* c) { return c->isDestroyed(); };
    // These lists and the type index hold raw pointers, so they are purged before anything is
    // released.
    for (auto* list : {&updateList_, &fixedList_, &lateList_, &startQueue_})
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    for (auto& [type, index] : typeIndex_)
        std::erase_if(index.members, [](const Indexed& m) { return m.component->isDestroyed(); });
    // Release objects and components last, so no list still points at them.
    for (Scene* s : {&active_, &persistent_, &staging_, &templates_}) {
        for (auto& o : s->objects_) {
            // Components of a destroyed object are not picked out one by one; they go with the
            // object.
            if (o->destroyed_) continue;
            auto& cs = o->components_;
            for (auto& c : cs)
                if (c->destroyed_) graveyardComponents_.push_back(c);
            cs.erase(std::remove_if(cs.begin(), cs.end(), [](auto& c) { return c->isDestroyed(); }),
                     cs.end());
        }
        // The graveyard holds a second reference, so erasing from the scene frees nothing yet and
        // the links can be cut before any destructor runs.
        for (auto& o : s->objects_)
            if (o->destroyed_) graveyardObjects_.push_back(o);
        s->objects_.erase(
            std::remove_if(s->objects_.begin(), s->objects_.end(), [](auto& o) { return o->destroyed_; }),
            s->objects_.end());
    }
    // Dead trees keep parent links among themselves; cut them so destruction order does not matter.
    for (auto& o : graveyardObjects_) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
    graveyardComponents_.clear();
    graveyardObjects_.clear();
}

// ---- look-ups ----

void World::fillIndex(TypeIndex& index) const {
    for (const Scene* s : {&active_, &persistent_, &staging_})
        for (const auto& o : s->objects_)
            for (const auto& c : o->components_)
                if (void* t = c->destroyed_ ? nullptr : index.cast(c.get()))
                    index.members.push_back({c.get(), t});
    // The scenes were read one after another, so their orders are mixed, and indexComponent's
    // binary search needs them sorted.
    std::sort(index.members.begin(), index.members.end(),
              [](const Indexed& a, const Indexed& b) { return a.component->order_ < b.component->order_; });
}

void World::indexComponent(Component& c) {
    if (c.object_->scene_ == &templates_) return;
    // Only types that have been looked up have an index, so this costs one cast per such type.
    // Inserting by order matters when an older object gains a component, which belongs before
    // those of newer objects.
    for (auto& [type, index] : typeIndex_) {
        void* t = index.cast(&c);
        if (!t) continue;
        auto& v = index.members;
        auto pos = std::upper_bound(v.begin(), v.end(), c.order_, [](uint64_t order, const Indexed& m) {
            return order < m.component->order_;
        });
        v.insert(pos, {&c, t});
    }
}

// The index also holds components of a scene being built, and the live_ test hides them until it
// opens. A disabled component on an active object is still seen.
bool World::lookupSees(const Component& c, bool includeInactive) const {
    const SceneObject& o = *c.object_;
    return !c.destroyed_ && !o.destroyed_ && o.scene_ && o.scene_->live_ &&
           (includeInactive || o.activeInHierarchy_);
}

void World::indexTag(SceneObject& o) {
    auto& v = tagIndex_[o.tag_];
    auto pos =
        std::upper_bound(v.begin(), v.end(), &o, [](auto* a, auto* b) { return a->order_ < b->order_; });
    v.insert(pos, &o);
}

void World::unindexTag(SceneObject& o, const std::string& tag) {
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
}

// Expects o.tag_ to hold the new tag already: indexTag reads it from the object, while the old one
// has to be passed in to find the former entry.
void World::tagChanged(SceneObject& o, const std::string& oldTag) {
    unindexTag(o, oldTag);
    indexTag(o);
}

SceneObject* World::findWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return out;
    for (SceneObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
    return out;
}

// Scans every object of the two scenes by exact name, with no index behind it. A copy from
// instantiate carries "(Clone)" at the end and does not match its original's name.
SceneObject* World::find(std::string_view name) const {
    for (const Scene* s : {&active_, &persistent_})
        for (const auto& o : s->objects_)
            if (o->activeInHierarchy_ && !o->destroyed_ && o->name_ == name) return o.get();
    return nullptr;
}

void World::forEachLiveObject(const std::function<void(SceneObject&)>& fn) const {
    // Walks by index and reads the size each time, so fn may create objects; those appended to the
    // scene being walked are visited too.
    for (const Scene* s : {&persistent_, &active_})
        for (size_t i = 0; i < s->objects_.size(); ++i)
            if (!s->objects_[i]->destroyed_) fn(*s->objects_[i]);
}

// ---- faults ----

void World::reportFault(Component* c, Phase phase, const char* what) {
    ++faultCount_;
    // The phase takes the low 4 bits, enough for its values 0 to 10. Order 327682 in Update (5)
    // gives 327682 * 16 + 5 = 5242917. Adding phases beyond 16 would make keys of neighbouring
    // orders collide.
    uint64_t key = (c ? c->order_ : 0) * 16 + static_cast<uint64_t>(phase);
    // Repeats are still counted above but not logged, so a component failing every frame does not
    // flood the log.
    if (!reportedFaults_.insert(key).second) return;
    if (c && c->object_)
        log::error("Fault in \"{}\" ({}.{}): {}", c->object_->name(), c->typeName(), phaseName(phase), what);
    else
        log::error("Fault in {}: {}", phaseName(phase), what);
}

// ---- the frame ----

void World::flushStarts() {
    if (startQueue_.empty()) return;
    std::vector<Component*> queue;
    // Components enabled by a start call go into the emptied member queue and wait for the next
    // flush.
    queue.swap(startQueue_);
    for (size_t i = 0; i < queue.size(); ++i) {
        Component* c = queue[i];
        if (c->destroyed_ || c->started_) continue;
        if (!c->enabledCalled_) {
            c->queuedStart_ = true;  // re-queued by the next enabling
            continue;
        }
        // Set before the call and kept if start throws, so start is not tried again and the
        // component is ticked from then on.
        c->started_ = true;
        guard(c, Phase::Start, [&] { c->start(); });
    }
}

void World::tick(std::vector<Component*>& list, bool& dirty, uint32_t flag, Phase phase) {
    if (dirty) {
        std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->order_ < b->order_; });
        // Cleared before the callbacks run, so a component registered out of order during this
        // tick sets it again for the next one.
        dirty = false;
    }
    // The count is fixed on entry: components registered by a callback wait for the next tick.
    // Indexing rather than iterators allows for the list being reallocated meanwhile.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Disabled components stay in the list and are skipped here, as are those whose start has
        // not run yet.
        if (!c->enabledCalled_ || !c->started_ || c->destroyed_) continue;
        switch (flag) {
            case kTickUpdate:
                guard(c, phase, [&] { c->update(); });
                break;
            case kTickFixedUpdate:
                guard(c, phase, [&] { c->fixedUpdate(); });
                break;
            case kTickLateUpdate:
                guard(c, phase, [&] { c->lateUpdate(); });
                break;
            default:
                break;
        }
    }
}

void World::frame(double dtSeconds) {
    frameMicros(Clock::toMicros(dtSeconds));
}

void World::frameMicros(int64_t dtMicros) {
    inFrame_ = true;
    clock_.beginFrame(dtMicros);
    // Queued starts run here, before each fixed step and before update, so start precedes a
    // component's first tick. One created during update waits for the next frame's flush and so
    // misses this frame's lateUpdate.
    flushStarts();
    // Catch-up is bounded by the clamp on frame time (at most 0.333 s of fixed steps).
    while (clock_.takeFixedStep()) {
        clock_.beginFixedStep();
        flushStarts();
        tick(fixedList_, fixedDirty_, kTickFixedUpdate, Phase::FixedUpdate);
        for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->fixedStep(*this);
        scheduler_.runFixedPass();
        clock_.endFixedStep();
    }
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->sampleInput(*this);
    flushStarts();
    tick(updateList_, updateDirty_, kTickUpdate, Phase::Update);
    scheduler_.runFramePass();
    scheduler_.fireInvokes();
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->animate(*this);
    tick(lateList_, lateDirty_, kTickLateUpdate, Phase::LateUpdate);
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->render(*this);
    scheduler_.runEndOfFramePass();
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->endOfFrame(*this);
    // Comes after the late ticks, rendering and end-of-frame work, so something destroyed during
    // update is still there for them. No tick list is being walked at this point, so entries can
    // be removed.
    processDestroys();
    runSceneLoads();
    inFrame_ = false;
}

void World::runFrames(int n, double dtSeconds) {
    for (int i = 0; i < n; ++i) frame(dtSeconds);
}

}  // namespace ak
