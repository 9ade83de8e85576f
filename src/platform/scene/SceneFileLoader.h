// Inside the scene-file loader: the bounded JSON reader, the file reader, and the loader that
// the entry points of SceneFile.h drive. Not for use outside src/platform/scene/.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/scene/SceneFile.h"

namespace ak::scenefile {

using json = nlohmann::json;

inline std::string shown(const json& j) {
    return detail::describe(j);
}

inline std::string inQuotes(std::string_view s) {
    std::string out = "'";
    out.append(s.size() > 80 ? s.substr(0, 77) : s);
    if (s.size() > 80) out += "...";
    return out + "'";
}

// A child by a path of names; an empty path is the object itself.
inline SceneObject* descend(SceneObject& from, const std::string& path) {
    if (path.empty()) return &from;
    Transform* t = from.transform().find(path);
    return t ? &t->object() : nullptr;
}

// JSON text as a DOM. Parsing is iterative (no recursion on nesting); values too deep or past an
// array's limit are dropped; after a syntax error the values completed before it are kept and
// the objects still open at that point are marked as cut.
struct ParsedText {
    json root;
    bool haveRoot = false;
    std::unordered_set<const void*> cut;  // the object_t of each object left open
    std::string error;                    // why reading stopped early; empty when the text was whole
    std::vector<std::string> notes;       // what the limits left out
};

void parseText(std::string_view text, const SceneFileLimits& limits, ParsedText& out);

struct FileText {
    std::optional<std::string> text;
    std::string error;
};

FileText readTextFile(const std::filesystem::path& path, size_t maxBytes);

// The loader. Pass one makes templates and objects with their components and remembers each
// field's value; pass two sets the fields, when every id of the file has its object.
constexpr int kSceneScope = -1;

class Loader final : public FieldContext {
public:
    Loader(World& world, std::string file, const SceneLoadOptions& options)
        : world_(world), file_(std::move(file)), options_(options), limits_(options.limits) {}

    // Reads the text and checks that it is a scene file; plans the stages.
    bool prepare(std::string_view text);
    void failToRead(const std::string& why) { fileFault(why); }
    void buildTemplates();
    size_t chunkCount() const { return chunkStart_.size(); }
    void createChunk(size_t k);
    void finish();
    SceneLoadResult result() const;
    bool accepted() const { return accepted_; }

    SceneObject* resolveObject(const json& value) override;
    Component* resolveComponent(const json& value) override;
    std::shared_ptr<void> resolveAsset(std::string_view kind, const json& value) override;
    void fault(std::string_view message) override;

private:
    struct Template {
        std::string name;
        const json* root = nullptr;
        std::weak_ptr<SceneObject> object;
        enum class State { Pending, Building, Ready } state = State::Pending;
    };
    struct IdTarget {
        std::weak_ptr<SceneObject> object;
        std::weak_ptr<Component> component;
        int scope = kSceneScope;
        std::string where;
    };
    struct PendingField {
        std::weak_ptr<Component> component;
        const FieldInfo* field;
        const json* value;
        std::string where;
        int scope;
    };

    void emit(const std::string& line);
    void fileFault(std::string_view message);
    void resolveFault(std::string message);
    void flushHeld();
    bool isCut(const json& j) const {
        return j.is_object() && doc_.cut.count(j.get_ptr<const json::object_t*>()) > 0;
    }
    void checkKeys(const json& j, std::initializer_list<std::string_view> known, std::string_view what);
    std::string objectLabel(const std::string& path) const;

    void loadTemplateFiles(const json& list);
    void declareTemplates(const json& list);
    bool ensureReady(size_t index);
    void declareIds(const json& entry, int scope, int depth);
    SceneObject* templateRoot(std::string_view name);

    SceneObject* makeObject(const json& e, SceneObject* parent, SceneObject* into,
                            const std::string& parentPath, int depth, const std::string& slotName);
    SceneObject* makeInstance(const json& e, SceneObject* parent, const std::string& label, int depth);
    void readObjectKeys(const json& e, SceneObject& o);
    void addComponents(const json& list, SceneObject& o, const std::string& label);
    void queueFields(const json& fields, Component& c, const std::string& where);
    void applyOverrides(const json& list, SceneObject& root, const std::string& label,
                        const std::string& path);
    void recordId(const json& e, std::weak_ptr<SceneObject> o, std::weak_ptr<Component> c,
                  const std::string& where);
    void resolveFields(std::vector<PendingField>& fields);

    bool findBase(const json& v, SceneObject*& object, Component*& component);

    World& world_;
    std::string file_;
    const SceneLoadOptions& options_;
    const SceneFileLimits& limits_;
    ParsedText doc_;
    bool accepted_ = false;
    int faults_ = 0;
    int logged_ = 0;
    int nestedFaults_ = 0;

    // The place now being read, for messages.
    std::string where_;
    int scope_ = kSceneScope;
    int fieldFaults_ = 0;
    std::string held_;
    const json* failedComponentRef_ = nullptr;

    std::vector<Template> templates_;
    std::unordered_map<std::string, size_t> templateIndex_;
    std::vector<size_t> building_;
    std::unordered_map<std::string, IdTarget> ids_;
    std::unordered_map<std::string, int> declared_;  // every id the file gives, with its scope
    std::vector<PendingField> sceneFields_;
    std::vector<PendingField>* sink_ = &sceneFields_;

    std::vector<const json*> topObjects_;
    std::vector<size_t> chunkStart_;
    std::vector<bool> chunkDone_;
    std::vector<std::weak_ptr<SceneObject>> roots_;
    size_t objectsMade_ = 0;
    bool objectLimitNoted_ = false;
};

}  // namespace ak::scenefile
