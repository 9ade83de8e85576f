// The World owns every scene, the clock, the scheduler and the engine's systems, and runs the
// frame in the engine's order. No process-wide state: a test can run two worlds side by side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/time/Clock.h"
#include "platform/time/Scheduler.h"

namespace ak {

class World;

// A set of scene objects. The active scene and the objects kept across loads are live (ticked,
// found by look-ups); a scene being loaded and the template store are not.
class Scene {
public:
    const std::string& name() const { return name_; }
    std::vector<SceneObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }
    bool live() const { return live_; }

private:
    friend class World;
    std::string name_;
    bool live_ = false;
    std::vector<std::shared_ptr<SceneObject>> objects_;
};

// An engine module with work at fixed points of the frame (physics, input, animation, drawing).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After every component's fixedUpdate: the physics step and its reports.
    virtual void fixedStep(World&) {}
    virtual void sampleInput(World&) {}
    // Before lateUpdate.
    virtual void animate(World&) {}
    virtual void render(World&) {}
    virtual void endOfFrame(World&) {}
    virtual void beforeSceneUnload(World&) {}
    virtual void afterSceneLoad(World&) {}
};

// What a scene is made of, built in one or more stages (an asynchronous load runs one a frame).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int stageCount() const { return 1; }
    virtual void build(World& world, int stage) = 0;
    // An asynchronous load of a scene that says so shows its first stage (its own loading screen)
    // as soon as it is built, and the rest, built behind it, goes live together at the end.
    virtual bool opensBeforeBuilt() const { return false; }
};

struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0.0f;  // 0..1
    bool isDone = false;
    bool failed = false;
    bool allowSceneActivation = true;
};

enum class Phase : uint8_t {
    Awake,
    OnEnable,
    OnDisable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDestroy,
    Sequence,
    Invoke,
    Callback
};
const char* phaseName(Phase p);

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }

    // Systems, one per type.
    template <typename S>
    S* system() const {
        auto it = systems_.find(typeid(S));
        return it == systems_.end() ? nullptr : static_cast<S*>(it->second);
    }
    template <typename S>
    S& addSystem(std::unique_ptr<S> s) {
        S& ref = *s;
        systems_[typeid(S)] = s.get();
        systemOrder_.push_back(std::move(s));
        return ref;
    }

    // Services: shared engine objects that are not frame systems (settings, assets, display).
    template <typename T>
    T& provide(std::shared_ptr<T> service) {
        T& ref = *service;
        services_[typeid(T)] = std::move(service);
        return ref;
    }
    template <typename T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Objects. New objects go into the scene being built, or the active scene.
    SceneObject* createObject(std::string name, Transform* parent = nullptr);
    // A template root, kept outside the scene: never ticked, never found, copied by instantiate.
    SceneObject* createTemplate(std::string name);
    SceneObject* createTemplateChild(SceneObject& parent, std::string name);
    // Copies a tree (template or live) with fresh components; references inside the tree point
    // into the copy. The copy's root gets the given world pose.
    SceneObject* instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                             Transform* parent = nullptr);
    SceneObject* instantiate(const SceneObject& original, Transform* parent = nullptr);
    // Deferred to the end of the frame, or later by delay seconds.
    void destroy(SceneObject* obj, float delay = 0.0f);
    void destroy(Component* c, float delay = 0.0f);
    void dontDestroyOnLoad(SceneObject* obj);

    // Look-ups among live objects. By type: the active scene's first, then the kept objects',
    // each in creation order (components on one object in their order).
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* find(std::string_view name) const;
    template <typename T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // Bumped whenever a component is added, enabled, disabled or destroyed, or an object is
    // destroyed: while it stands, pointers to components kept from an earlier look still hold.
    uint64_t componentsVersion() const { return componentsVersion_; }
    // Every live object in creation order (for systems; copies nothing).
    void forEachLiveObject(const std::function<void(SceneObject&)>& fn) const;

    // Scenes by name.
    void registerScene(std::string name, std::shared_ptr<SceneSource> source);
    void registerScene(std::string name, std::function<void(World&)> build);
    bool hasScene(std::string_view name) const;
    // At the end of this frame. False when no scene has that name (nothing changes).
    bool loadScene(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(std::string_view name);
    const std::string& activeSceneName() const { return active_.name_; }
    Scene& activeScene() { return active_; }
    // Loads a scene now, outside the frame (start-up and tests).
    bool loadSceneNow(std::string_view name);

    // The frame, in the engine's order; dtSeconds is the real duration of the last frame.
    void frame(double dtSeconds);
    void frameMicros(int64_t dtMicros);
    // Headless stepping for tests: n frames of exactly dt seconds.
    void runFrames(int n, double dtSeconds);
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Runs fn as a call of component c; a fault is logged once per component and phase, and
    // the caller goes on.
    template <typename F>
    void guard(Component* c, Phase phase, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            reportFault(c, phase, e.what());
        } catch (...) {
            reportFault(c, phase, "unknown fault");
        }
    }
    uint64_t faultCount() const { return faultCount_; }

    // Creation in a batch: components of new objects are created (awake) only when the batch
    // ends, so a whole tree exists before any of it runs.
    class Batch {
    public:
        explicit Batch(World& w);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        World& world_;
    };

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    void attachComponent(SceneObject& o, Component& c);
    void awaken(Component& c);
    void enableCall(Component& c);
    void disableCall(Component& c);
    void objectActivated(SceneObject& o);
    void objectDeactivated(SceneObject& o);
    void componentEnabledChanged(Component& c);
    void tagChanged(SceneObject& o, const std::string& oldTag);
    void flushStarts();
    void tick(std::vector<Component*>& list, bool& dirty, uint32_t flag, Phase phase);
    void registerTicks(Component& c);
    void endBatch();
    void processDestroys();
    void destroyNow(SceneObject& root);
    void destroyComponentNow(Component& c);
    void finishDestroyed();
    void unloadActive();
    void makeLive(Scene& from);
    void runSceneLoads();
    void reportFault(Component* c, Phase phase, const char* what);
    void indexTag(SceneObject& o);
    void unindexTag(SceneObject& o, const std::string& tag);
    SceneObject* newObject(Scene& scene, std::string name);
    SceneObject* cloneTree(const SceneObject& src, Scene& into, Transform* parent, RemapTable& table,
                           std::vector<SceneObject*>& made);

    // Components by type, for the look-ups by type: made at a type's first look-up, then kept up
    // to date as components are added and freed, in creation order. Templates are left out
    // (never found); a scene being built is in, as it goes live without adding anything.
    struct Indexed {
        Component* component;
        void* cast;  // the component as the indexed type
    };
    struct TypeIndex {
        void* (*cast)(Component*) = nullptr;
        std::vector<Indexed> members;
    };
    template <typename T>
    const std::vector<Indexed>& indexOf() const;
    void fillIndex(TypeIndex& index) const;
    void indexComponent(Component& c);
    bool lookupSees(const Component& c, bool includeInactive) const;
    mutable std::unordered_map<std::type_index, TypeIndex> typeIndex_;

    Clock clock_;
    Scheduler scheduler_;
    std::unordered_map<std::type_index, void*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> systemOrder_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;

    Scene active_;
    Scene persistent_;
    Scene templates_;
    Scene staging_;
    Scene* buildTarget_ = nullptr;
    uint64_t nextOrder_ = 1;

    std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;

    std::vector<Component*> updateList_, fixedList_, lateList_;
    bool updateDirty_ = false, fixedDirty_ = false, lateDirty_ = false;
    std::vector<Component*> startQueue_;
    int batchDepth_ = 0;
    std::vector<SceneObject*> batchObjects_;
    std::vector<std::weak_ptr<Component>> batchComponents_;

    struct PendingDestroy {
        std::weak_ptr<SceneObject> object;
        std::weak_ptr<Component> component;
        int64_t dueMicros;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<std::shared_ptr<SceneObject>> graveyardObjects_;
    std::vector<std::shared_ptr<Component>> graveyardComponents_;
    bool anyDestroyed_ = false;
    uint64_t componentsVersion_ = 0;

    std::unordered_map<std::string, std::shared_ptr<SceneSource>> sceneSources_;
    std::string requestedScene_;
    std::shared_ptr<AsyncSceneLoad> asyncLoad_;
    std::shared_ptr<SceneSource> asyncSource_;
    int asyncStage_ = 0;
    bool asyncOpened_ = false;  // the loading scene's first stage is already live

    std::unordered_set<uint64_t> reportedFaults_;
    uint64_t faultCount_ = 0;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

template <typename T>
const std::vector<World::Indexed>& World::indexOf() const {
    auto [it, made] = typeIndex_.try_emplace(typeid(T));
    if (made) {
        it->second.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        fillIndex(it->second);
    }
    return it->second.members;
}

template <typename T>
T* World::findObjectOfType(bool includeInactive) const {
    // Members are in creation order, so the first live one is the earliest made.
    for (const Indexed& m : indexOf<T>())
        if (lookupSees(*m.component, includeInactive)) return static_cast<T*>(m.cast);
    return nullptr;
}

template <typename T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    const std::vector<Indexed>& members = indexOf<T>();
    for (const Scene* s : {&active_, &persistent_})
        for (const Indexed& m : members)
            if (m.component->object_->scene_ == s && lookupSees(*m.component, includeInactive))
                out.push_back(static_cast<T*>(m.cast));
    return out;
}

}  // namespace ak
