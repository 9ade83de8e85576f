// Layout, hit tests, pointer-event delivery and drawing of the interface.
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace ak {

namespace {

bool liveComponent(const Component& c) {
    return !c.isDestroyed() && c.isActiveAndEnabled();
}

// The first object from `from` up whose live components include an H.
template <typename H>
SceneObject* findHandler(SceneObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        SceneObject& o = t->object();
        if (!o.activeInHierarchy() || o.isDestroyed()) return nullptr;
        for (const auto& c : o.components())
            if (liveComponent(*c) && dynamic_cast<H*>(c.get())) return &o;
    }
    return nullptr;
}

// Calls fn on every live H of the object, in component order, inside the fault guard.
template <typename H, typename F>
void deliver(SceneObject* o, F&& fn) {
    if (!o || o->isDestroyed() || !o->activeInHierarchy()) return;
    // A handler may add or remove components: walk a copy.
    std::vector<std::shared_ptr<Component>> list = o->components();
    for (const auto& c : list) {
        if (!liveComponent(*c)) continue;
        if (H* h = dynamic_cast<H*>(c.get())) o->world().guard(c.get(), Phase::Callback, [&] { fn(*h); });
    }
}

SceneObject* lockObject(const std::weak_ptr<SceneObject>& w) {
    auto s = w.lock();
    return s && !s->isDestroyed() ? s.get() : nullptr;
}

}  // namespace

UiSystem::UiSystem(World& world, std::string fontFolder) : world_(world), fonts_(std::move(fontFolder)) {}
UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        log::warning("Interface: screen size {}x{} ignored; keeping {}x{}", width, height, screen_.x,
                     screen_.y);
        return;
    }
    if (screen_ == Vector2(float(width), float(height))) return;
    screen_ = {static_cast<float>(width), static_cast<float>(height)};
    layoutValid_ = false;
}

// ---- layout ----

std::vector<UiSystem::Root> UiSystem::rootCanvases() {
    std::vector<Root> roots;
    for (Canvas* c : world_.findObjectsOfType<Canvas>()) {
        if (!liveComponent(*c)) continue;
        // A canvas inside another is part of the outer one.
        bool nested = false;
        for (Transform* t = c->transform().parent(); t && !nested; t = t->parent())
            if (Canvas* outer = t->object().getComponent<Canvas>(); outer && liveComponent(*outer))
                nested = true;
        if (!nested) roots.push_back({c, c->scaleFor(screen_.x, screen_.y), c->sortingOrder});
    }
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.canvas->object().creationOrder() < b.canvas->object().creationOrder();
    });
    return roots;
}

void UiSystem::layoutNow() {
    elements_.clear();
    index_.clear();
    inputs_.clear();
    roots_ = rootCanvases();
    for (const Root& r : roots_) {
        const Rect root{0, 0, screen_.x / r.scale, screen_.y / r.scale};
        visit(r.canvas->object(), root, Affine2::scale(r.scale, r.scale), Group{}, r.scale, true, root);
    }
    componentsVersion_ = world_.componentsVersion();
    layoutFrame_ = world_.clock().frameCount();
    layoutValid_ = true;
}

void UiSystem::ensureLayout() {
    if (!layoutValid_ || layoutFrame_ != world_.clock().frameCount()) refreshLayout();
}

void UiSystem::refreshLayout() {
    if (!layoutValid_ || !layoutUnchanged()) {
        layoutNow();
        return;
    }
    layoutFrame_ = world_.clock().frameCount();
}

UiSystem::Inputs UiSystem::inputsOf(SceneObject& o, RectTransform* rt, CanvasGroup* g) const {
    Inputs in;
    in.transformVersion = o.transform().version();
    in.rt = rt;
    if (rt) {
        in.anchorMin = rt->anchorMin;
        in.anchorMax = rt->anchorMax;
        in.pivot = rt->pivot;
        in.anchoredPosition = rt->anchoredPosition;
        in.sizeDelta = rt->sizeDelta;
    }
    in.group = g;
    if (g) {
        in.groupLive = liveComponent(*g);
        in.alpha = g->alpha;
        in.interactable = g->interactable;
        in.blocks = g->blocksRaycasts;
        in.ignoreParent = g->ignoreParentGroups;
    }
    uint64_t h = 1469598103934665603ull;
    for (Transform* child : o.transform().children()) {
        const SceneObject& c = child->object();
        h = (h ^ reinterpret_cast<uintptr_t>(child)) * 1099511628211ull;
        h = (h ^ ((c.activeSelf() ? 1u : 0u) | (c.isDestroyed() ? 2u : 0u))) * 1099511628211ull;
    }
    in.children = h;
    return in;
}

bool UiSystem::layoutUnchanged() {
    // With no component added, switched or gone and no object destroyed since the layout, the
    // objects and components it points at are still there to be compared.
    if (world_.componentsVersion() != componentsVersion_) return false;
    const std::vector<Root> roots = rootCanvases();
    if (roots.size() != roots_.size()) return false;
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].canvas != roots_[i].canvas || roots[i].scale != roots_[i].scale ||
            roots[i].sortingOrder != roots_[i].sortingOrder)
            return false;
    for (size_t i = 0; i < inputs_.size(); ++i) {
        const Inputs& was = inputs_[i];
        const Inputs now = inputsOf(*elements_[i].raw, was.rt, was.group);
        if (now.transformVersion != was.transformVersion || now.children != was.children) return false;
        if (was.rt &&
            !(now.anchorMin == was.anchorMin && now.anchorMax == was.anchorMax && now.pivot == was.pivot &&
              now.anchoredPosition == was.anchoredPosition && now.sizeDelta == was.sizeDelta))
            return false;
        if (was.group && (now.groupLive != was.groupLive || now.alpha != was.alpha ||
                          now.interactable != was.interactable || now.blocks != was.blocks ||
                          now.ignoreParent != was.ignoreParent))
            return false;
    }
    return true;
}

void UiSystem::visit(SceneObject& o, const Rect& parentRect, const Affine2& parentToScreen, Group group,
                     float scale, bool isRoot, const Rect& rootRect) {
    RectTransform* rt = o.getComponent<RectTransform>();
    const Rect rect = isRoot ? rootRect : (rt ? rt->computeRect(parentRect) : parentRect);
    Affine2 toScreen = parentToScreen;
    if (!isRoot) {
        // Turned and scaled about the pivot; the canvas itself always covers the screen.
        const Transform& t = o.transform();
        const Vector2 pv = rt ? Vector2{rect.x + rect.width * rt->pivot.x, rect.y + rect.height * rt->pivot.y}
                              : rectCenter(rect);
        const float angle = t.localRotation() == Quaternion::identity() ? 0.0f : t.localEulerAngles().z;
        const Vector3 s = t.localScale();
        if (angle != 0.0f || s.x != 1.0f || s.y != 1.0f)
            toScreen = parentToScreen * Affine2::translate(pv) * Affine2::rotate(angle) *
                       Affine2::scale(s.x, s.y) * Affine2::translate(-pv);
    }
    CanvasGroup* g = o.getComponent<CanvasGroup>();
    if (g && liveComponent(*g)) {
        const float a = math::clamp01(g->alpha);
        if (g->ignoreParentGroups)
            group = {a, g->interactable, g->blocksRaycasts};
        else
            group = {group.alpha * a, group.interactable && g->interactable,
                     group.blocks && g->blocksRaycasts};
    }
    if (rt) {
        rt->rect_ = rect;
        rt->toScreen_ = toScreen;
        rt->laidOut_ = true;
    }
    index_[&o] = elements_.size();
    elements_.push_back(
        {o.weak_from_this(), &o, rect, toScreen, group.alpha, scale, group.interactable, group.blocks});
    inputs_.push_back(inputsOf(o, rt, g));
    for (Transform* child : o.transform().children()) {
        SceneObject& c = child->object();
        if (!c.activeSelf() || c.isDestroyed()) continue;
        visit(c, rect, toScreen, group, scale, false, rootRect);
    }
}

const UiSystem::Element* UiSystem::elementOf(const SceneObject& o) {
    ensureLayout();
    auto it = index_.find(&o);
    return it == index_.end() ? nullptr : &elements_[it->second];
}

bool UiSystem::groupsInteractable(const SceneObject& o) {
    const Element* e = elementOf(o);
    return !e || e->interactable;
}

float UiSystem::scaleOf(const SceneObject& o) {
    const Element* e = elementOf(o);
    return e ? e->scale : 1.0f;
}

// ---- hit tests ----

SceneObject* UiSystem::raycast(Vector2 p) {
    ensureLayout();
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        if (!e.blocks) continue;
        SceneObject* o = lockObject(e.object);
        if (!o || !o->activeInHierarchy()) continue;
        bool target = false;
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->raycastTarget && liveComponent(*g))
                target = true;
        if (!target) continue;
        Affine2 inv;
        if (!e.toScreen.inverse(inv)) continue;
        if (e.rect.contains(inv.apply(p))) return o;
    }
    return nullptr;
}

bool UiSystem::isPointerOverUI() {
    InputSystem* input = world_.system<InputSystem>();
    return input && raycast(input->mousePosition()) != nullptr;
}

bool UiSystem::isPointerOverUI(int touchId) {
    InputSystem* input = world_.system<InputSystem>();
    const Touch* t = input ? input->touchById(touchId) : nullptr;
    return t && raycast(t->position) != nullptr;
}

// ---- pointer events ----

void UiSystem::attach(RenderSystem& renderer) {
    if (renderer_ == &renderer) return;
    renderer_ = &renderer;
    // The world owns both systems and drops them together, so the overlay never outlives this.
    renderer.addOverlay([this](UiBatch& batch) { draw(batch); });
}

void UiSystem::sampleInput(World& world) {
    if (!renderer_)
        if (RenderSystem* r = world.system<RenderSystem>()) attach(*r);
    if (renderer_) setScreenSize(renderer_->screenWidth(), renderer_->screenHeight());
    InputSystem* input = world.system<InputSystem>();
    if (!input) return;
    input->sampleInput(world);  // this frame's touches, whichever system the world asks first
    refreshLayout();
    dispatch(*input);
}

void UiSystem::dispatch(InputSystem& input) {
    std::vector<int> seen;
    for (const Touch& t : input.touches()) {
        seen.push_back(t.fingerId);
        auto it = pointers_.find(t.fingerId);
        switch (t.phase) {
            case TouchPhase::Began:
                if (it != pointers_.end()) release(t.fingerId, it->second, t.position, {}, true);
                press(t.fingerId, t);
                break;
            case TouchPhase::Moved:
                if (it != pointers_.end()) move(t.fingerId, it->second, t.position, t.deltaPosition);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (it != pointers_.end()) {
                    release(t.fingerId, it->second, t.position, t.deltaPosition,
                            t.phase == TouchPhase::Canceled);
                    pointers_.erase(t.fingerId);
                }
                break;
        }
    }
    // A pointer that vanished without being lifted (its input went away) is let go.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        if (std::find(seen.begin(), seen.end(), it->first) == seen.end()) {
            release(it->first, it->second, it->second.lastPosition, {}, true);
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
}

void UiSystem::press(int id, const Touch& t) {
    PointerState s;
    s.pressPosition = s.lastPosition = t.position;
    SceneObject* hit = raycast(t.position);
    PointerEvent e;
    e.pointerId = id;
    e.position = e.pressPosition = t.position;
    SceneObject* down = findHandler<PointerDownHandler>(hit);
    SceneObject* pressed = down ? down : findHandler<PointerClickHandler>(hit);
    if (!pressed) pressed = findHandler<PointerUpHandler>(hit);
    e.pressed = pressed;
    if (down) deliver<PointerDownHandler>(down, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    if (pressed) s.press = pressed->weak_from_this();
    SceneObject* drag = findHandler<DragHandler>(hit);
    if (!drag) drag = findHandler<BeginDragHandler>(hit);
    if (!drag) drag = findHandler<EndDragHandler>(hit);
    if (drag) {
        s.drag = drag->weak_from_this();
        if (dragThreshold <= 0.0f) {
            s.dragging = true;
            PointerEvent b = e;
            b.used = false;
            deliver<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.onBeginDrag(b); });
        }
    }
    pointers_[id] = s;
}

void UiSystem::move(int id, PointerState& s, Vector2 pos, Vector2 delta) {
    s.lastPosition = pos;
    SceneObject* drag = lockObject(s.drag);
    if (!drag) return;
    PointerEvent e;
    e.pointerId = id;
    e.position = pos;
    e.delta = delta;
    e.pressPosition = s.pressPosition;
    e.pressed = lockObject(s.press);
    if (!s.dragging) {
        if (Vector2::distance(pos, s.pressPosition) < dragThreshold) return;
        s.dragging = true;
        deliver<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.onBeginDrag(e); });
        e.used = false;
    }
    deliver<DragHandler>(drag, [&](DragHandler& h) { h.onDrag(e); });
}

void UiSystem::release(int id, PointerState& s, Vector2 pos, Vector2 delta, bool canceled) {
    if (!(delta == Vector2{})) move(id, s, pos, delta);
    PointerEvent e;
    e.pointerId = id;
    e.position = pos;
    e.pressPosition = s.pressPosition;
    SceneObject* pressed = lockObject(s.press);
    e.pressed = pressed;
    if (pressed) {
        deliver<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.onPointerUp(e); });
        if (!canceled && findHandler<PointerClickHandler>(raycast(pos)) == pressed) {
            PointerEvent c = e;
            c.used = false;
            deliver<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.onPointerClick(c); });
        }
    }
    if (s.dragging) {
        if (SceneObject* drag = lockObject(s.drag)) {
            PointerEvent d = e;
            d.used = false;
            deliver<EndDragHandler>(drag, [&](EndDragHandler& h) { h.onEndDrag(d); });
        }
    }
    s = {};
}

void UiSystem::beforeSceneUnload(World&) {
    // The scene's widgets go: nothing may be reached through what was laid out.
    elements_.clear();
    index_.clear();
    inputs_.clear();
    pointers_.clear();
    layoutValid_ = false;
}

// ---- drawing ----

void UiSystem::draw(UiBatch& batch) {
    if (batch.screenWidth > 0 && batch.screenHeight > 0) setScreenSize(batch.screenWidth, batch.screenHeight);
    refreshLayout();
    for (const Element& el : elements_) {
        SceneObject* o = lockObject(el.object);
        if (!o) continue;
        // By place, not by a copy: a widget that adds a component while drawing only grows the
        // list (components are removed at the end of the frame).
        for (size_t i = 0; i < o->components().size(); ++i) {
            auto* g = dynamic_cast<Graphic*>(o->components()[i].get());
            if (!g || !liveComponent(*g)) continue;
            UiDrawContext ctx{batch, el.toScreen, el.rect, el.alpha, el.scale, this};
            world_.guard(g, Phase::Callback, [&] { g->draw(ctx); });
        }
    }
}

}  // namespace ak
