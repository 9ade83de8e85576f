// Buttons.
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace ak {

// Turns pointer events into clicks. A press stores the pointer's id and a release removes it;
// lateUpdate reads those ids to choose the graphic's tint, and a click runs the bound operations
// first, then code's listeners. Press, click and tint each ask isInteractable again, so a button
// switched off in mid-press no longer clicks.
void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("pressedTint", &Button::pressedTint)
        .field("disabledTint", &Button::disabledTint)
        .op("click", &Button::click);
}

void Button::addListener(std::function<void()> fn, Component* owner) {
    listeners_.push_back({std::move(fn), Ref<Component>(owner), owner != nullptr});
}

bool Button::isInteractable() const {
    if (!interactable) return false;
    UiSystem* ui = world().system<UiSystem>();
    return !ui || ui->groupsInteractable(object());
}

// Makes no interactable check itself: onPointerClick does that, and a direct call runs regardless.
void Button::click() {
    for (const OperationBinding& b : onClick) b.invoke(*this);
    for (size_t i = 0; i < listeners_.size(); ++i) {
        Listener& l = listeners_[i];
        if (l.owned && l.owner.empty()) continue;
        Component* guardOn = l.owned ? l.owner.get() : this;
        world().guard(guardOn, Phase::Callback, [&] { l.fn(); });
    }
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [](const Listener& l) { return l.owned && l.owner.empty(); }),
                     listeners_.end());
}

void Button::onDisable() {
    // Held pointers are dropped, so a button enabled again does not start out pressed.
    pointers_.clear();
    if (Graphic* g = getComponent<Graphic>()) g->setTint(Color::white());
}

void Button::lateUpdate() {
    if (Graphic* g = getComponent<Graphic>())
        g->setTint(!isInteractable() ? disabledTint : isPressed() ? pressedTint : Color::white());
}

void Button::onPointerDown(PointerEvent& e) {
    if (!isInteractable()) return;
    // Each id is stored once: with pointers 0 and 1 down, lifting 0 leaves the button pressed.
    if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end())
        pointers_.push_back(e.pointerId);
}

void Button::onPointerUp(PointerEvent& e) {
    pointers_.erase(std::remove(pointers_.begin(), pointers_.end(), e.pointerId), pointers_.end());
}

void Button::onPointerClick(PointerEvent& e) {
    if (!isInteractable()) return;
    e.use();
    click();
}

}  // namespace ak
