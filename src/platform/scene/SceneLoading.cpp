// Scenes by name: a load builds the new scene off to the side, then swaps it in at the end of a
// frame; an asynchronous load builds one stage a frame and reports its progress.
#include <algorithm>

#include "platform/scene/World.h"

namespace ak {

namespace {
// Adapts a plain callable to the SceneSource interface. The stage number is ignored, so the
// callable runs in full each time build is called.
class FunctionSceneSource : public SceneSource {
public:
    explicit FunctionSceneSource(std::function<void(World&)> fn) : fn_(std::move(fn)) {}
    void build(World& world, int) override { fn_(world); }

private:
    std::function<void(World&)> fn_;
};
}  // namespace

// Registering a known name again replaces its source. A load already under way holds its own
// shared pointer and finishes with the old one.
void World::registerScene(std::string name, std::shared_ptr<SceneSource> source) {
    sceneSources_[std::move(name)] = std::move(source);
}

void World::registerScene(std::string name, std::function<void(World&)> build) {
    registerScene(std::move(name), std::make_shared<FunctionSceneSource>(std::move(build)));
}

bool World::hasScene(std::string_view name) const {
    return sceneSources_.count(std::string(name)) > 0;
}

// Only records the name; runSceneLoads does the work later. True means the request was accepted,
// not that the scene is loaded, and a second call before then overwrites the first.
bool World::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::error("Scene \"{}\" is not known; staying in \"{}\"", name, active_.name_);
        return false;
    }
    requestedScene_ = std::string(name);
    return true;
}

// The returned handle is never null. A refused request comes back with failed and isDone both set,
// so callers that poll isDone must check failed as well.
std::shared_ptr<AsyncSceneLoad> World::loadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName = std::string(name);
    auto it = sceneSources_.find(std::string(name));
    if (it == sceneSources_.end()) {
        log::error("Scene \"{}\" is not known; staying in \"{}\"", name, active_.name_);
        op->failed = true;
        op->isDone = true;
        return op;
    }
    if (asyncLoad_) {
        log::warning("Scene \"{}\" is already loading; \"{}\" waits for it", asyncLoad_->sceneName, name);
        op->failed = true;
        op->isDone = true;
        return op;
    }
    asyncLoad_ = op;
    asyncSource_ = it->second;
    asyncStage_ = 0;
    asyncOpened_ = false;
    return op;
}

// Systems are told first, while the old objects still exist.
void World::unloadActive() {
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->beforeSceneUnload(*this);
    // Root objects in creation order; each takes its children with it.
    std::vector<SceneObject*> roots = active_.rootObjects();
    // The loop runs over a local list, so changes to the scene's own list during destruction do
    // not disturb it.
    for (SceneObject* r : roots) destroyNow(*r);
    // Delayed destructions of the old scene have nothing left to do.
    pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                          [](const PendingDestroy& p) {
                                              // An empty or expired weak pointer counts as gone,
                                              // so an entry naming only an object or only a
                                              // component is judged by that one alone.
                                              auto o = p.object.lock();
                                              auto c = p.component.lock();
                                              return (!o || o->isDestroyed()) && (!c || c->isDestroyed());
                                          }),
                           pendingDestroys_.end());
    finishDestroyed();
}

// Empties the given scene into the active one. The swap leaves staging_ clear for the next stage,
// and the batch spans the loop, so every moved object is in active_ before the batch closes.
void World::makeLive(Scene& from) {
    std::vector<std::shared_ptr<SceneObject>> moved;
    moved.swap(from.objects_);
    Batch batch(*this);
    for (auto& o : moved) {
        o->scene_ = &active_;
        indexTag(*o);
        batchObjects_.push_back(o.get());
        active_.objects_.push_back(std::move(o));
    }
}

// A std::exception is logged and turned into false. Whatever the stage had already built stays in
// the staging scene.
static bool buildStage(World& w, SceneSource& src, int stage, const std::string& name) {
    bool ok = true;
    try {
        src.build(w, stage);
    } catch (const std::exception& e) {
        log::error("Building scene \"{}\" failed at stage {}: {}", name, stage, e.what());
        ok = false;
    }
    return ok;
}

bool World::loadSceneNow(std::string_view name) {
    if (asyncLoad_) {
        // Both would build into the one staging area and swap in each other's objects.
        log::warning("Scene \"{}\" is still loading; \"{}\" is not loaded", asyncLoad_->sceneName, name);
        return false;
    }
    auto it = sceneSources_.find(std::string(name));
    if (it == sceneSources_.end()) {
        log::error("Scene \"{}\" is not known; staying in \"{}\"", name, active_.name_);
        return false;
    }
    // Keeps the source alive even if building registers the same name again.
    std::shared_ptr<SceneSource> src = it->second;
    std::string sceneName(name);
    // Build first, so a scene that cannot be built leaves what was there before only half torn down.
    buildTarget_ = &staging_;
    bool ok = true;
    // buildStage stands left of the && so that later stages still run after a failure: if stage 1
    // of 3 throws, stage 2 is built too and the result is false. A stage count of 0 still gives
    // one build call.
    for (int i = 0; i < std::max(1, src->stageCount()); ++i) ok = buildStage(*this, *src, i, sceneName) && ok;
    buildTarget_ = nullptr;
    unloadActive();
    // Name and level clock change before makeLive, so code that runs as the objects go live
    // already sees the new scene.
    active_.name_ = sceneName;
    clock_.markLevelLoaded();
    makeLive(staging_);
    for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->afterSceneLoad(*this);
    return ok;
}

// Builds at most one asynchronous stage per call and activates on a later one. With 4 stages,
// progress goes 0.25, 0.5, 0.75, 1.0, and the fifth call swaps the scene in if activation is
// allowed; until then isDone stays false at full progress.
void World::runSceneLoads() {
    if (asyncLoad_) {
        const int stages = std::max(1, asyncSource_->stageCount());
        if (asyncStage_ < stages) {
            buildTarget_ = &staging_;
            buildStage(*this, *asyncSource_, asyncStage_, asyncLoad_->sceneName);
            buildTarget_ = nullptr;
            ++asyncStage_;
            asyncLoad_->progress = static_cast<float>(asyncStage_) / static_cast<float>(stages);
            // Early opening: the first stage replaces the old scene at once, and later stages
            // gather in staging_ until the last makeLive adds them. If activation is not allowed
            // at this moment, the whole swap waits for the end.
            if (asyncStage_ == 1 && stages > 1 && asyncSource_->opensBeforeBuilt() &&
                asyncLoad_->allowSceneActivation) {
                requestedScene_.clear();
                unloadActive();
                active_.name_ = asyncLoad_->sceneName;
                makeLive(staging_);
                asyncOpened_ = true;
            }
        } else if (asyncLoad_->allowSceneActivation) {
            // The members are released before any callback runs, so one of them can start another
            // asynchronous load; op keeps the handle for the final flags.
            auto op = asyncLoad_;
            asyncLoad_.reset();
            asyncSource_.reset();
            // Drops a loadScene request made before this point; one made by callbacks during the
            // swap survives until the next call.
            requestedScene_.clear();
            if (!asyncOpened_) {
                unloadActive();
                active_.name_ = op->sceneName;
            }
            asyncOpened_ = false;
            clock_.markLevelLoaded();
            makeLive(staging_);
            for (size_t si = 0; si < systemOrder_.size(); ++si) systemOrder_[si]->afterSceneLoad(*this);
            op->progress = 1.0f;
            op->isDone = true;
            return;
        }
    }
    if (!requestedScene_.empty() && !asyncLoad_) {
        std::string name;
        // Taking the name out first means a request made during the load is kept, not wiped.
        name.swap(requestedScene_);
        loadSceneNow(name);
    }
}

}  // namespace ak
