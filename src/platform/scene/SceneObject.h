// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"

namespace ak {

class Scene;
class World;

// Derives from enable_shared_from_this, so it must be held by a shared_ptr before one can be
// obtained from inside. Copying is barred because transform_ refers back to this object and other
// transforms point to it.
class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    World& world() const { return world_; }
    Scene* scene() const { return scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view tag);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isDestroyed() const { return destroyed_; }
    // Creation order; also the order in which the engine calls the object's components.
    uint64_t creationOrder() const { return order_; }

    // Components. Adding runs creation and enabling at once on an active, live object.
    template <typename T, typename... Args>
    T* addComponent(Args&&... args);
    // Takes a share in the component and binds it to this object. A null type is accepted: the
    // component then has no tick flags and cannot be found by type name.
    Component* addComponent(std::shared_ptr<Component> c, const TypeInfo* type);
    template <typename T>
    T* getComponent() const;
    template <typename T>
    std::vector<T*> getComponents() const;
    // In this object and then its parents.
    template <typename T>
    T* getComponentInParent(bool includeInactive = false) const;
    // In this object and then its descendants, depth first.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    Component* getComponentByTypeName(std::string_view typeName) const;
    // The list may still hold destroyed components, which the lookups below skip; callers that
    // walk it must check isDestroyed themselves.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void refreshActive(bool parentActive);

    World& world_;
    // Null until the object is put in a scene; makeLive repoints it when a staged object joins the
    // active scene.
    Scene* scene_ = nullptr;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // true once live in a running scene and active up the tree
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    // Forms the upper bits of each component's order, so it has to be set before components are
    // added.
    uint64_t order_ = 0;
    std::vector<std::shared_ptr<Component>> components_;
};

// Uses dynamic_cast, so T may be a base class or interface. The first match in order of adding
// wins.
template <typename T>
T* SceneObject::getComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> SceneObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
}

template <typename T>
T* SceneObject::getComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const SceneObject& o = t->object();
        // The starting object is searched even when inactive. An inactive parent is passed over,
        // but the climb goes on above it.
        if (!includeInactive && !o.activeInHierarchy_ && t != &transform_) continue;
        if (T* c = o.getComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    // An object in no scene has not had its hierarchy flag raised yet, so its own components are
    // searched regardless.
    if (includeInactive || activeInHierarchy_ || !scene_)
        if (T* c = getComponent<T>()) return c;
    for (Transform* child : transform_.children()) {
        const SceneObject& o = child->object();
        // A child switched off by its own flag hides its whole subtree.
        if (!includeInactive && !o.activeSelf_) continue;
        if (T* c = o.getComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
}

// Tests only each object's own flag, unlike getComponentInChildren, so objects not yet live are
// included. If the starting object is switched off, the result is empty.
template <typename T>
std::vector<T*> SceneObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // The lambda is passed to itself because it cannot name itself in its own body.
    auto visit = [&](auto& self, const SceneObject& o) -> void {
        if (!includeInactive && !o.activeSelf_) return;
        for (T* c : o.getComponents<T>()) out.push_back(c);
        for (Transform* child : o.transform_.children()) self(self, child->object());
    };
    visit(visit, *this);
    return out;
}

template <typename T, typename... Args>
T* SceneObject::addComponent(Args&&... args) {
    const TypeInfo& type = TypeRegistry::global().of<T>();
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    // Taken before the move empties c. The object owns the component, so the returned pointer does
    // not keep it alive.
    T* raw = c.get();
    addComponent(std::move(c), &type);
    return raw;
}

// Defined here because it needs the full SceneObject. The component must already be attached, as
// object_ is used unchecked.
template <typename T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}

}  // namespace ak
