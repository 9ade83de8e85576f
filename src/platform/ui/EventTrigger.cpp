// Pointer-event bindings and listeners.
#include "platform/ui/EventTrigger.h"

#include <algorithm>

#include "platform/scene/World.h"

namespace ak {

// Runs what is attached to pointer events. Each handler passes its event type and its own binding
// list to fire, which invokes the bound operations first and then the listeners of that type, in
// the order they were added. Listeners of all types share one list; one whose owner is gone is
// skipped, and removed at the end of a fire of whichever type.
void EventTrigger::reflect(TypeBuilder<EventTrigger>& t) {
    t.field("pointerDown", &EventTrigger::pointerDown)
        .field("pointerUp", &EventTrigger::pointerUp)
        .field("pointerClick", &EventTrigger::pointerClick)
        .field("beginDrag", &EventTrigger::beginDrag)
        .field("drag", &EventTrigger::drag)
        .field("endDrag", &EventTrigger::endDrag);
}

void EventTrigger::addListener(PointerEventType type, std::function<void(PointerEvent&)> fn,
                               Component* owner) {
    listeners_.push_back({type, std::move(fn), Ref<Component>(owner), owner != nullptr});
}

// Listeners added without an owner stay, even when owner is null.
void EventTrigger::removeListeners(Component* owner) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&](const Listener& l) { return l.owned && l.owner.get() == owner; }),
                     listeners_.end());
}

void EventTrigger::fire(PointerEventType type, const std::vector<OperationBinding>& bound, PointerEvent& e) {
    for (const OperationBinding& b : bound) b.invoke(*this);
    // By index: a listener may add another.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        if (listeners_[i].type != type) continue;
        if (listeners_[i].owned && listeners_[i].owner.empty()) continue;
        Component* guardOn = listeners_[i].owned ? listeners_[i].owner.get() : this;
        // A copy, because a listener added during the call can reallocate listeners_ and move the
        // stored function while it runs.
        auto fn = listeners_[i].fn;
        world().guard(guardOn, Phase::Callback, [&] { fn(e); });
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return l.owned && l.owner.empty(); }),
                     listeners_.end());
}

}  // namespace ak
