// Scene and template files: the versioned JSON format of docs/scene-format.md, the loader that
// reads it into a World (reporting every bad value with file, object and field, and loading the
// rest), scenes registered from files, and the template library.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace ak {

inline constexpr std::string_view kSceneFormat = "antarkota-scene";
inline constexpr int kSceneFormatVersion = 1;

// Templates by name, kept in the World as a service: a template defined in one file (or made in
// code) can be used from any other. A name belongs to the file that defined it first; loading
// that file again reuses its templates instead of making them twice.
class TemplateLibrary {
public:
    static TemplateLibrary& of(World& world);

    // False (nothing changes) when a template from another file has the name already.
    bool add(const std::string& name, SceneObject& root, const std::string& file = {});
    // Null when no template has the name or its root was destroyed.
    SceneObject* find(std::string_view name) const;
    // The file that defined the template ("" when made in code); null when unknown.
    const std::string* fileOf(std::string_view name) const;
    std::vector<std::string> names() const;

    // Template files named by scene files are read once per World; a file named again while it
    // is being read is a cycle.
    enum class FileState { Unread, Reading, Read };
    FileState fileState(const std::string& file) const;
    void setFileState(const std::string& file, FileState state);

private:
    struct Entry {
        Ref<SceneObject> root;
        std::string file;
    };
    std::map<std::string, Entry, std::less<>> byName_;
    std::map<std::string, FileState, std::less<>> files_;
};

// Bounds that keep a broken or hostile file from exhausting memory or the stack.
struct SceneFileLimits {
    size_t maxBytes = size_t(64) << 20;
    int maxJsonDepth = 256;            // deeper values are left out
    size_t maxArrayElements = 100000;  // later elements are left out
    size_t maxValues = 4000000;        // the rest of the file is left out
    size_t maxObjects = 100000;        // per file, copies of templates included
    int maxHierarchyDepth = 100;
    int maxTemplateNesting = 16;  // templates inside templates inside ...
    int maxTemplateFileNesting = 8;
    int maxLoggedFaults = 100;  // faults past this are counted, not logged
};

struct SceneLoadOptions {
    // Reads a template file that a scene file names ("templateFiles"); the name is already
    // checked to stay inside the assets folder. Empty: such names are faults. registerSceneFile
    // and loadSceneFile read them from assetRoot.
    std::function<std::optional<std::string>(const std::string& name)> readFile;
    // Where registerSceneFile and loadSceneFile read template files; empty: the scene file's folder.
    std::filesystem::path assetRoot;
    // An asynchronous load builds about this many objects a frame (whole top-level trees).
    size_t objectsPerStage = 256;
    SceneFileLimits limits;
};

struct SceneLoadResult {
    bool read = false;                // false when nothing could be loaded (not a scene file at all)
    int faults = 0;                   // every fault, logged or not, template files included
    std::vector<SceneObject*> roots;  // the file's top-level objects, in file order
};

// Loads a scene or template file from its text into the scene being built, or the active scene,
// inside a World::Batch: every reference is set before any awake runs. A pure function of the
// bytes (apart from options.readFile), so it can be fuzzed. fileName is for messages.
SceneLoadResult loadSceneText(World& world, std::string_view text, std::string_view fileName,
                              const SceneLoadOptions& options = {});
SceneLoadResult loadSceneFile(World& world, const std::filesystem::path& path, SceneLoadOptions options = {});

// Registers a scene built from a file, read afresh at each load. An asynchronous load builds the
// templates and the first objects in its first stage, the rest over further stages, and sets
// references in the last; the stage count is known once the file has been read.
std::shared_ptr<SceneSource> registerSceneFile(World& world, std::string sceneName,
                                               std::filesystem::path path, SceneLoadOptions options = {});

}  // namespace ak
