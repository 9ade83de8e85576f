// The base of every behaviour: lifecycle calls (opt-in by overriding), timed sequences, delayed
// calls by name, and the engine's callbacks from physics, animation and rendering.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/NotCopied.h"
#include "platform/scene/Handle.h"
#include "platform/time/Sequence.h"

namespace ak {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;
struct TypeInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    // Copies carry the enabled flag and the subclass's fields, never the engine's bookkeeping.
    Component(const Component& o) = default;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    bool hasObject() const { return object_ != nullptr; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool isDestroyed() const { return destroyed_; }
    const TypeInfo* typeInfo() const { return type_; }
    const char* typeName() const;

    template <typename T>
    T* getComponent() const;

    // Lifecycle, in the engine's order. Public so the engine can tell overridden ones apart.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDestroy() {}

    // Physics reports, delivered after the step.
    virtual void onTriggerEnter(Collider& other) {}
    virtual void onTriggerStay(Collider& other) {}
    virtual void onTriggerExit(Collider& other) {}
    virtual void onCollisionEnter(const Collision& c) {}
    virtual void onCollisionStay(const Collision& c) {}
    virtual void onCollisionExit(const Collision& c) {}
    // Animation: inverse-kinematics goals are set here each frame.
    virtual void onAnimatorIK(int layer) {}
    // Rendering: on the camera's object around its drawing, and on a renderer's object before it
    // is drawn by a camera.
    virtual void onPreCull() {}
    virtual void onPreRender() {}
    virtual void onPostRender() {}
    virtual void onWillRenderObject() {}

    // Timed sequences. The sequence runs at once up to its first wait.
    SequenceHandle startSequence(Sequence seq, std::string_view name = {});
    // Starts the sequence the component registered under this name.
    SequenceHandle startSequence(std::string_view name);
    void stopSequence(const SequenceHandle& h);
    void stopSequence(std::string_view name);
    void stopAllSequences();

    // Delayed calls to operations registered by name.
    void invoke(std::string_view op, float delay);
    void invokeRepeating(std::string_view op, float delay, float period);
    void cancelInvoke();
    void cancelInvoke(std::string_view op);
    bool isInvoking() const;
    bool isInvoking(std::string_view op) const;

    // Calls an operation registered by name; false when there is none.
    bool call(std::string_view op);

private:
    friend class World;
    friend class SceneObject;
    bool enabled_ = true;
    // The engine's bookkeeping: a copy belongs to no object until the world adds it.
    NotCopied<SceneObject*> object_;
    NotCopied<const TypeInfo*> type_;
    NotCopied<uint32_t> tickFlags_;
    NotCopied<uint64_t> order_;  // object creation order, then place on the object
    NotCopied<bool> awoken_;
    NotCopied<bool> started_;
    NotCopied<bool> enabledCalled_;  // onEnable ran and onDisable has not
    NotCopied<bool> destroyed_;
    NotCopied<bool> queuedStart_;
};

}  // namespace ak
