// Stepping the animated components, with the frame time, in creation order.
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/animation/AnimatedComponent.h"

namespace ak {

// Without a system the component stays unregistered, yet a later AnimationSystem::install still
// finds it, because install scans for enabled components.
void AnimatedComponent::onEnable() {
    if (AnimationSystem* s = world().system<AnimationSystem>())
        s->add(*this);
    else
        log::warning(
            "{} on \"{}\" will not animate: this world has no animation system (AnimationSystem::install)",
            typeName(), name());
}

void AnimatedComponent::onDisable() {
    if (AnimationSystem* s = world().system<AnimationSystem>()) s->remove(*this);
}

AnimationSystem& AnimationSystem::install(World& world) {
    if (AnimationSystem* s = world.system<AnimationSystem>()) return *s;
    AnimationSystem& s = world.addSystem(std::make_unique<AnimationSystem>());
    // Components enabled before the system existed could not register themselves, so they are
    // collected here. Inactive objects are skipped; their components join through onEnable.
    world.forEachLiveObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components())
            if (auto* a = dynamic_cast<AnimatedComponent*>(c.get()); a && a->enabled() && !a->isDestroyed())
                s.add(*a);
    });
    return s;
}

void AnimationSystem::add(AnimatedComponent& c) {
    // The flag keeps a component from being listed, and so stepped, twice in a frame.
    if (c.registered_) return;
    c.registered_ = true;
    entries_.push_back({c.weak_from_this(), &c});
    dirty_ = true;
}

void AnimationSystem::remove(AnimatedComponent& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    // The entry is only blanked, not erased, because a removal can come from inside a step while
    // animate walks the list by index. A component added again at once gets a fresh entry; the
    // blank one is purged later.
    for (Entry& e : entries_)
        if (e.raw == &c) e.raw = nullptr;
}

size_t AnimationSystem::count() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.raw && !e.ref.expired() ? 1 : 0;
    return n;
}

void AnimationSystem::sort() {
    // Objects in creation order, then components in their place on the object.
    auto place = [](const AnimatedComponent* c) {
        const auto& list = c->object().components();
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == c) return i;
        return list.size();
    };
    // Must come before the sort, whose comparison dereferences raw.
    std::erase_if(entries_, [](const Entry& e) { return !e.raw || e.ref.expired(); });
    std::stable_sort(entries_.begin(), entries_.end(), [&](const Entry& a, const Entry& b) {
        uint64_t oa = a.raw->object().creationOrder(), ob = b.raw->object().creationOrder();
        if (oa != ob) return oa < ob;
        return place(a.raw) < place(b.raw);
    });
    dirty_ = false;
}

// Sorting waits until here, so many additions cost one sort.
void AnimationSystem::animate(World& world) {
    if (dirty_) sort();
    const float dt = world.clock().deltaTime();
    // Components enabled by a step (an event, an IK callback) join next frame.
    const size_t n = entries_.size();
    bool stale = false;
    for (size_t i = 0; i < n; ++i) {
        // The strong reference keeps the component alive through its own step, even if that step
        // destroys it.
        std::shared_ptr<Component> hold = entries_[i].ref.lock();
        AnimatedComponent* c = entries_[i].raw;
        if (!hold || !c) {
            stale = true;
            continue;
        }
        // A component disabled or destroyed by an earlier step of this frame is passed over.
        if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        world.guard(c, Phase::Callback, [&] { c->advance(dt); });
    }
    // Erasing keeps the order of the rest, so no new sort is needed for it.
    if (stale) std::erase_if(entries_, [](const Entry& e) { return !e.raw || e.ref.expired(); });
}

}  // namespace ak
