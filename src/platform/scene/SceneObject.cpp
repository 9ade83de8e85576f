/*
 * Keeps an object's tag, layer, active state and component list in step with the world. Setters
 * store the value first and then notify the world or the transform's watcher. Tag and active
 * changes are reported only for undestroyed objects in a live scene; before that they are just
 * stored.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/World.h"

namespace ak {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string_view tag) {
    if (tag == tag_) return;
    std::string old = tag_;
    tag_ = std::string(tag);
    if (scene_ && scene_->live() && !destroyed_) world_.tagChanged(*this, old);
}

void SceneObject::setLayer(int layer) {
    const int was = layer_;
    // Clamped to 0..31: 40 becomes 31 and -3 becomes 0.
    layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
    if (layer_ != was)
        if (TransformWatcher* w = transform_.watcher()) w->transformChanged(transform_);
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!scene_ || !scene_->live() || destroyed_) return;
    Transform* p = transform_.parent();
    refreshActive(p ? p->object().activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive && !destroyed_;
    // An unchanged object ends the walk, since its children depend on it only through this flag.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        world_.objectActivated(*this);
    else
        world_.objectDeactivated(*this);
    for (Transform* c : transform_.children()) c->object().refreshActive(now);
}

Component* SceneObject::addComponent(std::shared_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = type;
    raw->tickFlags_ = type ? type->tickFlags : 0;
    // Sorts by object creation, then by order of adding: object 3 with two components already
    // gives (3 << 16) | 2 = 196610. The low part wraps after 65536 components.
    raw->order_ = (order_ << 16) | (components_.size() & 0xffff);
    components_.push_back(std::move(c));
    world_.attachComponent(*this, *raw);
    return raw;
}

Component* SceneObject::getComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (!c->isDestroyed() && c->typeInfo() && c->typeInfo()->name == typeName) return c.get();
    return nullptr;
}

}  // namespace ak
