// Scene files as the rest of the engine sees them: loading text or a file, scenes registered
// from files and built in stages, and the template library.
#include "platform/scene/SceneFile.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/scene/AssetRegistry.h"
#include "platform/scene/SceneFileLoader.h"

namespace ak {

namespace {

using scenefile::FileText;
using scenefile::Loader;
using scenefile::readTextFile;

// Turns the path into the name used in messages and handed to the Loader. With root
// "/game/assets", "/game/assets/levels/one.json" becomes "levels/one.json", with forward slashes
// on every platform. A path that leaves the root, or has no relative form, is cut to its file
// name. The work is lexical and does not touch the disk.
std::string displayName(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::filesystem::path rel = path.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return path.filename().string();
    return rel.generic_string();
}

// Fills in just what the caller left empty, so a reader or asset root that was passed in stays.
// The lambda holds copies of the root and byte limit, because it outlives this call.
SceneLoadOptions withDiskReader(SceneLoadOptions options, const std::filesystem::path& sceneFile) {
    if (options.assetRoot.empty()) options.assetRoot = sceneFile.parent_path();
    if (!options.readFile) {
        const std::filesystem::path root = options.assetRoot;
        const size_t maxBytes = options.limits.maxBytes;
        options.readFile = [root, maxBytes](const std::string& name) -> std::optional<std::string> {
            std::filesystem::path p = assetPathUnder(root, name);
            // An empty path means the name was turned down; the loader then reports that the
            // template file cannot be read.
            if (p.empty()) return std::nullopt;
            return readTextFile(p, maxBytes).text;
        };
    }
    return options;
}

// Runs one step of a load, so that nothing a file does can escape as an exception.
template <typename F>
void contained(Loader& loader, F&& step) {
    // Each call guards a single step, so after one step throws the caller still goes on to its
    // next one.
    try {
        step();
    } catch (const std::exception& e) {
        loader.failToRead(std::string("loading stopped: ") + e.what());
    } catch (...) {
        loader.failToRead("loading stopped");
    }
}

// Keeps one Loader alive from the first stage to the last, since the parsed document and the
// fields still to be set live in it between stages.
class SceneFileSource final : public SceneSource {
public:
    // Members are initialised in declaration order: path_ must precede options_ and options_ must
    // precede name_, as each initialiser reads the ones before it.
    SceneFileSource(World& world, std::filesystem::path path, SceneLoadOptions options)
        : world_(world),
          path_(std::move(path)),
          options_(withDiskReader(std::move(options), path_)),
          name_(displayName(path_, options_.assetRoot)) {}

    // Known once the file has been read; until the next load reads it again, the last count.
    int stageCount() const override {
        // The loader made here is kept with started_ false, so the build that follows uses it
        // instead of reading the file twice.
        if (!loader_ && !counted_) prepare();
        return stages_;
    }

    // With three chunks, stage 0 builds the templates and chunk 0, stage 1 builds chunk 1, and
    // stage 2 builds chunk 2 and then finishes.
    void build(World& world, int stage) override {
        // A new load starts at stage 0: read the file afresh, unless stageCount just did.
        bool fresh = false;
        // Stage 0 with started_ still set means an earlier load stopped before its last stage; its
        // loader is replaced.
        if (!loader_ || (stage == 0 && started_)) {
            prepare();
            fresh = true;
        }
        // Also true for a loader that stageCount prepared, whose templates are not built yet.
        fresh = fresh || !started_;
        started_ = true;
        World::Batch batch(world);
        Loader& l = *loader_;
        if (fresh) contained(l, [&] { l.buildTemplates(); });
        if (stage >= 0) contained(l, [&] { l.createChunk(static_cast<size_t>(stage)); });
        // Dropping the loader makes the next load read the file again. The stage count stays for
        // callers who ask in between.
        if (stage + 1 >= stages_) {
            contained(l, [&] { l.finish(); });
            loader_.reset();
            started_ = false;
        }
    }

private:
    void prepare() const {
        loader_ = std::make_unique<Loader>(world_, name_, options_);
        started_ = false;
        FileText file = readTextFile(path_, options_.limits.maxBytes);
        if (!file.text)
            loader_->failToRead("the scene file " + file.error + "; the scene stays empty");
        else
            contained(*loader_, [&] { loader_->prepare(*file.text); });
        // At least one stage even for an unreadable or empty file, so that build still reaches its
        // last stage and drops the loader.
        stages_ = std::max(1, static_cast<int>(loader_->chunkCount()));
        counted_ = true;
    }

    World& world_;
    std::filesystem::path path_;
    SceneLoadOptions options_;
    std::string name_;
    mutable std::unique_ptr<Loader> loader_;
    mutable int stages_ = 1;
    // Tells a loader that stageCount merely prepared from one that has already built a stage.
    mutable bool started_ = false;
    mutable bool counted_ = false;
};

}  // namespace

// ---- public entry points ----

SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName,
                              const SceneLoadOptions& options) {
    Loader loader(world, std::string(fileName), options);
    World::Batch batch(world);
    bool ok = false;
    // ok stays false when prepare throws, so the later steps are skipped in that case too.
    contained(loader, [&] { ok = loader.prepare(text); });
    if (ok) {
        contained(loader, [&] { loader.buildTemplates(); });
        // No createChunk calls are needed here: finish makes each chunk that is not done yet.
        contained(loader, [&] { loader.finish(); });
    }
    return loader.result();
}

SceneLoadResult loadSceneFile(World& world, const std::filesystem::path& path, SceneLoadOptions options) {
    // Must come before displayName, which needs the asset root filled in.
    options = withDiskReader(std::move(options), path);
    const std::string name = displayName(path, options.assetRoot);
    FileText file = readTextFile(path, options.limits.maxBytes);
    if (!file.text) {
        log::error("{}: the scene file {}; nothing is loaded", name, file.error);
        SceneLoadResult r;
        // No Loader exists yet to count this fault, so it is counted by hand; read stays false.
        r.faults = 1;
        return r;
    }
    return loadSceneText(world, *file.text, name, options);
}

std::shared_ptr<SceneSource> registerSceneFile(World& world, std::string sceneName,
                                               std::filesystem::path path, SceneLoadOptions options) {
    // The source holds a reference to the world, so it must not be built once the world is gone.
    // The file is not read until a stage count or a stage is asked for.
    auto source = std::make_shared<SceneFileSource>(world, std::move(path), std::move(options));
    world.registerScene(std::move(sceneName), source);
    return source;
}

// ---- templates by name ----

TemplateLibrary& TemplateLibrary::of(World& world) {
    if (TemplateLibrary* l = world.service<TemplateLibrary>()) return *l;
    return world.provide(std::make_shared<TemplateLibrary>());
}

// The same file may replace its own entry, while another file is refused as long as the old root
// is held. Templates made in code share the file name "", so they may replace each other.
bool TemplateLibrary::add(const std::string& name, SceneObject& root, const std::string& file) {
    auto it = byName_.find(name);
    if (it != byName_.end() && it->second.root && it->second.file != file) return false;
    byName_[name] = Entry{Ref<SceneObject>(&root), file};
    return true;
}

SceneObject* TemplateLibrary::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    SceneObject* o = it->second.root.get();
    return o && !o->isDestroyed() ? o : nullptr;
}

// Unlike find, this still answers after the root was destroyed, so a caller asking whether a name
// is taken must check find as well.
const std::string* TemplateLibrary::fileOf(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second.file;
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, entry] : byName_)
        if (find(name)) out.push_back(name);
    return out;
}

TemplateLibrary::FileState TemplateLibrary::fileState(const std::string& file) const {
    auto it = files_.find(file);
    return it == files_.end() ? FileState::Unread : it->second;
}

void TemplateLibrary::setFileState(const std::string& file, FileState state) {
    files_[file] = state;
}

}  // namespace ak
